// The tool window's small controls: the "Set as default" links of the destination, the format
// and the pattern, the folder browser and the placeholder help sheet; and a tool's registration.

#include "FormatFilters.h"
#include "Pictures.h"
#include "QtPrinters.h"
#include "ScriptedPresenter.h"
#include "TestEnvironment.h"
#include "Widgets.h"

#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "core/PathHistory.h"
#include "core/RegistryRoutines.h"
#include "platform/DesktopOpener.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"
#include "tooldialogs/ProgParametersServices.h"
#include "tooldialogs/ToolDescriptors.h"
#include "tooldialogs/frmToolDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const QString kOgg = QStringLiteral("OGG - Ogg Media Format (*.ogg)");

class ToolWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        presenter().reset();
        // Fresh folders and the product's keys, as an installation leaves them.
        testenv::freshUserFolders();
        testenv::installEmptySectionsHive();
        InitAppModes();
    }
    void TearDown() override
    {
        presenter().onModal = nullptr;
        platform::setDesktopOpenHandler({});
        // The stored defaults a test chose would be the next tool's choices: back to none, also
        // after a failed assertion ended the test early.
        Settings::instance().edit([&](SettingsValues& s) {
            s.general.sTargetFormat.clear();
            s.general.sTargetFormatChoice.clear();
            s.general.sFileNameFormat.clear();
        });
    }
    ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }
    // The converter, registered as the program registers it.
    std::unique_ptr<ToolDialogLaunch> openConverter()
    {
        launcher.Register(kAudioConverterTool);
        auto tool = launcher.CreateToolDialog(BatchTool::AudioConverter, nullptr);
        tool->dialog()->show();
        return tool;
    }
    static QString stored(const QString& name)
    {
        RegistryRoutines reg;
        reg.hkey = HKEY_LOCAL_MACHINE;
        reg.KeyRoot = ProductKeyRoot();
        reg.Subkey = QStringLiteral("General");
        return reg.GetRegistryValue(name).toString();
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); }
    ToolDialogLauncher launcher;
};

TEST_F(ToolWindowTest, SetAsDefaultLinksFollowTheStoredDefaults)
{
    Settings::instance().edit([&](SettingsValues& s) { s.general.sFileNameFormat.clear(); });
    Settings::instance().edit([&](SettingsValues& s) { s.general.sTargetFormat = kMp3; });
    ASSERT_TRUE(WriteTextFile("/music/a/\r\n/music/b/\r\n/music/c/", PathHistoryFile()));
    auto tool = openConverter();
    QDialog* d = tool->dialog();

    // Pattern: entry 1 is shown and differs from the empty default.
    auto* patterns = testwidgets::child<QComboBox>(d, "cboFileName");
    auto* patternLink = testwidgets::child<QLabel>(d, "lblSetAsDefaultFileName");
    EXPECT_EQ(patterns->currentIndex(), 1);
    EXPECT_TRUE(patternLink->isEnabled());
    click(patternLink);
    EXPECT_FALSE(patternLink->isEnabled());
    EXPECT_EQ(appSettings().general.sFileNameFormat, patterns->itemText(1));
    EXPECT_EQ(stored("cboFileName"), patterns->itemText(1));
    patterns->setCurrentIndex(2);
    EXPECT_TRUE(patternLink->isEnabled());
    patterns->setCurrentIndex(1);
    EXPECT_FALSE(patternLink->isEnabled());

    // Format: enabled exactly while the shown format is not the stored one.
    auto* formats = testwidgets::child<QComboBox>(d, "cboTargetFormat");
    auto* formatLink = testwidgets::child<QLabel>(d, "lblSetAsDefaultFormat");
    formats->setCurrentText(kMp3);
    EXPECT_FALSE(formatLink->isEnabled());
    formats->setCurrentText(kOgg);
    EXPECT_TRUE(formatLink->isEnabled());
    click(formatLink);
    EXPECT_FALSE(formatLink->isEnabled());
    EXPECT_EQ(appSettings().general.sTargetFormat, kOgg);
    EXPECT_EQ(stored("cboTargetFormat"), kOgg);

    // Destination: the first history entry is selected; an older one enables the link, which
    // moves it to the top of the history.
    auto* path = testwidgets::child<QComboBox>(d, "txtToPath");
    auto* pathLink = testwidgets::child<QLabel>(d, "lblSetAsDefaultDestination");
    EXPECT_EQ(path->currentText(), "/music/a/");
    EXPECT_FALSE(pathLink->isEnabled());
    path->setCurrentIndex(2);
    EXPECT_TRUE(pathLink->isEnabled());
    click(pathLink);
    EXPECT_FALSE(pathLink->isEnabled());
    EXPECT_EQ(ReadTextFile(PathHistoryFile()), "/music/c/\r\n/music/a/\r\n/music/b/");

    // The folder browser: cancelled changes nothing; a folder gets its "/" and tops the history.
    presenter().folderAnswers = {QString(), "/music/new"};
    click(testwidgets::child<QPushButton>(d, "cmdSelectPath"));
    EXPECT_EQ(path->currentText(), "/music/c/");
    click(testwidgets::child<QPushButton>(d, "cmdSelectPath"));
    EXPECT_EQ(path->currentText(), "/music/new/");
    EXPECT_TRUE(ReadTextFile(PathHistoryFile()).startsWith("/music/new/\r\n/music/c/"));
}

// "Edit" and then Exit in the format dialog: the tool keeps the format chosen in its own list,
// whatever the Options dialog's list holds.
TEST_F(ToolWindowTest, TheFormatDialogsExitKeepsTheToolsFormat)
{
    Settings::instance().storeTargetFormat(ProductKeyRoot(), kMp3);
    // A start: the General settings read from the store, then the format dialog loaded.
    SettingsValues fresh = appSettings();
    fresh.general.sTargetFormat.clear();
    fresh.general.sTargetFormatChoice.clear();
    Settings::instance().loadOptions(ProductKeyRoot(), fresh);
    const std::unique_ptr<frmAudioProp> formatDialog(LoadAudioPropDialog());
    auto tool = openConverter();
    QDialog* d = tool->dialog();
    auto* formats = testwidgets::child<QComboBox>(d, "cboTargetFormat");
    ASSERT_EQ(formats->currentText(), kMp3);
    formats->setCurrentIndex(formats->findText(kWav));
    ASSERT_EQ(formats->currentText(), kWav);
    int shown = 0;
    presenter().onModal = [&](QDialog* dialog) {
        ++shown;
        auto* tabs = testwidgets::child<QTabBar>(dialog, "cTabControl1");
        EXPECT_EQ(tabs->tabData(tabs->currentIndex()).toString(), "WAV");
        tabs->setCurrentIndex(4); // looked at another tab, then left without a change
        click(testwidgets::child<QPushButton>(dialog, "cmdExit"));
        return int(QDialog::Rejected);
    };
    click(testwidgets::child<QPushButton>(d, "cmdEditTargetFormat"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(formats->currentText(), kWav);
    EXPECT_EQ(appSettings().general.sTargetFormatChoice, kMp3);
}

// "Edit" and OK in the format dialog on another tab: the tool and the Options dialog's list take
// that format for this run, the link offers it as the default, and the stored default stays, so
// a new start opens the tools on it again.
TEST_F(ToolWindowTest, TheFormatDialogsOkChoosesAFormatForThisRunOnly)
{
    Settings::instance().storeTargetFormat(ProductKeyRoot(), kMp3);
    // A start: nothing chosen yet, the General settings read from the store, then the format
    // dialog loaded.
    auto start = [] {
        SettingsValues fresh = appSettings();
        fresh.general.sTargetFormat.clear();
        fresh.general.sTargetFormatChoice.clear();
        Settings::instance().loadOptions(ProductKeyRoot(), fresh);
    };
    start();
    const std::unique_ptr<frmAudioProp> formatDialog(LoadAudioPropDialog());
    auto tool = openConverter();
    QDialog* d = tool->dialog();
    auto* formats = testwidgets::child<QComboBox>(d, "cboTargetFormat");
    auto* formatLink = testwidgets::child<QLabel>(d, "lblSetAsDefaultFormat");
    ASSERT_EQ(formats->currentText(), kMp3);
    presenter().onModal = [&](QDialog* shown) {
        EXPECT_EQ(shown, formatDialog.get());
        auto* tabs = testwidgets::child<QTabBar>(shown, "cTabControl1");
        EXPECT_EQ(tabs->tabData(tabs->currentIndex()).toString(), "MP3");
        tabs->setCurrentIndex(4);
        EXPECT_EQ(tabs->tabData(4).toString(), "OGG");
        click(testwidgets::child<QPushButton>(shown, "cmdOK"));
        return int(QDialog::Accepted);
    };
    click(testwidgets::child<QPushButton>(d, "cmdEditTargetFormat"));
    EXPECT_EQ(formats->currentText(), kOgg);
    EXPECT_TRUE(formatLink->isEnabled());
    EXPECT_EQ(appSettings().general.sTargetFormatChoice, kOgg);
    EXPECT_EQ(appSettings().general.sTargetFormat, kMp3);
    EXPECT_EQ(stored("cboTargetFormat"), kMp3);
    tool->dialog()->close();
    tool.reset();

    // A new start opens the tools on the stored default again.
    start();
    EXPECT_EQ(appSettings().general.sTargetFormat, kMp3);
    auto again = openConverter();
    EXPECT_EQ(testwidgets::child<QComboBox>(again->dialog(), "cboTargetFormat")->currentText(),
              kMp3);
    EXPECT_FALSE(testwidgets::child<QLabel>(again->dialog(), "lblSetAsDefaultFormat")->isEnabled());
}

// "Open destination folder": a missing folder is created only on Yes, with its sub-folder; the
// history takes the destination without the sub-folder; the folder is opened but after No.
TEST_F(ToolWindowTest, OpenDestinationFolderAsksToCreateIt)
{
    QTemporaryDir tmp;
    QList<QUrl> opened;
    platform::setDesktopOpenHandler([&](const QUrl& url) {
        opened << url;
        return true;
    });
    auto tool = openConverter();
    QDialog* d = tool->dialog();
    const QString destination = tmp.path() + "/Out";
    testwidgets::child<QComboBox>(d, "txtToPath")->setEditText(destination);
    click(testwidgets::child<QCheckBox>(d, "chkCreateSubFolder"));
    testwidgets::child<QLineEdit>(d, "txtUndeForlder")->setText("Live");
    auto* link = testwidgets::child<QLabel>(d, "lblOpenDestinationDestinationFolder");

    presenter().messageAnswers = {platform::vbNo, platform::vbYes};
    click(link);
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text, "The folder " + destination + "/Live/ does not exist." +
                                                QString(44, ' ') +
                                                "\r\n\r\nWould you like to create it?");
    EXPECT_EQ(presenter().messages[0].buttons(), platform::vbYesNo);
    EXPECT_EQ(testwidgets::child<QComboBox>(d, "txtToPath")->currentText(), destination + "/");
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_TRUE(opened.isEmpty());

    click(link);
    EXPECT_TRUE(QFileInfo(destination + "/Live").isDir());
    EXPECT_TRUE(ReadTextFile(PathHistoryFile()).startsWith(destination + "/"));
    EXPECT_FALSE(ReadTextFile(PathHistoryFile()).startsWith(destination + "/Live"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), destination + "/Live/");
}

// Each section shows its own tokens at the same place; OK closes the sheet.
TEST_F(ToolWindowTest, HelpSheetShowsTheChosenSection)
{
    QStringList tokens[3];
    QStringList visible;
    QPoint places[3];
    presenter().onModal = [&](QDialog* d) {
        auto* sections = testwidgets::child<QComboBox>(d, "cboSections");
        EXPECT_EQ(d->windowTitle(), "Parameters");
        d->show();
        for (int s : {0, 1, 2}) {
            sections->setCurrentIndex(s);
            QString shown;
            for (const char* frame : {"fraAppNotic", "fraID3Tags", "fraExt"})
                shown += testwidgets::child<QFrame>(d, frame)->isVisible() ? "1" : "0";
            visible << shown;
            QFrame* frame = testwidgets::child<QFrame>(
                d, s == 0 ? "fraAppNotic" : (s == 1 ? "fraID3Tags" : "fraExt"));
            places[s] = frame->pos();
            for (auto* box : frame->findChildren<QLineEdit*>("txtParameter"))
                tokens[s] << box->text();
        }
        click(testwidgets::child<QPushButton>(d, "cmdOk"));
        EXPECT_FALSE(d->isVisible());
        return d->result();
    };
    // The Options dialog's links reach the sheet through this call.
    ShowProgParameters(0);
    EXPECT_EQ(presenter().modalCount, 1);
    EXPECT_EQ(visible, QStringList({"100", "010", "001"}));
    EXPECT_EQ(tokens[0], QStringList({"[PROG_NAME]", "[PROG_VERSION]", "[FILE_RECORDED]",
                                      "[FILE_SIZE]", "[FILE_TIME_LENGTH]", "[FILE_CREATED]"}));
    EXPECT_EQ(tokens[1],
              QStringList({"[PROG_NAME]", "[PROG_VERSION]", "[DATE]", "[TIME]", "[TRACK_NUM]",
                           "[YEAR]", "[SOURCE_NAME]", "[ITEM_NAME]", "[RANGE]"}));
    EXPECT_EQ(tokens[2], QStringList({"[file_name]", "[date]", "[time]", "[123]",
                                      "[source_extension]", "[dest_extension]", "[item_name]"}));
    EXPECT_EQ(places[0], places[1]);
    EXPECT_EQ(places[1], places[2]);

    // The converter's "Parameters" link opens it on the file-name section.
    int section = -1;
    presenter().onModal = [&](QDialog* d) {
        section = testwidgets::child<QComboBox>(d, "cboSections")->currentIndex();
        return 0;
    };
    auto tool = openConverter();
    click(testwidgets::child<QLabel>(tool->dialog(), "lblParameters"));
    EXPECT_EQ(section, 2);
}

} // namespace

namespace {

// A tool opens only once registered, on its own descriptor; registering it again replaces the
// earlier registration.
TEST_F(ToolWindowTest, OnlyARegisteredToolOpensOnItsDescriptor)
{
    EXPECT_EQ(launcher.CreateToolDialog(BatchTool::Joiner, nullptr), nullptr);

    static const ToolDescriptor* seen = nullptr;
    ToolDescriptor joiner = kAudioConverterTool;
    joiner.tool = BatchTool::Joiner;
    joiner.windowName = "frmJoiner";
    joiner.title = "Audio Joiner";
    joiner.create = [](const ToolDescriptor& tool, QWidget* owner) {
        seen = &tool;
        return createToolDialog<frmToolDialog>(tool, owner);
    };
    launcher.Register(joiner);
    auto tool = launcher.CreateToolDialog(BatchTool::Joiner, nullptr);
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(tool->dialog()->objectName(), "frmJoiner");
    EXPECT_EQ(tool->dialog()->windowTitle(), "Audio Joiner");
    EXPECT_EQ(seen->tool, BatchTool::Joiner);
    EXPECT_EQ(launcher.CreateToolDialog(BatchTool::Splitter, nullptr), nullptr);

    joiner.title = "Joiner again";
    launcher.Register(joiner);
    EXPECT_EQ(launcher.CreateToolDialog(BatchTool::Joiner, nullptr)->dialog()->windowTitle(),
              "Joiner again");
}

// A tool's commands are offered in the main window once it registers, and once however often it
// registers.
TEST_F(ToolWindowTest, ARegisteredToolIsOfferedOnce)
{
    static const ToolOffer offers[] = {{.tool = BatchTool::Joiner, .key = "Offer Test"},
                                       {.tool = BatchTool::Joiner, .key = "Offer Test 2"}};
    ToolDescriptor tool = kAudioConverterTool;
    tool.tool = BatchTool::Joiner;
    tool.offers = offers;
    EXPECT_EQ(toolOfferFor("Offer Test"), nullptr);
    for (int registration = 0; registration < 2; ++registration) {
        launcher.Register(tool);
        EXPECT_EQ(toolOfferFor("Offer Test"), &offers[0]);
        EXPECT_EQ(toolOfferFor("Offer Test 2"), &offers[1]);
        const auto published = toolOffers();
        EXPECT_EQ(std::count(published.begin(), published.end(), &offers[0]), 1);
    }
}

} // namespace
