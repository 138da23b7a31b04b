// The one dispatcher: every command key reaches its command, whatever calls it (menu item,
// toolbar button, status panel), and the commands that exist do what they say.

#include "MainWindowFixture.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "Widgets.h"

#include "components/cPopupMenu.h"
#include "components/cStatusBar.h"
#include "components/cToolbar.h"
#include "core/AppModes.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmNotes.h"
#include "platform/DesktopOpener.h"
#include "platform/Folders.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using End = frmMain::CommandEnd;

class DispatcherTest : public mwtest::MainWindowTest {};

TEST_F(DispatcherTest, IndexZeroAndKeysWithoutCommandRunNothing)
{
    main->m_cMenu_Click(0);
    main->m_cMenu_Click(menu().IndexForKey(QStringLiteral("Remove")));
    main->m_cMenu_Click(menu().IndexForKey(QStringLiteral("Add Directories")));
    // Popup roots and separators carry keys of no command.
    main->m_cMenu_Click(menu().IndexForKey(QStringLiteral("Tools")));
    main->m_cMenu_Click(menu().IndexForKey(QStringLiteral("mnuFile(4)")));
    main->m_cMenu_Click(menu().Count() + 5);
    // The "Main" panel carries no command key.
    clickPanel("Main");
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(presenter().messages.isEmpty());
    EXPECT_EQ(presenter().modalCount, 0);
    EXPECT_FALSE(g_frmNotes);
}

TEST_F(DispatcherTest, OnTopAndTransparentToggleWithTheirCheckMarks)
{
    run("On Top");
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(onTopChecked());
    run("On Top");
    EXPECT_FALSE(onTop());
    EXPECT_FALSE(onTopChecked());

    // Picked from the Mode popup, the item's own toggling does not get ahead of the command,
    // which reads the mark.
    QAction* item = menu().Action(menu().IndexForKey(QStringLiteral("On Top")));
    for (const bool expected : {true, false, true}) {
        item->trigger();
        EXPECT_EQ(onTop(), expected);
        EXPECT_EQ(onTopChecked(), expected);
    }
    run("On Top");

    const int transparent = menu().IndexForKey(QStringLiteral("Transparent"));
    run("Transparent");
    EXPECT_TRUE(menu().Checked(transparent));
    run("Transparent");
    EXPECT_FALSE(menu().Checked(transparent));
    EXPECT_DOUBLE_EQ(main->windowOpacity(), 1.0);
}

TEST_F(DispatcherTest, WindowsOpenedByCommandsTakeTheWindowOffTheTopButKeepTheMark)
{
    QStringList shown;
    presenter().onModal = [&](QDialog* dialog) {
        shown << dialog->objectName();
        return 0;
    };
    for (const char* key : {"About", "Notes", "MP3 Tags Editor", "Events", "Master Volume"}) {
        SCOPED_TRACE(key);
        run("On Top");
        ASSERT_TRUE(onTop());
        run(key);
        EXPECT_FALSE(onTop());
        EXPECT_TRUE(onTopChecked());
        // The next "On Top" reads the mark and turns the mode off.
        run("On Top");
        EXPECT_FALSE(onTopChecked());
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("frmAbout"), QStringLiteral("frmOptions")}));
    ASSERT_TRUE(g_frmNotes);
    EXPECT_TRUE(g_frmNotes->isVisible());
    g_frmNotes->close();
}

TEST_F(DispatcherTest, HelpSupportAndTheVolumeControl)
{
    run("HelpTopic");
    run("Support");
    const QString page = platform::ResourceFolder() + QStringLiteral("/help/index.html");
    // Support opens the help page's section on reporting a problem.
    EXPECT_EQ(opened, (QStringList{QUrl::fromLocalFile(page).toString(),
                                   QUrl::fromLocalFile(page).toString() + "#support"}));
    EXPECT_TRUE(presenter().messages.isEmpty());
    // The page the program ships: a web page on this program, naming its tools and its limits.
    QFile help(page);
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(help.readAll());
    for (const char* text : {"<title>Korvane Help</title>", "MP3 CD Maker", "Space", "UDF",
                             "<h2 id=\"support\">Reporting a problem</h2>"})
        EXPECT_TRUE(html.contains(QLatin1String(text))) << text;
    // Well formed as an HTML parser reads it, when one is installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"),
                                               QStringLiteral("--nonet"), page});
        ASSERT_TRUE(lint.waitForFinished(30000));
        EXPECT_EQ(lint.exitCode(), 0);
        EXPECT_EQ(lint.readAllStandardError(), QByteArray());
    }

    // No mixer installed: the user is told so, nothing is started.
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    run("Master Volume");
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_TRUE(presenter().messages.front().text.startsWith(QStringLiteral("No volume control")));
    EXPECT_TRUE(started.isEmpty());

    // With one, the status panel of the same key starts it.
    QFile mixer(bin.path() + QStringLiteral("/pavucontrol"));
    ASSERT_TRUE(mixer.open(QIODevice::WriteOnly));
    mixer.write("#!/bin/sh\n");
    mixer.close();
    mixer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    clickPanel("Master Volume");
    qputenv("PATH", path);
    EXPECT_EQ(started, QStringList{bin.path() + QStringLiteral("/pavucontrol")});
    EXPECT_EQ(presenter().messages.size(), 1);
}

// Without its page, or without a program to show it, "Help Topics" says so instead of nothing.
TEST_F(DispatcherTest, HelpTopicsSaysWhenThereIsNoHelpToShow)
{
    QTemporaryDir empty;
    platform::setResourceFolderOverride(empty.path());
    run("HelpTopic");
    platform::setResourceFolderOverride(QString());
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages.front().text,
              QStringLiteral("There is no help page: ") + empty.path() +
                  QStringLiteral("/help/index.html is missing. Reinstall the program to get it "
                                 "back."));

    platform::setDesktopOpenHandler([](const QUrl&) { return false; });
    run("HelpTopic");
    ASSERT_EQ(presenter().messages.size(), 2);
    EXPECT_TRUE(presenter().messages.back().text.startsWith(
        QStringLiteral("The help page cannot be shown: no program of the desktop opens ")));
}

// "Support" never does nothing: it opens the support address, or says why it cannot.
TEST_F(DispatcherTest, SupportOpensItsAddressOrSaysWhyNot)
{
    QTemporaryDir empty;
    const QString page = platform::ResourceFolder() + QStringLiteral("/help/index.html");
    const QString missing = empty.path() + QStringLiteral("/help/index.html");
    const QString shipped = g_sSupportPage;
    const struct {
        const char* what;
        QString address;
        bool desktopOpens;
        QString opened;  // what the desktop was asked to open, or ""
        QString message; // what the user is told, or ""
    } cases[] = {
        {"shipped", shipped, true, QUrl::fromLocalFile(page).toString() + "#support", ""},
        {"no program", shipped, false, QUrl::fromLocalFile(page).toString() + "#support",
         "The help page cannot be shown: no program of the desktop opens " + page + "."},
        {"page missing", QUrl::fromLocalFile(missing).toString() + "#support", true, "",
         "There is no help page: " + missing +
             " is missing. Reinstall the program to get it back."},
        {"none", "", true, "", "There is no support address."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        presenter().messages.clear();
        g_sSupportPage = c.address;
        platform::setDesktopOpenHandler([&](const QUrl& url) {
            opened << url.toString();
            return c.desktopOpens;
        });
        run("Support");
        EXPECT_EQ(opened.value(0), c.opened);
        EXPECT_LE(opened.size(), 1);
        EXPECT_EQ(presenter().messages.isEmpty() ? QString() : presenter().messages.back().text,
                  c.message);
        EXPECT_LE(presenter().messages.size(), 1);
    }
    g_sSupportPage = shipped;
}

TEST_F(DispatcherTest, CommandsThatLeaveTheWindowEndWithoutTheTail)
{
    EXPECT_EQ(main->GoSysTrayCommand(), End::Ended);
    EXPECT_EQ(main->MinimizeCommand(), End::Finished);
    main->showNormal();

    // Kept open at the exit question, the command finishes; closed, it ends.
    Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayMSGWhenExit = true; });
    presenter().messageAnswers = {platform::vbNo};
    EXPECT_EQ(main->ExitCommand(), End::Finished);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(presenter().messages.front().text,
              QStringLiteral("Are you sure you want to exit 'Korvane 3.1' ?"));
    presenter().messageAnswers = {platform::vbYes};
    cPopupMenu* m = testwidgets::child<cPopupMenu>(main, "m_cMenu");
    m->Action(m->IndexForKey(QStringLiteral("RC Exit")))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isNull());
    EXPECT_EQ(presenter().messages.size(), 2);
}

TEST_F(DispatcherTest, ToolbarButtonsRunTheirCommandsAndLeaveOnTopAsTheirBarSays)
{
    // A tools-toolbar click keeps the mode.
    run("On Top");
    click("tlbrRecorder", "MP3 CD Maker");
    EXPECT_TRUE(onTop());
    EXPECT_TRUE(onTopChecked());

    // The top toolbar has no "On Top" button, so any click of it leaves the mode first.
    click("tlbrTop", "MP3 CD Maker");
    EXPECT_FALSE(onTop());
    EXPECT_FALSE(onTopChecked());

    // The list toolbar leaves it unconditionally, even when it is already off.
    click("tlbrList", "Move Up");
    EXPECT_FALSE(onTop());
    EXPECT_FALSE(onTopChecked());

    // A tool button runs the same command as the menu item: its key reaches the dispatcher.
    presenter().onModal = [](QDialog*) { return 0; };
    const int before = presenter().modalCount;
    click("tlbrTop", "Options"); // the body of a drop-down button opens its popup
    QMenu* popup = shownPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup, menu().PopupFor(menu().IndexForKey(QStringLiteral("ID3 Tags"))));
    popup->actions().at(2)->trigger(); // "Events"
    EXPECT_EQ(presenter().modalCount, before + 1);
    ASSERT_TRUE(g_frmOptions);
    EXPECT_EQ(g_frmOptions->lblTitle->text(), QStringLiteral("Events"));
    popup->hide();
}

TEST_F(DispatcherTest, DropDownArrowOpensItsPopupAndKeepsOnTop)
{
    run("On Top");
    auto* top = main->findChild<cToolbar*>(QStringLiteral("tlbrTop"));
    ASSERT_NE(top, nullptr);
    const struct {
        const char* button;
        const char* anchor;
    } cases[] = {{"Mode", "Transparent"},
                 {"Items List", "Save As"},
                 {"Tools", "Notes"},
                 {"Help", "About"},
                 {"Options", "ID3 Tags"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto* b = top->findChild<QToolButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(b, nullptr);
        QStyleOptionToolButton option;
        option.initFrom(b);
        option.features = QStyleOptionToolButton::MenuButtonPopup;
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        const QRect arrow = b->style()->subControlRect(QStyle::CC_ToolButton, &option,
                                                       QStyle::SC_ToolButtonMenu, b);
        ASSERT_TRUE(arrow.isValid());
        QTest::mousePress(b, Qt::LeftButton, {}, arrow.center());
        QTest::mouseRelease(b, Qt::LeftButton, {}, arrow.center());
        QMenu* popup = shownPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup, menu().PopupFor(menu().IndexForKey(QString::fromLatin1(c.anchor))));
        popup->hide();
        EXPECT_TRUE(onTop());
        EXPECT_TRUE(onTopChecked());
    }
}

TEST_F(DispatcherTest, StatusPanelsAndEveryInputHaveAName)
{
    const QStringList keys = {QStringLiteral("Main"), QStringLiteral("Items List Properties"),
                              QStringLiteral("Notes"), QStringLiteral("Master Volume")};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(testwidgets::child<cStatusBar>(main, "cStatusBar1")->PanelKey(i), keys[i - 1]);
    EXPECT_EQ(
        testwidgets::child<cStatusBar>(main, "cStatusBar1")->PanelText(QStringLiteral("Main")),
        QStringLiteral("Ready."));
    EXPECT_EQ(
        testwidgets::child<cStatusBar>(main, "cStatusBar1")->PanelText(QStringLiteral("Notes")),
        QStringLiteral("Notes [ Empty ]"));
    EXPECT_EQ(testwidgets::child<cStatusBar>(main, "cStatusBar1")
                  ->PanelText(QStringLiteral("Master Volume")),
              QStringLiteral("Master Volume"));
    for (QToolButton* b : main->findChildren<QToolButton*>()) {
        if (qobject_cast<cToolbar*>(b->parent())) {
            EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
        }
    }

    // The "Notes" panel opens the notes.
    clickPanel("Notes");
    ASSERT_TRUE(g_frmNotes);
    EXPECT_TRUE(g_frmNotes->isVisible());
    EXPECT_EQ(g_frmNotes->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->accessibleName(),
              QStringLiteral("Notes"));
    g_frmNotes->close();
}

TEST_F(DispatcherTest, TrayMenuAndMenuStyleComeFromTheMenuObject)
{
    ASSERT_NE(testwidgets::child<QSystemTrayIcon>(main, "cSysTray"), nullptr);
    EXPECT_EQ(testwidgets::child<QSystemTrayIcon>(main, "cSysTray")->contextMenu(),
              menu().PopupFor(menu().IndexForKey(QStringLiteral("RC Exit"))));
    EXPECT_EQ(testwidgets::child<QSystemTrayIcon>(main, "cSysTray")->toolTip(),
              QStringLiteral("Korvane 3.1"));

    // The style follows the setting at every layout pass.
    const bool saved = appSettings().general.bMenuXPStyle;
    Settings::instance().edit([&](SettingsValues& s) { s.general.bMenuXPStyle = !saved; });
    main->Form_Resize();
    EXPECT_EQ(menu().XPStyle(), !saved);
    Settings::instance().edit([&](SettingsValues& s) { s.general.bMenuXPStyle = saved; });
    main->Form_Resize();
    EXPECT_EQ(menu().XPStyle(), saved);
}

} // namespace
