#pragma once
// Handing a file, a folder or a web address to the desktop's associated program, and starting
// another program. Tests install handlers that record the requests, so nothing is ever launched
// from a test.

#include <QStringList>
#include <QUrl>

#include <functional>

namespace platform {

// True when the desktop accepted the request.
bool openWithDesktop(const QUrl& url);
// Replaces the desktop while set; an empty function restores it.
void setDesktopOpenHandler(std::function<bool(const QUrl&)> handler);

// Starts a program detached from ours; true when it started. Tests install a handler instead.
bool startProgram(const QString& program, const QStringList& arguments);
void setProgramStartHandler(std::function<bool(const QString&, const QStringList&)> handler);

} // namespace platform
