#pragma once
// Handing a file, a folder or a web address to the desktop's associated program. Tests install a
// handler that records the request, so nothing is ever launched from a test.

#include <QUrl>

#include <functional>

namespace platform {

// True when the desktop accepted the request.
bool openWithDesktop(const QUrl& url);
// Replaces the desktop while set; an empty function restores it.
void setDesktopOpenHandler(std::function<bool(const QUrl&)> handler);

}  // namespace platform
