// The tray icon's clicks through every window state, on a desktop with a tray and on one without
// (where the window waits minimised on the task bar instead of hiding), and the on-top and
// transparent modes with their check marks.

#include "MainWindowFixture.h"
#include "ScriptedPresenter.h"
#include "Widgets.h"

#include "components/cPopupMenu.h"
#include "core/WindowModes.h"
#include "mainwindow/frmMain.h"
#include "platform/SystemTray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

namespace {

enum class Start { Normal, Minimised, Maximised };

class TrayModesTest : public mwtest::MainWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        platform::setSystemTrayAvailableOverride(tray());
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        platform::setSystemTrayAvailableOverride(std::nullopt);
    }
    bool tray() const { return GetParam(); }
    QString openCaption() { return menu().Caption(menu().IndexForKey(QStringLiteral("RC Open"))); }
    void start(Start s)
    {
        switch (s) {
        case Start::Normal:
            main->showNormal();
            break;
        case Start::Minimised:
            run("Minimize");
            break;
        case Start::Maximised:
            main->showMaximized();
            break;
        }
        QCoreApplication::processEvents();
    }
    // In the tray: hidden where a tray brings it back, else minimised on the task bar.
    void expectInTray()
    {
        EXPECT_TRUE(main->InTray());
        EXPECT_EQ(main->WindowState(), 1);
        EXPECT_EQ(openCaption(), QStringLiteral("Show"));
        EXPECT_EQ(main->isVisible(), !tray());
    }
    void expectShownNormal()
    {
        EXPECT_FALSE(main->InTray());
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->WindowState(), 0);
        EXPECT_FALSE(main->isMaximized());
        EXPECT_EQ(openCaption(), QStringLiteral("Hide"));
    }
    bool transparentChecked()
    {
        return menu().Checked(menu().IndexForKey(QStringLiteral("Transparent")));
    }
};

TEST_P(TrayModesTest, TypeOneClickFollowsTheStateTable)
{
    const struct {
        const char* name;
        Start start;
        bool toTray;
    } rows[] = {
        {"normal", Start::Normal, true},
        {"minimised to the task bar", Start::Minimised, true},
        {"maximised", Start::Maximised, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        start(row.start);
        EXPECT_FALSE(main->InTray());
        main->cSysTray1_TrayClick(1);
        if (!row.toTray) {
            // Nothing changes, whichever way the click comes.
            EXPECT_TRUE(main->isVisible());
            EXPECT_TRUE(main->isMaximized());
            EXPECT_FALSE(main->InTray());
            EXPECT_EQ(openCaption(), QStringLiteral("Hide"));
            run("RC Open");
            EXPECT_TRUE(main->isMaximized());
            EXPECT_FALSE(main->InTray());
            continue;
        }
        expectInTray();
        // Back from the tray always at the normal size.
        main->cSysTray1_TrayClick(1);
        expectShownNormal();
        // The tray popup's item does the same as the click.
        run("RC Open");
        expectInTray();
        run("RC Open");
        expectShownNormal();
    }
    // Other click types do nothing.
    start(Start::Normal);
    for (const int type : {0, 3, -1}) {
        main->cSysTray1_TrayClick(type);
        expectShownNormal();
    }
}

TEST_P(TrayModesTest, TheIconsSingleClickToggles)
{
    QSystemTrayIcon* icon = testwidgets::child<QSystemTrayIcon>(main, "cSysTray");
    emit icon->activated(QSystemTrayIcon::Trigger);
    expectInTray();
    // A double click starts with a single one, which already did the work.
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    emit icon->activated(QSystemTrayIcon::MiddleClick);
    expectInTray();
    emit icon->activated(QSystemTrayIcon::Trigger);
    expectShownNormal();
}

TEST_P(TrayModesTest, GoSysTrayFromEveryStateAndTheRestoreGivesTheNormalSize)
{
    for (const Start s : {Start::Normal, Start::Minimised, Start::Maximised}) {
        SCOPED_TRACE(int(s));
        start(s);
        run("GoSysTray");
        expectInTray();
        // A second time changes nothing.
        run("GoSysTray");
        expectInTray();
        main->cSysTray1_TrayClick(1);
        expectShownNormal();
    }
}

TEST_P(TrayModesTest, TypeTwoClickOpensTheTrayPopupAtTheMouse)
{
    QMenu* trayPopup = menu().PopupFor(menu().IndexForKey(QStringLiteral("RC Open")));
    ASSERT_NE(trayPopup, nullptr);
    // The tray control shows the popup it was handed by itself.
    ASSERT_EQ(testwidgets::child<QSystemTrayIcon>(main, "cSysTray")->contextMenu(), trayPopup);
    main->cSysTray1_TrayClick(2);
    EXPECT_EQ(shownPopup(), nullptr);

    // Without one handed over, the window opens it where the mouse is, also while in the tray.
    testwidgets::child<QSystemTrayIcon>(main, "cSysTray")->setContextMenu(nullptr);
    run("GoSysTray");
    QCursor::setPos(QPoint(40, 30));
    main->cSysTray1_TrayClick(2);
    ASSERT_EQ(shownPopup(), trayPopup);
    QAction* open = menu().Action(menu().IndexForKey(QStringLiteral("RC Open")));
    ASSERT_TRUE(trayPopup->actions().contains(open));
    EXPECT_EQ(open->text(), QStringLiteral("Show"));
    expectInTray();
    // Choosing "Show" brings the window back.
    open->trigger();
    trayPopup->hide();
    expectShownNormal();
}

TEST_P(TrayModesTest, ModesStayWhileInTheTrayAndComeBackWithTheWindow)
{
    run("On Top");
    run("Transparent");
    run("GoSysTray");
    expectInTray();
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(onTopChecked());
    EXPECT_TRUE(transparentChecked());
    // Leaving the mode while in the tray does not bring the window out.
    main->SetOnTop(false);
    EXPECT_FALSE(onTop());
    main->SetOnTop(true);
    expectInTray();
    EXPECT_TRUE(onTop());
    main->cSysTray1_TrayClick(1);
    expectShownNormal();
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(onTopChecked());
    EXPECT_TRUE(transparentChecked());
    run("On Top");
    run("Transparent");
    EXPECT_FALSE(onTop());
    EXPECT_FALSE(transparentChecked());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTray, TrayModesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Tray") : std::string("NoTray");
                         });

class WindowModesTest : public mwtest::MainWindowTest {};

TEST_F(WindowModesTest, TransparentSetsTheOpacityAndTheCheckTogether)
{
    const int item = menu().IndexForKey(QStringLiteral("Transparent"));
    // Where the window system cannot blend a window, only the mark changes.
    const double see = WindowOpacitySupported() ? 90 / 255.0 : 1.0;
    for (const bool on : {true, true, false, false, true, false}) {
        SCOPED_TRACE(on);
        main->SetTransparent(on);
        EXPECT_EQ(menu().Checked(item), on);
        EXPECT_NEAR(main->windowOpacity(), on ? see : 1.0, 1e-6);
        EXPECT_EQ(main->property("korvaneLayered").toBool(), on && WindowOpacitySupported());
    }
    // The command reads the mark and turns it over.
    run("Transparent");
    EXPECT_TRUE(menu().Checked(item));
    EXPECT_NEAR(main->windowOpacity(), see, 1e-6);
    run("Transparent");
    EXPECT_FALSE(menu().Checked(item));
    EXPECT_DOUBLE_EQ(main->windowOpacity(), 1.0);
}

TEST_F(WindowModesTest, OnTopRepeatedKeepsItsStateGeometryAndVisibility)
{
    main->setGeometry(60, 70, 900, 500);
    const QRect before = main->geometry();
    for (const bool on : {true, true, false, false}) {
        SCOPED_TRACE(on);
        main->SetOnTop(on);
        EXPECT_EQ(onTop(), on);
        EXPECT_EQ(onTopChecked(), on);
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->geometry().size(), before.size());
    }
}

// Without a tray the window waits on the task bar, and the user may bring it back from there.
class NoTrayTest : public TrayModesTest {};

TEST_P(NoTrayTest, RestoredFromTheTaskBarTheWindowIsOutOfTheTray)
{
    run("GoSysTray");
    expectInTray();
    main->showNormal();
    QCoreApplication::processEvents();
    expectShownNormal();
    // The next click sends it back rather than trying to restore it.
    main->cSysTray1_TrayClick(1);
    expectInTray();
}

INSTANTIATE_TEST_SUITE_P(WithoutTray, NoTrayTest, ::testing::Values(false));

} // namespace
