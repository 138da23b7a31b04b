#pragma once
// How the recording windows hand a file they made to the Items List shown.

#include <QString>

class QWidget;

// Adds the file to the current Items List. When the list takes no file just now (a tree root or a
// CD drive shown, the list still read, no main window), says so and why in a box over parent and
// gives false; the file stays on disk either way.
bool AddToCurrentList(const QString& path, QWidget* parent);
