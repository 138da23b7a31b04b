// The tool window's small controls: the "Set as default" links of the destination, the format
// and the pattern, the folder browser, the placeholder help sheet and the splitter's two modes.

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
#include "settings/ProgParameters.h"
#include "settings/Settings.h"
#include "tooldialogs/frmToolDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const QString kMp3 = QStringLiteral("MP3 - MPEG-1 Audio Layer 3 (*.mp3)");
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
    void TearDown() override { presenter().onModal = nullptr; }
    ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }
    std::unique_ptr<ToolDialogLaunch> open(const char* window)
    {
        auto tool = launcher.CreateToolDialog(QLatin1String(window), nullptr);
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
    auto tool = open("frmConverter");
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
    // The stored default is also the choice the next tool starts from.
    Settings::instance().edit([&](SettingsValues& s) {
        s.general.sTargetFormat.clear();
        s.general.sTargetFormatChoice.clear();
        s.general.sFileNameFormat.clear();
    });
}

// A link's icon stands just left of its link, on its line, and is hidden with it: members move and
// hide the shared links.
static void expectBesideItsLink(QDialog* d, const QLabel* icon, const char* link)
{
    const auto* l = testwidgets::child<QLabel>(d, link);
    EXPECT_EQ(icon->isHidden(), l->isHidden()) << link;
    if (l->isHidden())
        return;
    EXPECT_LE(icon->geometry().right(), l->geometry().left()) << link;
    EXPECT_GE(icon->geometry().left(), l->geometry().left() - 24) << link;
    EXPECT_LT(std::abs(icon->geometry().center().y() - l->geometry().center().y()), 4) << link;
}

// Every member's tabs carry their pictures, and the two links of the Settings panel their 16 x 16
// icons, drawn from the program's own pictures.
TEST_F(ToolWindowTest, TabsAndLinkIconsShowTheProgramsPictures)
{
    const struct {
        const char* window;
        const char* firstTab;
        bool parameters; // the "Parameters" link and its icon
    } cases[] = {
        {"frmConverter", "replace2", true}, {"frmDataBurner3", "cd_music", true},
        {"frmCDRipper", "cd_rip", true},    {"frmACMConverter", "replace2", true},
        {"frmJoiner", "colors", false},     {"frmSplitter", "gears", false},
        {"frmCDBurner", "cd_music", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        auto tool = open(c.window);
        QDialog* d = tool->dialog();
        auto* tabs = testwidgets::child<QTabBar>(d, "cTabControl1");
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_TRUE(testpictures::shows(tabs->tabIcon(0), QLatin1String(c.firstTab)));
        EXPECT_TRUE(testpictures::shows(tabs->tabIcon(1), QStringLiteral("events")));
        EXPECT_TRUE(testpictures::shows(tabs->tabIcon(2), QStringLiteral("log")));
        const QList<QLabel*> folderIcon =
            d->findChildren<QLabel*>(QStringLiteral("imgOpenDestFolder"));
        if (d->findChild<QLabel*>(QStringLiteral("lblOpenDestinationDestinationFolder"))) {
            ASSERT_EQ(folderIcon.size(), 1);
            EXPECT_TRUE(
                testpictures::shows(folderIcon.front()->pixmap(), QStringLiteral("folder")));
            EXPECT_EQ(folderIcon.front()->size(), QSize(16, 16));
            expectBesideItsLink(d, folderIcon.front(), "lblOpenDestinationDestinationFolder");
        }
        const QList<QLabel*> parametersIcon = d->findChildren<QLabel*>(QStringLiteral("Image1"));
        ASSERT_EQ(parametersIcon.size(), c.parameters ? 1 : 0);
        if (c.parameters) {
            EXPECT_TRUE(
                testpictures::shows(parametersIcon.front()->pixmap(), QStringLiteral("gears")));
            EXPECT_EQ(parametersIcon.front()->size(), QSize(16, 16));
            expectBesideItsLink(d, parametersIcon.front(), "lblParameters");
        }
    }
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
    auto tool = open("frmConverter");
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
    platform::setDesktopOpenHandler({});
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
    auto tool = open("frmConverter");
    click(testwidgets::child<QLabel>(tool->dialog(), "lblParameters"));
    EXPECT_EQ(section, 2);
}

TEST_F(ToolWindowTest, SplitModesEnableTheirBoxAndRefuseIllegalCharacters)
{
    auto tool = open("frmSplitter");
    QDialog* d = tool->dialog();
    auto* parts = testwidgets::child<QRadioButton>(d, "ptnSplitByParts");
    auto* secs = testwidgets::child<QRadioButton>(d, "ptnSplitBySecs");
    auto* partsBox = testwidgets::child<QLineEdit>(d, "txtSplitParts");
    auto* secsBox = testwidgets::child<QLineEdit>(d, "txtSplitSecs");
    EXPECT_EQ(parts->text(), "Split to" + QString(25, ' ') + "parts");
    EXPECT_EQ(secs->text(), "Split each" + QString(20, ' ') + "seconds");
    EXPECT_TRUE(parts->isChecked());
    EXPECT_EQ(partsBox->text(), "6");
    EXPECT_EQ(secsBox->text(), "10");
    EXPECT_TRUE(partsBox->isEnabled());
    EXPECT_FALSE(secsBox->isEnabled());
    click(parts);
    EXPECT_TRUE(partsBox->isEnabled());
    click(secs);
    EXPECT_FALSE(partsBox->isEnabled());
    EXPECT_TRUE(secsBox->isEnabled());
    QTest::keyClicks(secsBox, ":*a");
    EXPECT_EQ(secsBox->text(), "10a");
    click(parts);
    EXPECT_TRUE(partsBox->isEnabled());
    EXPECT_FALSE(secsBox->isEnabled());
    EXPECT_EQ(secsBox->text(), "10a");
    EXPECT_EQ(testwidgets::child<QLabel>(d, "lblNotAvailable")->isVisible(), true);
}

} // namespace

namespace {

// A tool from a library above the dialogs registers its own dialog; until then the shell says
// the tool is not there yet.
TEST_F(ToolWindowTest, ARegisteredToolOpensItsOwnDialogOnItsShape)
{
    auto shell = open("frmJoiner");
    EXPECT_NE(shell->dialog()->findChild<QLabel*>(QStringLiteral("lblNotAvailable")), nullptr);
    EXPECT_FALSE(frmToolDialog::ShapeFor(QStringLiteral("frmJoiner"))->available);

    const frmToolDialog::Shape* seen = nullptr;
    EXPECT_TRUE(launcher.Register(QStringLiteral("frmJoiner"),
                                  [&seen](const frmToolDialog::Shape& shape, QWidget* owner) {
                                      seen = &shape;
                                      return std::make_unique<frmToolDialog>(shape, owner);
                                  }));
    EXPECT_FALSE(launcher.Register(QStringLiteral("frmNoSuchTool"),
                                   [](const frmToolDialog::Shape& shape, QWidget* owner) {
                                       return std::make_unique<frmToolDialog>(shape, owner);
                                   }));
    auto tool = open("frmJoiner");
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->available);
    EXPECT_EQ(tool->dialog()->findChild<QLabel*>(QStringLiteral("lblNotAvailable")), nullptr);
    EXPECT_STREQ(seen->windowName, "frmJoiner");
    // The shell's own table is left as it was.
    EXPECT_FALSE(frmToolDialog::ShapeFor(QStringLiteral("frmJoiner"))->available);
    EXPECT_EQ(launcher.CreateToolDialog(QStringLiteral("frmNoSuchTool"), nullptr), nullptr);
}

} // namespace
