// Start-up as a user meets it: the refusal without settings, a corrupt settings file, the splash
// with its status lines and fade, the windows loaded in order, "-st", and the exit sequence.

#include "DiskLimit.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "Widgets.h"
#include "program_end.h"

#include "app/Startup.h"
#include "components/audio/AudioTags.h"
#include "components/cPopupMenu.h"
#include "components/cToolbar.h"
#include "core/AppModes.h"
#include "core/RegistryRoutines.h"
#include "core/WindowModes.h"
#include "core/frmSplash.h"
#include "core/frmTurnOff.h"
#include "id3/frmMP3TagsEditor.h"
#include "mainwindow/frmMain.h"
#include "platform/Folders.h"
#include "platform/Hive.h"
#include "platform/PowerControl.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>
#include <utility>

using testwidgets::child;

namespace {

using apptest::flushDeletes;

// Each test starts from fresh user folders and a reset presenter, so the counts of boxes, modal
// dialogs and file requests belong to that test alone. Teardown ends any program still running and
// resets the resource folder override, which some tests point at an empty folder.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        ScriptedPresenter::instance().reset();
    }
    void TearDown() override
    {
        apptest::endProgram();
        platform::setResourceFolderOverride(QString());
    }
    ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }
};

// A StartupObserver handed to Main, which calls splashLoaded with the splash. It records the title
// and version labels, the window caption at the first status line, every status line and alpha
// value the splash emits, and a snapshot of what was loaded as each line appeared.
struct Recorder : StartupObserver {
    QStringList statuses;
    QList<int> alphas;
    QString caption, appTitle, version;
    // What was loaded when each status line appeared: the Options settings, the target format
    // dialog, the main window.
    QStringList loadedAtStatus;
    bool doubleClick = false;
    // Connects to the splash's signals before start-up goes on, so the first status line and the
    // first alpha value are already caught.
    void splashLoaded(frmSplash* splash) override
    {
        appTitle = child<QLabel>(splash, "lblAppTitle")->text();
        // Nothing loaded yet: the settings as before any start.
        Settings::instance().apply(SettingsValues{});
        version = child<QLabel>(splash, "lblVersion")->text();
        // The caption is read only for the first status, so it holds the splash's title as
        // start-up begins.
        QObject::connect(splash, &frmSplash::statusShown, [this, splash](const QString& s) {
            if (statuses.isEmpty())
                caption = splash->windowTitle();
            statuses << s;
            // Each snapshot has three letters: "O" once the Options settings hold a lists folder,
            // "A" once g_frmAudioProp exists, "M" once g_frmMain exists, each otherwise "-". For
            // example, "O--" means the settings are loaded but neither window is built.
            loadedAtStatus << QStringLiteral("%1%2%3")
                                  .arg(appSettings().general.sListsFolder.isEmpty() ? "-" : "O")
                                  .arg(g_frmAudioProp ? "A" : "-")
                                  .arg(g_frmMain ? "M" : "-");
        });
        QObject::connect(splash, &frmSplash::alphaSet, [this](int a) { alphas << a; });
        if (doubleClick) {
            // Posted rather than sent, so the double click is delivered by the event loop while
            // start-up runs, after splashLoaded has returned.
            QCoreApplication::postEvent(
                splash, new QMouseEvent(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5),
                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        }
    }
};

// With an empty resource folder and no settings file, Main returns false and shows one information
// box with an OK button. No splash, no main window and no extra top-level window are left behind;
// the window count is taken before Main so that any window it leaves would show.
TEST_F(StartupTest, RefusesToRunWithoutSettingsOrTemplate)
{
    platform::setResourceFolderOverride(testenv::root() + QStringLiteral("/empty-resources"));
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    EXPECT_FALSE(Main({}));
    ASSERT_EQ(presenter().messages.size(), 1);
    const auto& box = presenter().messages.front();
    EXPECT_EQ(box.text,
              QStringLiteral("This program cannot run, please reinstall the software or "
                             "connect to the sofrware aurhor.\r\n\r\nThe main reistry key "
                             "doesn't existed."));
    EXPECT_EQ(box.title, QStringLiteral("Korvane"));
    EXPECT_EQ(box.style, platform::vbOKOnly | platform::vbInformation);
    EXPECT_FALSE(g_frmSplash);
    EXPECT_EQ(g_frmMain, nullptr);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
}

// A damaged settings file never locks the user out: it is kept beside under a dated name, the
// template takes its place, one box names both files, and the program starts.
TEST_F(StartupTest, DamagedSettingsFileIsKeptBesideAndTheProgramStartsFromTheTemplate)
{
    QFile templ(platform::ResourceFolder() + QStringLiteral("/hive/HKEY_LOCAL_MACHINE"));
    ASSERT_TRUE(templ.open(QIODevice::ReadOnly));
    const QByteArray templateBytes = templ.readAll();
    // Each case damages the settings file differently. In the folder case, a directory with
    // content stands at the file's path, so it cannot be read as a file.
    const struct {
        const char* name;
        QByteArray bytes; // empty with `folder`: a folder stands where the file should be
        bool folder;
    } cases[] = {
        {"first line is not the header", QByteArray("[SOFTWARE\\Velmora]\nKORVANE-HIVE 1\n"),
         false},
        {"empty file", QByteArray(), false},
        {"binary bytes", QByteArray("\x00\xff\x10KORVANE", 10), false},
        {"a bad line after the header",
         QByteArray("KORVANE-HIVE 1\n[SOFTWARE\\Velmora\\Korvane\\General\n"), false},
        {"unreadable (a folder)", QByteArray(), true},
    };
    // Each case gets fresh folders and a reset presenter, so "one box" and "one kept file" count
    // only that case's results.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::freshUserFolders();
        presenter().reset();
        // The path is read after freshUserFolders so that it points into this case's folders. Its
        // parent folder is created first because nothing exists there yet.
        const QString path = platform::Hive::of(platform::HiveRoot::LocalMachine).filePath();
        QDir().mkpath(QFileInfo(path).path());
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        ASSERT_TRUE(Main({}));
        ASSERT_TRUE(apptest::waitForStartup());
        ASSERT_NE(g_frmMain, nullptr);
        ASSERT_EQ(presenter().messages.size(), 1);
        const auto& box = presenter().messages.front();
        EXPECT_EQ(box.title, QStringLiteral("Korvane"));
        EXPECT_EQ(box.icon(), platform::vbExclamation);
        // Folders are listed too, because in the folder case the kept copy is a directory.
        const QStringList beside = QDir(QFileInfo(path).path())
                                       .entryList({QStringLiteral("HKEY_LOCAL_MACHINE.damaged-*")},
                                                  QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(beside.size(), 1);
        const QString kept = QFileInfo(path).path() + QLatin1Char('/') + beside.front();
        // The kept name is the file's name, then ".damaged-", then a group of eight digits, a dash
        // and a group of six digits, with nothing after.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^HKEY_LOCAL_MACHINE\\.damaged-\\d{8}-\\d{6}$"))
                .match(beside.front())
                .hasMatch())
            << beside.front().toStdString();
        // The box must name the damaged path followed by a line break, and also the full path of
        // the kept copy.
        EXPECT_TRUE(box.text.contains(path + QStringLiteral("\r\n"))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(kept)) << box.text.toStdString();
        // Nothing of the damaged file is lost.
        if (c.folder) {
            EXPECT_TRUE(QFileInfo(kept + QStringLiteral("/inside")).isDir());
        } else {
            QFile k(kept);
            ASSERT_TRUE(k.open(QIODevice::ReadOnly));
            EXPECT_EQ(k.readAll(), c.bytes);
        }
        // After the repair, the settings file reads back as a sound file.
        EXPECT_EQ(platform::Hive::of(platform::HiveRoot::LocalMachine).state(),
                  platform::Hive::State::Ok);
        QFile now(path);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        // Only the template's first line is compared: the new file must start with the template's
        // header. Anything the program writes later in the file is not checked.
        EXPECT_TRUE(now.readAll().startsWith(templateBytes.left(templateBytes.indexOf('\n'))));
        apptest::endProgram();

        // The next start finds a sound file and says nothing.
        presenter().reset();
        // A second start on the same folders is a plain start. A repeated box here would mean the
        // repaired file was not kept.
        ASSERT_TRUE(Main({}));
        ASSERT_TRUE(apptest::waitForStartup());
        EXPECT_TRUE(presenter().messages.isEmpty());
        apptest::endProgram();
    }
}

// With no template to copy, a damaged settings file is not replaced. Main fails, the one box names
// the file's path, and the file still holds exactly the bytes written.
TEST_F(StartupTest, DamagedSettingsFileWithoutATemplateIsNamedAndKept)
{
    const QString path = platform::Hive::of(platform::HiveRoot::LocalMachine).filePath();
    const QByteArray garbage("KORVANE-HIVE 0\n");
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    platform::setResourceFolderOverride(testenv::root() + QStringLiteral("/empty-resources"));
    EXPECT_FALSE(Main({}));
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_TRUE(presenter().messages.front().text.contains(path));
    EXPECT_EQ(g_frmMain, nullptr);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), garbage);
}

// A normal start. The splash shows three status lines in order, each before its part loads, fades
// through 27 alpha values, and is gone once the main window is visible.
TEST_F(StartupTest, SplashShowsStatusInOrderThenTheMainWindow)
{
    Recorder rec;
    ASSERT_TRUE(Main({}, &rec));
    ASSERT_TRUE(apptest::waitForStartup());
    EXPECT_TRUE(presenter().messages.isEmpty());
    EXPECT_EQ(rec.appTitle, QStringLiteral("Korvane 3.1"));
    EXPECT_EQ(rec.caption, QStringLiteral("Korvane 3.1"));
    EXPECT_EQ(rec.version, QStringLiteral("Version 3.1.0"));
    EXPECT_EQ(rec.statuses, (QStringList{QStringLiteral("Loading options..."),
                                         QStringLiteral("Loading audio properties..."),
                                         QStringLiteral("Loading GUI...")}));
    // Each line is written before its part loads.
    EXPECT_EQ(rec.loadedAtStatus,
              (QStringList{QStringLiteral("---"), QStringLiteral("O--"), QStringLiteral("OA-")}));
    // Steps of 10 from 0 to 250 give 26 values; the final 255 makes 27. The FadeIn test below
    // counts the same 27.
    QList<int> expected;
    for (int a = 0; a <= 250; a += 10)
        expected << a;
    expected << 255;
    EXPECT_EQ(rec.alphas, expected);

    // Runs pending deferred deletions, so the splash deleted late in start-up is really gone
    // before g_frmSplash is checked.
    flushDeletes();
    EXPECT_FALSE(g_frmSplash); // gone once the main window is up
    ASSERT_NE(g_frmMain, nullptr);
    EXPECT_TRUE(g_frmMain->isVisible());
    EXPECT_FALSE(g_frmMain->isMinimized());
    EXPECT_EQ(g_frmMain->windowTitle(), QStringLiteral("Korvane 3.1"));
    // The settings are loaded without building the Options dialog.
    EXPECT_EQ(g_frmOptions, nullptr);
    EXPECT_EQ(appSettings().general.sListsFolder, settingchoices::defaultListsFolder());
    ASSERT_NE(g_frmAudioProp, nullptr);
    EXPECT_FALSE(g_frmAudioProp->isVisible());

    // This build's tools and main button.
    QStringList tools;
    cPopupMenu* menu = testwidgets::child<cPopupMenu>(g_frmMain, "m_cMenu");
    // The entries of the popup reached through the "Notes" key, with separators skipped, in menu
    // order.
    for (QAction* a : menu->PopupFor(menu->IndexForKey(QStringLiteral("Notes")))->actions()) {
        if (!a->isSeparator())
            tools << a->text();
    }
    // The tools the build offers (its options), in the menu's order.
    QStringList offered;
    // A tool is expected only where its flag equals 1. "Master Volume" and "Notes" are fixed at 1,
    // so they are expected in every build. For example, with g_lShowAudioRecorder at 0, "Audio
    // Recorder" must be absent from the menu.
    const std::pair<int32_t, const char*> byOrder[] = {
        {g_lShowAudioConverter, "Audio Converter"},
        {g_lShowACMConverter, "ACM Converter"},
        {g_lShowAudioJoiner, "Audio Joiner"},
        {g_lShowAudioSplitter, "Audio Splitter"},
        {g_lShowAudioAnalyser, "Audio Analyser"},
        {g_lShowAudioRecorder, "Audio Recorder"},
        {g_lShowAudioCDMaker, "Audio CD Maker"},
        {g_lShowAudioCDRipper, "Audio CD Ripper"},
        {g_lShowMP3CDMaker, "MP3 CD Maker"},
        {g_lShowWMACDMaker, "WMA CD Maker"},
        {g_lShowMP3TagsEditor, "MP3 Tags Editor"},
        {g_lShowTextToSpeech, "Text To Speech"},
        {1, "Master Volume"},
        {1, "Notes"},
    };
    for (const auto& [on, name] : byOrder) {
        if (on == 1)
            offered << QLatin1String(name);
    }
    EXPECT_EQ(tools, offered);
    cToolbar* top = child<cToolbar>(g_frmMain, "tlbrTop");
    // The button is looked up by its key, "MP3 CD Maker", but its caption reads "Burn MP3".
    EXPECT_EQ(top->ButtonCaption(top->ButtonIndex(QStringLiteral("MP3 CD Maker"))),
              QStringLiteral("Burn MP3"));
    EXPECT_TRUE(bool(mp3TagWriter())); // converted MP3 files get our ID3 tags

    // The tag editor opens from its menu item, modeless.
    QAction* editor = testwidgets::child<cPopupMenu>(g_frmMain, "m_cMenu")
                          ->Action(testwidgets::child<cPopupMenu>(g_frmMain, "m_cMenu")
                                       ->IndexForKey(QStringLiteral("MP3 Tags Editor")));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isEnabled());
    editor->trigger();
    ASSERT_NE(g_frmMP3TagsEditor, nullptr);
    EXPECT_TRUE(g_frmMP3TagsEditor->isVisible());
    EXPECT_FALSE(g_frmMP3TagsEditor->isModal());
    g_frmMP3TagsEditor->close();
}

// The tray start happens only when the arguments are exactly {"-st"}. An upper-case "-ST", an
// extra argument, no arguments or another switch all start the window normally. The "RC Open"
// item's caption tells which: "Show" when the program started to the tray, "Hide" otherwise.
TEST_F(StartupTest, TrayStartOnlyForExactlyDashSt)
{
    const struct {
        QStringList args;
        bool tray;
    } cases[] = {
        {{QStringLiteral("-st")}, true},
        {{QStringLiteral("-ST")}, false},
        {{QStringLiteral("-st"), QStringLiteral("x")}, false},
        {{}, false},
        {{QStringLiteral("-addfiles")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        ASSERT_TRUE(Main(c.args));
        ASSERT_TRUE(apptest::waitForStartup());
        cPopupMenu* menu = testwidgets::child<cPopupMenu>(g_frmMain, "m_cMenu");
        const QString caption = menu->Caption(menu->IndexForKey(QStringLiteral("RC Open")));
        if (c.tray) {
            EXPECT_EQ(caption, QStringLiteral("Show"));
            // The offscreen desktop has no tray: the window stays reachable, minimised.
            EXPECT_TRUE(g_frmMain->isMinimized());
        } else {
            EXPECT_EQ(caption, QStringLiteral("Hide"));
            EXPECT_TRUE(g_frmMain->isVisible());
            EXPECT_FALSE(g_frmMain->isMinimized());
        }
        // Ends the program in every round, so the next Main starts from scratch.
        apptest::endProgram();
    }
}

// A double click posted while the splash loads unloads it early. Start-up still reaches a visible
// main window.
TEST_F(StartupTest, DoubleClickOnSplashUnloadsItAndStartUpGoesOn)
{
    Recorder rec;
    rec.doubleClick = true;
    ASSERT_TRUE(Main({}, &rec));
    ASSERT_TRUE(apptest::waitForStartup());
    flushDeletes();
    EXPECT_FALSE(g_frmSplash);
    ASSERT_NE(g_frmMain, nullptr);
    EXPECT_TRUE(g_frmMain->isVisible());
    // A full fade emits 27 alpha values, so any smaller count shows the fade was cut short.
    EXPECT_LT(rec.alphas.size(), 27); // the fade stopped with the window
}

// With the exit question on, a "No" answer keeps the window open and g_bExiting false. A "Yes"
// answer ends the program, unloads the Options and audio properties windows, and stores the window
// size.
TEST_F(StartupTest, ExitQuestionAndStoredSize)
{
    ASSERT_TRUE(Main({}));
    ASSERT_TRUE(apptest::waitForStartup());
    Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayMSGWhenExit = true; });
    presenter().messageAnswers = {platform::vbNo};
    g_frmMain->close();
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages.front().text,
              QStringLiteral("Are you sure you want to exit 'Korvane 3.1' ?"));
    EXPECT_EQ(presenter().messages.front().style, platform::vbYesNo | platform::vbInformation);
    EXPECT_TRUE(g_frmMain->isVisible());
    EXPECT_FALSE(g_bExiting);

    g_frmMain->resize(600, 450);
    presenter().messageAnswers = {platform::vbYes};
    // A QPointer becomes null when the window is deleted, so it can check the deletion after the
    // close.
    QPointer<frmMain> main(g_frmMain);
    g_frmMain->close();
    flushDeletes();
    EXPECT_TRUE(main.isNull());
    EXPECT_EQ(g_frmOptions, nullptr);
    EXPECT_EQ(g_frmAudioProp, nullptr);
    // Reads the stored size back from the LocalMachine settings, under the product key's "General"
    // subkey.
    RegistryRoutines reg;
    reg.hkey = HKEY_LOCAL_MACHINE;
    reg.KeyRoot = ProductKeyRoot();
    reg.Subkey = QStringLiteral("General");
    // The stored numbers are fifteen times the pixel size set above: 450 × 15 = 6750 for the
    // height, 600 × 15 = 9000 for the width.
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("lHeight")).toString(), QStringLiteral("6750"));
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("lWidth")).toString(), QStringLiteral("9000"));
}

// Several values are written as the window closes onto a full disk, but only one box appears. It
// names the file and the error, the file keeps its earlier contents, and no other file is left in
// the config folder.
TEST_F(StartupTest, AFailedSettingsWriteIsToldOnceNamingTheFile)
{
    ASSERT_TRUE(Main({}));
    ASSERT_TRUE(apptest::waitForStartup());
    const QString path = platform::Hive::of(platform::HiveRoot::LocalMachine).filePath();
    const auto contents = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    Settings::instance().edit([&](SettingsValues& s) { s.general.bDisplayMSGWhenExit = false; });
    g_frmMain->resize(600, 450);
    {
        // The main window stores its size in several values as it closes, on a full disk.
        testsupport::DiskLimit full(10);
        g_frmMain->close();
        flushDeletes();
    }
    ASSERT_EQ(presenter().messages.size(), 1);
    const auto& box = presenter().messages.front();
    EXPECT_EQ(box.text, QStringLiteral("The settings could not be saved to\r\n") + path +
                            QStringLiteral("\r\n(Cannot write ") + path +
                            QStringLiteral(": File too large).\r\n\r\nThe file still holds "
                                           "the settings saved before; the change just made "
                                           "was not saved."));
    EXPECT_EQ(box.style, platform::vbExclamation);
    // The failed write left the earlier file untouched, and the folder check shows nothing was
    // left beside it.
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(testsupport::folderEntries(platform::ConfigFolder()),
              QStringList{platform::Hive::fileName(platform::HiveRoot::LocalMachine)});
}

TEST_F(StartupTest, ShutdownNowEndsTheProgramThroughTheMainWindow)
{
    // A power control that allows any request and records each action asked of it, so no real
    // power-off happens.
    struct AcceptingPower : platform::PowerControl {
        QList<platform::SessionAction> asked;
        Result<> mayRequest(platform::SessionAction) override { return {}; }
        Result<> request(platform::SessionAction a) override
        {
            asked << a;
            return {};
        }
    } power;
    platform::setPowerControl(&power);
    ASSERT_TRUE(Main({}));
    ASSERT_TRUE(apptest::waitForStartup());
    QPointer<frmMain> main(g_frmMain);
    // Clicks "Turn off now" as soon as the countdown dialog shows. Any other modal dialog gets 0.
    presenter().onModal = [](QDialog* dialog) {
        auto* countdown = qobject_cast<frmTurnOff*>(dialog);
        if (countdown)
            child<QPushButton>(countdown, "cmdTurnOffNow")->click();
        return 0;
    };
    StartTurnOffCountdown(30);
    // Gives the event loop up to 200 rounds to end the program, stopping early once the main
    // window is deleted.
    for (int i = 0; i < 200 && main; ++i) {
        QCoreApplication::processEvents();
        flushDeletes();
    }
    // The local power control is uninstalled before it goes out of scope.
    platform::setPowerControl(nullptr);
    EXPECT_TRUE(main.isNull()); // the program ended through its main window's unload
    EXPECT_EQ(power.asked, QList<platform::SessionAction>{platform::SessionAction::PowerOff});
    EXPECT_EQ(g_frmOptions, nullptr);
}

// Notes the override pointer while the tag editor builds its controls.
struct PointerWhileLoading : QObject {
    // Set on the first child added to the tag editor. Later children are ignored, so shape holds
    // the pointer as loading began.
    bool seen = false;
    Qt::CursorShape shape = Qt::ArrowCursor;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen && event->type() == QEvent::ChildAdded &&
            qobject_cast<frmMP3TagsEditor*>(watched)) {
            seen = true;
            const QCursor* c = QApplication::overrideCursor();
            shape = c ? c->shape() : Qt::ArrowCursor;
        }
        // Returns false, so every event still reaches its target.
        return false;
    }
};

// Opening the tag editor turns off the main window's stay-on-top flag. It shows the wait pointer
// while the editor builds its controls and clears the override pointer afterwards, and the editor
// is a top-level window with no parent.
TEST_F(StartupTest, TagEditorCommandLeavesOnTopAndShowsTheWaitPointerWhileLoading)
{
    ASSERT_TRUE(Main({}));
    ASSERT_TRUE(apptest::waitForStartup());
    SetWindowOnTop(g_frmMain, true);
    ASSERT_TRUE(g_frmMain->windowFlags() & Qt::WindowStaysOnTopHint);
    PointerWhileLoading probe;
    qApp->installEventFilter(&probe);
    cPopupMenu* menu = testwidgets::child<cPopupMenu>(g_frmMain, "m_cMenu");
    menu->Action(menu->IndexForKey(QStringLiteral("MP3 Tags Editor")))->trigger();
    qApp->removeEventFilter(&probe);

    EXPECT_FALSE(g_frmMain->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(probe.seen);
    EXPECT_EQ(probe.shape, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_NE(g_frmMP3TagsEditor, nullptr);
    EXPECT_TRUE(g_frmMP3TagsEditor->isVisible());
    EXPECT_EQ(g_frmMP3TagsEditor->parentWidget(), nullptr);
    g_frmMP3TagsEditor->close();
}

// Each Options menu key opens the Options dialog on its page. The "ID3 Tags" key opens the page
// titled "Default ID3 Tags".
TEST_F(StartupTest, OptionsCommandsOpenTheirPage)
{
    ASSERT_TRUE(Main({}));
    ASSERT_TRUE(apptest::waitForStartup());
    QStringList shown;
    presenter().onModal = [&](QDialog* dialog) {
        if (auto* options = qobject_cast<frmOptions*>(dialog))
            shown << options->lblTitle->text();
        return 0;
    };
    cPopupMenu* menu = testwidgets::child<cPopupMenu>(g_frmMain, "m_cMenu");
    for (const char* key : {"Events", "General", "ID3 Tags", "Advanced", "View"})
        menu->Action(menu->IndexForKey(QString::fromLatin1(key)))->trigger();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Events"), QStringLiteral("General"),
                                  QStringLiteral("Default ID3 Tags"), QStringLiteral("Advanced"),
                                  QStringLiteral("View")}));

    // A dialog that is not loaded is loaded first.
    delete g_frmOptions;
    // Deleting the dialog must clear g_frmOptions, or the command below would use a dangling
    // pointer.
    ASSERT_EQ(g_frmOptions, nullptr);
    shown.clear();
    menu->Action(menu->IndexForKey(QStringLiteral("Events")))->trigger();
    EXPECT_NE(g_frmOptions, nullptr);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Events")});
}

// Drives the splash fade with a fake tick counter, first counting normally and then passing the
// largest signed value.
TEST(FadeIn, EachStepWaitsMoreThanFiveTicksAndAnOverflowEndsAWait)
{
    InitAppModes();
    frmSplash splash;
    int32_t now = 1000;
    int reads = 0;
    // Each call returns the current count and then adds one, so each reading is one tick after the
    // last.
    splash.tickCount = [&] {
        ++reads;
        return now++;
    };
    QList<int> alphas;
    QObject::connect(&splash, &frmSplash::alphaSet, [&](int a) { alphas << a; });
    QSignalSpy ended(&splash, &frmSplash::fadeEnded);
    splash.FadeIn();
    ASSERT_TRUE(ended.wait(30000));
    // For one step, the start reading is 1000 and the later readings are 1001 to 1006. Since 1006
    // − 1000 = 6 passes 5, the step takes 7 readings. There are 26 waits between the 27 values.
    EXPECT_EQ(alphas.size(), 27);
    // A start reading, then readings until the difference passes 5: seven per step.
    EXPECT_EQ(reads, 26 * 7);

    // The counter passes the largest signed value during the first wait: that wait ends at the
    // next reading, and the others run as usual.
    now = std::numeric_limits<int32_t>::max() - 1;
    reads = 0;
    // Starting two below the wrap point, the counter soon passes the largest value and goes
    // negative during the first wait.
    splash.tickCount = [&] {
        ++reads;
        const int32_t r = now;
        // The count is increased through uint32_t, so it wraps to the smallest int32_t value and
        // no signed overflow happens.
        now = int32_t(uint32_t(now) + 1u);
        return r;
    };
    splash.FadeIn();
    ASSERT_TRUE(ended.wait(30000));
    // Fewer readings than a normal fade, because the first wait ends at the reading where the
    // counter wraps.
    EXPECT_LT(reads, 26 * 7);
}

} // namespace
