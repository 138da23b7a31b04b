#pragma once
// Helpers of the main window tests: the feature switches set for one test and put back after it,
// and readable dumps of the menu tree and of a toolbar.

#include "QtPrinters.h"

#include "core/AppModes.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class QMenu;
class ScriptedPresenter;
class QMenu;
class ScriptedPresenter;
class cPopupMenu;
class cToolbar;
class frmMain;
class frmMain;

namespace mwtest {

// Holds the switches and the main tool as they were and restores them when it goes.
class SwitchScope {
public:
    SwitchScope();
    ~SwitchScope();
    SwitchScope(const SwitchScope&) = delete;
    SwitchScope& operator=(const SwitchScope&) = delete;
    // Every per-tool switch to 0 (the lists switches stay).
    void allToolsOff();

private:
    std::vector<int32_t> m_saved;
    MainTool m_mainTool;
};

// One line per item: a root as "[caption] key visible|hidden", an item indented by two blanks as
// "caption|key|image" (a separator's caption is "-"); captions quoted so trailing blanks show.
QStringList dumpMenu(const cPopupMenu& menu);
// The items of the popup whose root carries rootKey, in the dump's item form.
QStringList dumpPopup(const cPopupMenu& menu, const QString& rootKey);
// One line per button: "key|caption|tooltip|image|style", separators as "-".
QStringList dumpToolbar(const cToolbar& bar);

// A loaded and shown main window in fresh user folders, with the desktop opener and the program
// starter recording instead of launching anything.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs after the switches and settings are reset and before the main window loads: the
    // place for switches that decide what the window builds.
    virtual void beforeLoad() {}
    ScriptedPresenter& presenter();
    cPopupMenu& menu();
    bool onTop() const;
    bool onTopChecked();
    // Runs a command; an add of files it starts has ended when this returns.
    void run(const char* key);
    void waitForAdds();
    // Widgets found by object name: a click on the body of the button with that key on the
    // toolbar of that name, and a click on the status panel of that key.
    void click(const char* toolbarName, const char* key);
    void clickPanel(const char* key);
    // The popup of the window that is open, if any.
    QMenu* shownPopup();

    QPointer<frmMain> main;
    QStringList opened;  // addresses handed to the desktop
    QStringList started; // programs started
};

} // namespace mwtest
