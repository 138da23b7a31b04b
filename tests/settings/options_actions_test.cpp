// The Options dialog's actions that take effect at once: the end sound, the external program,
// the lists folder buttons and the colour boxes.

#include "ScriptedPresenter.h"
#include "SettingsFixture.h"
#include "Widgets.h"
#include "components/media/SoundOutput.h"
#include "core/AppModes.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/DesktopOpener.h"
#include "platform/Folders.h"
#include "settings/Settings.h"
#include "settings/frmOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace settingstest;
using testwidgets::child;

namespace {

// Stands in for the sound output and records each call as text, in call order, so a test can check
// both what was played and that closing the dialog stopped it.
class RecordingSound : public SoundOutput {
public:
    // One entry per call, either "play " followed by the path or "stop"; nothing clears it, and
    // each test gets a new fixture and so a new list.
    QStringList events;
    void play(const QString& path) override { events << QStringLiteral("play ") + path; }
    void stop() override { events << QStringLiteral("stop"); }
};

// Each test gets a fresh settings store and a cleared scripted presenter. The recording sound and
// the fake main window are installed as the global services, and the desktop opener only records
// paths. A dialog is then loaded, so every test starts from the first-start state with nothing
// stored yet.
class OptionsActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before the dialog is created so that Form_Load reads the state this call prepares.
        freshStart();
        ScriptedPresenter::instance().reset();
        setSoundOutput(&sound);
        setMainWindowServices(&main);
        // The handler returns true so the dialog treats every open as successful; it keeps only
        // the local path so tests can compare it with folder texts.
        platform::setDesktopOpenHandler([this](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        // While g_bExiting is false, closing the dialog only hides it, which the close tests below
        // rely on.
        g_bExiting = false;
        dlg = std::make_unique<frmOptions>();
        // The global is set before Form_Load so anything reached during the load finds this
        // dialog.
        g_frmOptions = dlg.get();
        dlg->Form_Load();
    }
    void TearDown() override
    {
        // Raised only around close so the dialog really closes instead of hiding; it is lowered
        // again so the next test starts from false.
        g_bExiting = true;
        dlg->close();
        g_bExiting = false;
        g_frmOptions = nullptr;
        // The services are cleared because they point at this fixture's members, which are
        // destroyed with the fixture.
        setSoundOutput(nullptr);
        setMainWindowServices(nullptr);
        platform::setDesktopOpenHandler({});
    }
    RecordingSound sound;
    FakeMainWindow main;
    QStringList opened;
    // Declared last, so it is destroyed first, while the sound and main window it may still call
    // are alive.
    std::unique_ptr<frmOptions> dlg;
};

// The answer offers two files but only the first is taken; the text box shows just the file name
// while the tag and tooltip hold the full path.
TEST_F(OptionsActionsTest, AddKeepsTheFirstChosenFileUntilCancel)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.wav"));
    const QString second = dir.filePath(QStringLiteral("second.mp3"));
    platform::FileDialogAnswer answer;
    answer.cancelled = false;
    answer.files = QStringList{first, second};
    ScriptedPresenter::instance().fileAnswers.push_back(answer);
    // The sound box is ticked first because the add and test buttons are disabled while it is
    // unticked.
    child<QCheckBox>(dlg.get(), "chkPlaySound")->setChecked(true);

    child<QPushButton>(dlg.get(), "cmdAddSound")->click();
    ASSERT_EQ(ScriptedPresenter::instance().fileRequests.size(), 1);
    const platform::FileDialogRequest& request = ScriptedPresenter::instance().fileRequests[0];
    EXPECT_EQ(request.title, QStringLiteral("Select files"));
    ASSERT_EQ(request.filters.size(), 3);
    EXPECT_EQ(dlg->PlayAtEndTag(), first);
    EXPECT_EQ(child<QPlainTextEdit>(dlg.get(), "txtPlayAtEnd")->toPlainText(),
              QStringLiteral("first.wav"));
    EXPECT_EQ(child<QPlainTextEdit>(dlg.get(), "txtPlayAtEnd")->toolTip(), first);

    // A cancelled dialog changes nothing; Cancel returns to the stored sound.
    ScriptedPresenter::instance().fileAnswers.push_back(platform::FileDialogAnswer{});
    // The pushed default-constructed answer acts as the cancelled dialog.
    child<QPushButton>(dlg.get(), "cmdAddSound")->click();
    EXPECT_EQ(dlg->PlayAtEndTag(), first);
    // Cancel reloads from the store, and since nothing was stored, the default notify.wav comes
    // back.
    child<QPushButton>(dlg.get(), "cmdCancel")->click();
    EXPECT_EQ(dlg->PlayAtEndTag(),
              platform::ResourceFolder() + QStringLiteral("/sound/notify.wav"));
}

// The test button plays the path held in the tag, which on first start is the default sound;
// closing the shown dialog then records a stop and hides it.
TEST_F(OptionsActionsTest, TestPlaysTheSoundAndClosingStopsIt)
{
    child<QCheckBox>(dlg.get(), "chkPlaySound")->setChecked(true);
    // Shown so that close has a visible window to hide.
    dlg->show();
    child<QPushButton>(dlg.get(), "cmdTestSound")->click();
    ASSERT_EQ(sound.events.size(), 1);
    EXPECT_EQ(sound.events[0], QStringLiteral("play ") + platform::ResourceFolder() +
                                   QStringLiteral("/sound/notify.wav"));
    dlg->close();
    EXPECT_EQ(sound.events.last(), QStringLiteral("stop"));
    EXPECT_TRUE(dlg->isHidden());
}

// The command line is started as typed: a quoted program path containing a space stays one
// program, and the placeholder reaches the program unreplaced.
TEST_F(OptionsActionsTest, TestStartsTheCommandLineAsTypedWithItsPlaceholders)
{
    QTemporaryDir dir;
    // The space in the name is what makes the quotes in the command line necessary.
    const QString script = dir.filePath(QStringLiteral("record args.sh"));
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // QString::arg fills only %1 here, since '%s' has no digit; the script prints each argument on
    // its own line into a temporary file and then renames it, so the output appears complete.
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                .arg(out)
                .toUtf8());
    f.close();
    // Execute permission is needed because the script is started directly, not through a shell.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    child<QCheckBox>(dlg.get(), "chkNoticeApp")->setChecked(true);
    child<QPlainTextEdit>(dlg.get(), "txtAppNotice")
        ->setPlainText(QStringLiteral("\"") + script + QStringLiteral("\" [FILE_RECORDED] second"));
    child<QPushButton>(dlg.get(), "cmdTestApp")->click();
    // The script renames its output into place when done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, 10000));
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    // Two arguments give two lines: the untouched placeholder and "second".
    EXPECT_EQ(result.readAll(), QByteArray("[FILE_RECORDED]\nsecond\n"));

    // Nothing to start: nothing happens, nothing is reported.
    child<QPlainTextEdit>(dlg.get(), "txtAppNotice")->setPlainText(QString());
    // An empty command line starts nothing.
    child<QPushButton>(dlg.get(), "cmdTestApp")->click();
    child<QPlainTextEdit>(dlg.get(), "txtAppNotice")
        ->setPlainText(dir.filePath(QStringLiteral("missing-program")));
    // A program that does not exist fails without any message, which the check below covers for
    // both clicks.
    child<QPushButton>(dlg.get(), "cmdTestApp")->click();
    EXPECT_TRUE(ScriptedPresenter::instance().messages.isEmpty());
}

// The first click is answered with an empty string, the cancelled answer, and must leave the text
// and history as they were.
TEST_F(OptionsActionsTest, TheFolderButtonAddsTheSeparatorAndPutsTheFolderOnTopOfTheHistory)
{
    const QString before = child<QComboBox>(dlg.get(), "txtToPath")->currentText();
    const QStringList historyBefore = pathHistory();
    ScriptedPresenter::instance().folderAnswers.push_back(QString()); // cancelled
    child<QPushButton>(dlg.get(), "cmdSelectPath")->click();
    EXPECT_EQ(child<QComboBox>(dlg.get(), "txtToPath")->currentText(), before);
    EXPECT_EQ(pathHistory(), historyBefore);

    QTemporaryDir dir;
    ScriptedPresenter::instance().folderAnswers.push_back(dir.path());
    child<QPushButton>(dlg.get(), "cmdSelectPath")->click();
    // The chosen folder gets a trailing '/' and goes first in both the history and the combo's
    // item list.
    EXPECT_EQ(child<QComboBox>(dlg.get(), "txtToPath")->currentText(),
              dir.path() + QLatin1Char('/'));
    ASSERT_FALSE(pathHistory().isEmpty());
    EXPECT_EQ(pathHistory().first(), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(child<QComboBox>(dlg.get(), "txtToPath")->itemText(0), dir.path() + QLatin1Char('/'));
    // Stored only by OK.
    EXPECT_EQ(onDisk(QStringLiteral("General"), QStringLiteral("txtToPath")),
              QStringLiteral("<missing>"));
}

// A missing nested folder: Yes creates both levels, adds the folder to the history and opens it
// with the trailing '/'.
TEST_F(OptionsActionsTest, TheFolderLinkOffersToCreateAMissingFolder)
{
    ScriptedPresenter& p = ScriptedPresenter::instance();
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("a/b"));
    child<QComboBox>(dlg.get(), "txtToPath")->setEditText(missing);
    p.messageAnswers.push_back(platform::vbYes);
    QTest::mouseClick(child<QLabel>(dlg.get(), "lblOpenDestinationDestinationFolder"),
                      Qt::LeftButton);

    const QString path = missing + QLatin1Char('/');
    EXPECT_EQ(child<QComboBox>(dlg.get(), "txtToPath")->currentText(), path);
    ASSERT_EQ(p.messages.size(), 1);
    // The text is compared exactly, including a run of 44 spaces and two CR LF pairs before the
    // question.
    EXPECT_EQ(p.messages[0].text, QStringLiteral("The folder ") + path +
                                      QStringLiteral(" does not exist.") +
                                      QString(44, QLatin1Char(' ')) +
                                      QStringLiteral("\r\n\r\nWould you like to create it?"));
    EXPECT_EQ(p.messages[0].title, AppTitle());
    EXPECT_EQ(p.messages[0].icon(), platform::vbInformation);
    EXPECT_EQ(p.messages[0].buttons(), platform::vbYesNo);
    EXPECT_TRUE(QDir(path).exists());
    EXPECT_EQ(pathHistory().first(), path);
    EXPECT_EQ(opened, QStringList({path}));

    // An existing folder is opened without a question; No leaves a missing one alone.
    p.reset();
    opened.clear();
    QTest::mouseClick(child<QLabel>(dlg.get(), "lblOpenDestinationDestinationFolder"),
                      Qt::LeftButton);
    EXPECT_TRUE(p.messages.isEmpty());
    EXPECT_EQ(opened, QStringList({path}));
    opened.clear();
    // A path that already ends in '/' is taken as typed; the No answer means it is neither created
    // nor opened.
    child<QComboBox>(dlg.get(), "txtToPath")->setEditText(dir.filePath(QStringLiteral("never/")));
    p.messageAnswers.push_back(platform::vbNo);
    QTest::mouseClick(child<QLabel>(dlg.get(), "lblOpenDestinationDestinationFolder"),
                      Qt::LeftButton);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("never"))).exists());
    EXPECT_TRUE(opened.isEmpty());
}

// A folder path that runs through a plain file cannot be created. The Yes answer is followed by a
// second message, and nothing is opened.
TEST_F(OptionsActionsTest, AFolderThatCannotBeCreatedIsReportedAndNotOpened)
{
    ScriptedPresenter& p = ScriptedPresenter::instance();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString path = file + QStringLiteral("/sub/");
    child<QComboBox>(dlg.get(), "txtToPath")->setEditText(path);
    p.messageAnswers.push_back(platform::vbYes);
    QTest::mouseClick(child<QLabel>(dlg.get(), "lblOpenDestinationDestinationFolder"),
                      Qt::LeftButton);
    ASSERT_EQ(p.messages.size(), 2);
    EXPECT_EQ(p.messages[1].text,
              QStringLiteral("The path: ") + path + QStringLiteral(" cannot be created."));
    // Icon 0 means the failure message carries no icon constant, unlike the question before it.
    EXPECT_EQ(p.messages[1].icon(), 0);
    EXPECT_EQ(p.messages[1].buttons(), platform::vbOKOnly);
    EXPECT_EQ(p.messages[1].title, AppTitle());
    EXPECT_TRUE(opened.isEmpty());
}

// Colour choices are written to the "Display" section and pushed to the main window at once. The
// "General" values change only on OK, and Cancel restores only this dialog.
TEST_F(OptionsActionsTest, ColourBoxesRecolourAtOnceAndWriteTheDisplayValues)
{
    ScriptedPresenter& p = ScriptedPresenter::instance();
    dlg->show();
    // The View page is selected so the colour frames are on the page that is shown when they are
    // clicked.
    dlg->cTreeView1_NodeClick(dlg->NodeByKey(QStringLiteral("View")));

    // Cancelled: nothing written, nothing recoloured.
    p.colorAnswers.push_back(QColor());
    QTest::mouseClick(child<QFrame>(dlg.get(), "picColor"), Qt::LeftButton);
    EXPECT_EQ(onDisk(QStringLiteral("Display"), QStringLiteral("picColor")),
              QStringLiteral("<missing>"));
    EXPECT_EQ(main.titleColor, -1);

    p.colorAnswers.push_back(QColor(0x12, 0x34, 0x56));
    QTest::mouseClick(child<QFrame>(dlg.get(), "picColor"), Qt::LeftButton);
    // The stored value puts red in the low byte: red 0x12, green 0x34 and blue 0x56 become
    // 0x563412.
    const int32_t app = 0x563412;
    EXPECT_EQ(onDisk(QStringLiteral("Display"), QStringLiteral("picColor")), QString::number(app));
    EXPECT_EQ(dlg->picColorValue(), app);
    EXPECT_EQ(child<QFrame>(dlg.get(), "picTitle")->palette().color(QPalette::Window),
              QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(main.titleColor, app);

    p.colorAnswers.push_back(QColor(0xFF, 0xFF, 0x00));
    QTest::mouseClick(child<QFrame>(dlg.get(), "picTextColor"), Qt::LeftButton);
    // Yellow is red 0xFF, green 0xFF and blue 0x00, which gives 0x00FFFF, that is 65535.
    EXPECT_EQ(onDisk(QStringLiteral("Display"), QStringLiteral("picTextColor")),
              QStringLiteral("65535"));
    EXPECT_EQ(child<QLabel>(dlg.get(), "lblTitle")->palette().color(QPalette::WindowText),
              QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(main.titleTextColor, 65535);
    // The effective values are stored only by OK.
    EXPECT_EQ(onDisk(QStringLiteral("General"), QStringLiteral("picColor")),
              QStringLiteral("<missing>"));

    // Cancel puts this dialog back; the main window keeps the chosen colours.
    child<QPushButton>(dlg.get(), "cmdCancel")->click();
    // Cancel reloads this dialog from the "General" section, where nothing is stored, so the box
    // returns to 0, which is black.
    EXPECT_EQ(dlg->picColorValue(), 0);
    EXPECT_EQ(child<QFrame>(dlg.get(), "picTitle")->palette().color(QPalette::Window),
              QColor(Qt::black));
    EXPECT_EQ(main.titleColor, app);

    p.colorAnswers.push_back(QColor(0x12, 0x34, 0x56));
    QTest::mouseClick(child<QFrame>(dlg.get(), "picColor"), Qt::LeftButton);
    child<QPushButton>(dlg.get(), "cmdOK")->click();
    // Only OK writes the effective colour to "General" and into the program-wide settings.
    EXPECT_EQ(onDisk(QStringLiteral("General"), QStringLiteral("picColor")), QString::number(app));
    EXPECT_EQ(appSettings().general.lAppColor, app);
}

} // namespace
