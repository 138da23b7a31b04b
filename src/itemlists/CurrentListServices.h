#pragma once
// How the tools that make a file (the recorder) hand it to the Items List the main window shows,
// without linking the main window. The application registers the implementation at start-up;
// until then (and in tests without a main window) nothing is added.

#include <QStringList>

class CurrentListServices {
public:
    virtual ~CurrentListServices() = default;
    // Adds the files to the list shown through the add-files window owned by the main window,
    // selects and shows the new row, and saves the list. A tree root or a CD drive node takes no
    // files: false then, and nothing changes.
    virtual bool AddFilesToList(const QStringList& paths) = 0;
    // Why the list shown takes no files just now, as the main window's own list commands say it;
    // empty when it takes them.
    virtual QString RefusalText() const { return {}; }
};

namespace detail {
inline CurrentListServices* g_currentListServices = nullptr;
} // namespace detail

// The registered implementation, or nullptr.
inline CurrentListServices* currentListServices()
{
    return detail::g_currentListServices;
}
inline void setCurrentListServices(CurrentListServices* services)
{
    detail::g_currentListServices = services;
}
