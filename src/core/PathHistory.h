#pragma once
// The destination history shared by every destination box ("PathHistory" in the data folder, one
// folder per line, newest first, at most 16 lines), and lists filled from text files.

#include <QString>

class QComboBox;

// The history file: the data folder followed by "/PathHistory".
QString PathHistoryFile();
// Puts the text first in the history, drops its first older copy and keeps 16 lines.
void AddToPathHistory(const QString& text);
// The same with the box's text.
void SavePathHistory(QComboBox* combo);
// Refills the box's list from the history and selects the first entry, which notifies the box's
// selection handlers (currentIndexChanged) as a choice by the user would.
void LoadPathHistory(QComboBox* combo);
// Clears the list and adds the non-empty lines of the text file; the box's text stays.
void LoadComboFromFile(const QString& sPath, QComboBox* list);
