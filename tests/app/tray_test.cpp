// The tray start and the tray menu's "RC Open" item, on a desktop with a tray and on one without.

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "Widgets.h"
#include "program_end.h"

#include "app/Startup.h"
#include "components/cPopupMenu.h"
#include "mainwindow/frmMain.h"
#include "platform/SystemTray.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Each test runs twice: a parameter of true makes the desktop report a system tray and false makes
// it report none; the suite's name function labels the two runs Tray and NoTray.
class TrayTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        ScriptedPresenter::instance().reset();
        // The override is set before the test calls Main, so startup sees the chosen tray state;
        // TearDown resets it with nullopt so later tests see the real desktop.
        platform::setSystemTrayAvailableOverride(GetParam());
    }
    void TearDown() override
    {
        apptest::endProgram();
        platform::setSystemTrayAvailableOverride(std::nullopt);
    }
    QString openCaption() const
    {
        cPopupMenu* menu = testwidgets::child<cPopupMenu>(g_frmMain, "m_cMenu");
        // The item is looked up by its key on every call, so the caption read is the current one
        // after each toggle.
        return menu->Caption(menu->IndexForKey(QStringLiteral("RC Open")));
    }
    void clickOpen() const
    {
        cPopupMenu* menu = testwidgets::child<cPopupMenu>(g_frmMain, "m_cMenu");
        menu->Action(menu->IndexForKey(QStringLiteral("RC Open")))->trigger();
        // Processes pending events so that any work the trigger queued has run before the caller
        // checks the window.
        QCoreApplication::processEvents();
    }
    // Out of sight: hidden where a tray can bring it back, else minimised.
    void expectPutAway() const
    {
        if (GetParam()) {
            EXPECT_FALSE(g_frmMain->isVisible());
        } else {
            EXPECT_TRUE(g_frmMain->isVisible());
            EXPECT_TRUE(g_frmMain->isMinimized());
        }
    }
};

TEST_P(TrayTest, DashStStartsPutAwayAndRcOpenTogglesTheWindow)
{
    // "-st" starts the program put away; the item's caption reads "Show" while the window is out
    // of sight and "Hide" while it shows.
    ASSERT_TRUE(Main({QStringLiteral("-st")}));
    ASSERT_TRUE(apptest::waitForStartup());
    EXPECT_EQ(openCaption(), QStringLiteral("Show"));
    expectPutAway();

    clickOpen();
    EXPECT_EQ(openCaption(), QStringLiteral("Hide"));
    EXPECT_TRUE(g_frmMain->isVisible());
    EXPECT_FALSE(g_frmMain->isMinimized());

    clickOpen();
    EXPECT_EQ(openCaption(), QStringLiteral("Show"));
    expectPutAway();
    EXPECT_NE(g_frmMain, nullptr); // putting it away never ends the program
}

// Bool() yields false and true, so each TEST_P runs once without a tray and once with one.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutTray, TrayTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Tray") : std::string("NoTray");
                         });

} // namespace
