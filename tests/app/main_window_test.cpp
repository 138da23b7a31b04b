// The main window as the program starts it: its stored size, the title strip as the settings
// have it, the exit question, and a screenshot of a window started on a real Items List.

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "Widgets.h"
#include "program_end.h"

#include "app/Startup.h"
#include "components/cStatusBar.h"
#include "components/cToolbar.h"
#include "core/AppModes.h"
#include "core/Formats.h"
#include "core/RegistryRoutines.h"
#include "itemlists/ItemsListFile.h"
#include "mainwindow/frmMain.h"
#include "platform/Folders.h"
#include "settings/Settings.h"
#include "settings/frmOptions.h"
#include "tooldialogs/ToolDialogServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using testwidgets::child;

namespace {

// Returns a handle to the General values under the product key root that freshHome sets up. Each
// call builds a new handle, so a test can read the values the program wrote after it ended.
RegistryRoutines general()
{
    RegistryRoutines reg;
    reg.hkey = HKEY_LOCAL_MACHINE;
    reg.KeyRoot = ProductKeyRoot();
    reg.Subkey = QStringLiteral("General");
    return reg;
}

// Each test starts the program in a fresh home and ends it, so no window, setting or exit flag
// carries over into the next test.
class MainWindowStartTest : public ::testing::Test {
protected:
    void SetUp() override { apptest::freshHome(); }
    void TearDown() override { apptest::endProgram(); }
    ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }
};

// Width and height are read from stored text in twips. Nothing stored gives 13140 × 7440. A width
// below 3000 or a height below 1000, or text that is not a number, is empty or is negative, falls
// back to 13740 × 7440 instead.
TEST(StoredWindowSize, DefaultsThresholdsAndTexts)
{
    const QVariant none;
    const struct {
        QVariant width, height;
        QSize twips;
    } cases[] = {
        {none, none, {13140, 7440}},
        {QStringLiteral("2999"), QStringLiteral("999"), {13740, 7440}},
        {QStringLiteral("3000"), QStringLiteral("1000"), {3000, 1000}},
        {QStringLiteral("abc"), QStringLiteral("x1"), {13740, 7440}},
        {QStringLiteral(""), QStringLiteral(""), {13740, 7440}},
        {QStringLiteral("-5000"), QStringLiteral("-1"), {13740, 7440}},
        {QStringLiteral("99990"), QStringLiteral("88880"), {99990, 88880}}, // used as stored
        {QStringLiteral("9000000000"), QStringLiteral("6750"), {13740, 6750}},
        {QStringLiteral("9000.4"), QStringLiteral(" 6750 "), {9000, 6750}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width.toString().toStdString() + " x " + c.height.toString().toStdString());
        EXPECT_EQ(frmMain::StoredWindowSize(c.width, c.height), c.twips);
    }
}

TEST_F(MainWindowStartTest, TheSizeStoredAtTheExitIsTheSizeAtTheNextStart)
{
    // With both values deleted, the first start uses the default size: 13140 / 15 = 876 by 7440 /
    // 15 = 496 pixels.
    general().DeleteValue(QStringLiteral("lWidth"));
    general().DeleteValue(QStringLiteral("lHeight"));
    ASSERT_TRUE(Main({}));
    ASSERT_TRUE(apptest::waitForStartup());
    EXPECT_EQ(g_frmMain->size(), QSize(876, 496)); // 13140 x 7440 twips
    g_frmMain->resize(700, 520);
    // Ending the program stores the size at 15 twips a pixel: 700 × 15 = 10500 and 520 × 15 =
    // 7800.
    apptest::endProgram();
    EXPECT_EQ(general().GetRegistryValue(QStringLiteral("lWidth")).toString(),
              QStringLiteral("10500"));
    EXPECT_EQ(general().GetRegistryValue(QStringLiteral("lHeight")).toString(),
              QStringLiteral("7800"));

    ASSERT_TRUE(Main({}));

    ASSERT_TRUE(apptest::waitForStartup());
    // The second start reads those values back, giving exactly the resized window.
    EXPECT_EQ(g_frmMain->size(), QSize(700, 520));
    // A maximised window leaves its maximised size.
    g_frmMain->showMaximized();
    // Processing events lets the maximised size take effect before it is read.
    QCoreApplication::processEvents();
    const QSize maximised = g_frmMain->size();
    apptest::endProgram();
    EXPECT_EQ(general().GetRegistryValue(QStringLiteral("lWidth")).toString(),
              QString::number(maximised.width() * 15));

    // Too small a stored size is replaced.
    general().SetRegistryValue(QStringLiteral("lWidth"), QStringLiteral("2999"), REG_SZ);
    general().SetRegistryValue(QStringLiteral("lHeight"), QStringLiteral("999"), REG_SZ);
    ASSERT_TRUE(Main({}));
    ASSERT_TRUE(apptest::waitForStartup());
    // 2999 and 999 are both under the limits, so the start falls back to 13740 / 15 = 916 by 496
    // pixels.
    EXPECT_EQ(g_frmMain->size(), QSize(916, 496)); // 13740 x 7440 twips
}

// A new installation: Options shows the file name format that a tool dialog starts with, and
// that tool's "Set as default" has nothing to set.
TEST_F(MainWindowStartTest, ANewInstallationShowsTheDefaultFileNameFormatInOptions)
{
    ASSERT_TRUE(Main({}));
    ASSERT_TRUE(apptest::waitForStartup());
    const QString pattern = QStringLiteral("[file_name].[source_extension].[dest_extension]");
    // Options and the stored settings agree on the default pattern before any tool is opened.
    EXPECT_EQ(child<QComboBox>(LoadOptionsDialog(), "cboFileName")->currentText(), pattern);
    EXPECT_EQ(appSettings().general.sFileNameFormat, pattern);
    std::unique_ptr<ToolDialogLaunch> tool =
        toolDialogServices()->CreateToolDialog(BatchTool::AudioConverter, g_frmMain);
    ASSERT_TRUE(tool);
    // The launch object is the dialog itself or lives as long as it.
    std::unique_ptr<QDialog> d(tool->dialog());
    (void)tool.release();
    EXPECT_EQ(child<QComboBox>(d.get(), "cboFileName")->currentText(), pattern);
    EXPECT_FALSE(child<QLabel>(d.get(), "lblSetAsDefaultFileName")->isEnabled());
}

// The settings are read at start-up; the Options dialog, loaded later, shows them as they
// stand, including a target format chosen for this session only.
TEST_F(MainWindowStartTest, OptionsLoadedLaterShowTheSettingsAsTheyStand)
{
    // Captions exist only after InitTargetFormats, so it runs before either caption is looked up.
    InitTargetFormats();
    const QString stored = TargetFormatCaption(tfWAV);
    const QString session = TargetFormatCaption(tfMP3);
    // The stored choice is WAV; after start-up, the session's choice is edited in the settings to
    // MP3.
    general().SetRegistryValue(QStringLiteral("cboTargetFormat"), stored, REG_SZ);
    general().SetRegistryValue(QStringLiteral("chkDisplayTitle"), QStringLiteral("1"), REG_SZ);
    ASSERT_TRUE(Main({}));
    ASSERT_TRUE(apptest::waitForStartup());
    // No Options dialog exists right after start-up. LoadOptionsDialog creates it, parented to the
    // main window.
    EXPECT_EQ(g_frmOptions, nullptr);
    EXPECT_TRUE(appSettings().general.bDisplayTitle);
    EXPECT_EQ(appSettings().general.sTargetFormatChoice, stored);
    Settings::instance().edit([&](SettingsValues& v) { v.general.sTargetFormatChoice = session; });

    frmOptions* options = LoadOptionsDialog();
    EXPECT_EQ(options->parentWidget(), g_frmMain);
    EXPECT_EQ(child<QComboBox>(options, "cboTargetFormat")->currentText(), session);
    EXPECT_TRUE(child<QCheckBox>(options, "chkDisplayTitle")->isChecked());
    // Loading Options does not put the stored value back over the session's choice.
    EXPECT_EQ(appSettings().general.sTargetFormatChoice, session);
}

TEST_F(MainWindowStartTest, TheTitleStripFollowsDisplayTitleFromTheStart)
{
    // Each pass starts and ends its own program, so the title setting is read fresh at each start.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        general().SetRegistryValue(QStringLiteral("chkDisplayTitle"),
                                   shown ? QStringLiteral("1") : QStringLiteral("0"), REG_SZ);
        ASSERT_TRUE(Main({}));
        ASSERT_TRUE(apptest::waitForStartup());
        auto* title = child<QFrame>(g_frmMain->centralWidget(), "picTitle");
        EXPECT_EQ(title->isVisible(), shown);
        // 535 / 15 ≈ 35.7 and 160 / 15 ≈ 10.7 pixels, which round to 36 and 11.
        EXPECT_EQ(testwidgets::child<cToolbarHost>(g_frmMain, "cToolbarHost1")->y(),
                  shown ? 36 : 11); // 535 or 160 twips
        apptest::endProgram();
    }
}

TEST_F(MainWindowStartTest, TheExitQuestionCanKeepTheProgramRunning)
{
    general().SetRegistryValue(QStringLiteral("chkDisplayMSGWhenExit"), QStringLiteral("1"),
                               REG_SZ);
    ASSERT_TRUE(Main({}));
    ASSERT_TRUE(apptest::waitForStartup());
    ASSERT_TRUE(appSettings().general.bDisplayMSGWhenExit);
    // The scripted presenter answers No to the exit question, so the close is refused and the
    // window stays up.
    presenter().messageAnswers = {platform::vbNo};
    g_frmMain->close();
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages.front().text,
              QStringLiteral("Are you sure you want to exit 'Korvane 3.1' ?"));
    EXPECT_EQ(presenter().messages.front().title, QStringLiteral("Korvane 3.1"));
    EXPECT_EQ(presenter().messages.front().style, platform::vbYesNo | platform::vbInformation);
    EXPECT_TRUE(g_frmMain->isVisible());
    // Refusing the exit leaves the exit flag clear.
    EXPECT_FALSE(g_bExiting);
    // Still running: closing the Options dialog only hides it.
    QPointer<frmOptions> options(LoadOptionsDialog());
    options->show();
    options->close();
    // Pending deletions are flushed, so a deleted Options dialog would show up as a null QPointer.
    apptest::flushDeletes();
    ASSERT_FALSE(options.isNull());
    EXPECT_FALSE(options->isVisible());

    // Yes ends the program; the question was asked once more.
    presenter().messageAnswers = {platform::vbYes};
    QPointer<frmMain> main(g_frmMain);
    // Yes lets the close go on. Once deletions run, the main window and the Options dialog
    // parented to it are both gone.
    g_frmMain->close();
    apptest::flushDeletes();
    EXPECT_TRUE(main.isNull());
    EXPECT_TRUE(options.isNull());
    EXPECT_EQ(presenter().messages.size(), 2);
}

// How many different colours the picture has inside the rectangle.
int coloursIn(const QImage& image, const QRect& rect)
{
    QSet<QRgb> colours;
    // The rectangle is clipped to the image first, so parts outside it are skipped rather than
    // read; an empty overlap counts 0.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

TEST_F(MainWindowStartTest, AWindowStartedOnARealListIsNotBlank)
{
    // A lists folder with one list of a real MP3 file.
    // The default lists folder, which start-up falls back on.
    const QString folder = platform::DataFolder() + QStringLiteral("/Main/");
    // The default lists folder is made by hand and given a one-second 440 Hz MP3 made with ffmpeg.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString mp3 = QDir(folder).filePath(QStringLiteral("tone.mp3"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {"-v", "error", "-y", "-f", "lavfi", "-i",
                                 "sine=frequency=440:duration=1", "-c:a", "libmp3lame", mp3}),
              0);
    ListItem row;
    // The row carries the file's name and path, and ciRangeAll is set to "1".
    row.inc = 1;
    row.setText(ciItemName, QStringLiteral("tone.mp3"));
    row.setText(ciFile, mp3);
    row.setText(ciRangeAll, QStringLiteral("1"));
    QFile list(QDir(folder).filePath(QStringLiteral("My List.flst")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    ASSERT_GT(list.write(RenderItemsList({row})), 0);
    list.close();

    ASSERT_TRUE(Main({}));

    ASSERT_TRUE(apptest::waitForStartup());
    // Waiting until the window is exposed makes the grab below capture painted widgets.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g_frmMain));
    const QImage shot = g_frmMain->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The grab is in device pixels, so its size is the window's size times the pixel ratio.
    EXPECT_EQ(shot.size(), g_frmMain->size() * g_frmMain->devicePixelRatio());
    // At least 8 colours in the whole shot counts as drawn content; a single-colour fill would
    // count 1.
    EXPECT_GE(coloursIn(shot, shot.rect()), 8);

    // The toolbars and the status bar are there and drawn.
    for (const char* name : {"tlbrTop", "tlbrList", "tlbrRecorder"}) {
        SCOPED_TRACE(name);
        auto* bar = child<cToolbar>(g_frmMain, name);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_GT(bar->ButtonCount(), 0);
        // Each bar's rectangle is mapped into main-window coordinates to match the shot, and it
        // must hold at least 4 colours.
        const QRect area(bar->mapTo(g_frmMain, QPoint(0, 0)), bar->size());
        EXPECT_GE(coloursIn(shot, area), 4);
    }
    auto* status = child<cStatusBar>(g_frmMain, "cStatusBar1");
    EXPECT_TRUE(status->isVisible());
    // The status bar's own geometry is used as its area, which must hold at least 3 colours.
    EXPECT_GE(coloursIn(shot, status->geometry()), 3);
}

} // namespace
