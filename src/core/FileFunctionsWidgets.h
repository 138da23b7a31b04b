#pragma once
// The file functions that act on widgets: name boxes, the desktop opener and the log box. They
// live in the window library; the pure ones are in core/FileFunctions.h.

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Key-press filter of a name box: a typed forbidden character is cancelled (KeyAscii := 0) and
// the tip is shown at the box.
void FilterIllegalNameKey(QWidget* box, int& KeyAscii);
// Routes every typed character of the box through FilterIllegalNameKey.
void InstallIllegalNameKeyFilter(QLineEdit* box);

// Opens a file, a folder or a web address with the desktop's associated program.
void ShellOpen(QWidget* owner, const QString& sPath);

// Appends "<time of day>:<message>" as a new line of the log box and shows the end.
void AppendLog(const QString& sMessage, QPlainTextEdit* txtLog);
