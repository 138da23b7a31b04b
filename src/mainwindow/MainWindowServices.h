#pragma once
// What the settings dialogs ask of the main window. The main window implements it and registers
// itself when it loads; until then (and in tests that have no main window) the calls are skipped,
// as every step of the settings dialogs stands alone.

#include <QString>

#include <cstdint>

class QWidget;

class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;
    // Rebuilds the lists tree from appSettings().general.sListsFolder.
    virtual void setTree() = 0;
    // Selects the first list of the rebuilt tree and shows it in the items grid; with no list the
    // grid is emptied, so no row of another folder's list can be saved into the wrong file.
    virtual void ShowFirstList() = 0;
    // Lays the window out again from the display settings.
    virtual void Form_Resize() = 0;
    // The items grid's hot tracking and grid lines.
    virtual void ApplyGridDisplay(bool hotTrack, bool gridLines) = 0;
    // The title strip's background (and the level graphs' GraphColor3), a 0x00BBGGRR colour.
    virtual void SetTitleColor(int32_t vbColor) = 0;
    // The title label's text colour (and the level graphs' GraphColor2).
    virtual void SetTitleTextColor(int32_t vbColor) = 0;
    // The external program's command line of the end of a job: the setting txtAppNotice with its
    // tokens filled in from the last row of the items grid.
    virtual QString GetNoticAppParameters() { return QString(); }
    // A dialog loaded after the main window becomes its own: centred on it, no task-bar entry.
    virtual void OwnDialog(QWidget* dialog) { (void)dialog; }
    // A balloon over the tray icon; nothing where the desktop shows no tray.
    virtual void ShowBalloonTip(const QString& text, const QString& title, int iconType,
                                int seconds)
    {
        (void)text, (void)title, (void)iconType, (void)seconds;
    }
};

namespace detail {
// Header-only, so the layers below the main window can call it without linking the main window.
inline MainWindowServices* g_mainWindowServices = nullptr;
} // namespace detail

// The registered main window, or nullptr.
inline MainWindowServices* mainWindowServices()
{
    return detail::g_mainWindowServices;
}
inline void setMainWindowServices(MainWindowServices* services)
{
    detail::g_mainWindowServices = services;
}
