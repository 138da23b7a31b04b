// The Options dialog's settings: first-start values, what OK writes, Cancel, unreadable values,
// the enable rules, the pages and the lists folder.

#include "ScriptedPresenter.h"
#include "SettingsFixture.h"
#include "Widgets.h"
#include "core/AppModes.h"
#include "core/RunOnStartup.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Folders.h"
#include "platform/VbColor.h"
#include "settings/Settings.h"
#include "settings/frmOptions.h"
#include "tooldialogs/ProgParametersServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace settingstest;
using testwidgets::child;

namespace {

// The list item's exact text, with a space before 's; a stored caption must match it character for
// character, and the spelling without the space is not found.
const QString kApeCaption = QStringLiteral("APE - Monkey 's Audio (*.ape)");

// Unlike the actions fixture, the dialog is built only when a test calls load(), so a test can
// store values first and have the dialog read them.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshStart();
        ScriptedPresenter::instance().reset();
        setMainWindowServices(&main);
        g_bExiting = false;
    }
    void TearDown() override
    {
        setMainWindowServices(nullptr);
        // A test may never load the dialog, so closing is guarded.
        if (dlg) {
            g_bExiting = true;
            dlg->close();
            g_bExiting = false;
        }
        g_frmOptions = nullptr;
        // Undoes any autostart entry the login-box test may have left behind.
        SetRunOnStartup(false);
    }
    // Registers the global before Form_Load, as the dialog expects; a second call replaces and
    // destroys the previous dialog.
    frmOptions* load()
    {
        dlg = std::make_unique<frmOptions>();
        g_frmOptions = dlg.get();
        dlg->Form_Load();
        return dlg.get();
    }
    // The default lists folder; it always ends in '/', which the folder comparisons below depend
    // on.
    QString mainFolder() const { return platform::DataFolder() + QStringLiteral("/Main/"); }

    FakeMainWindow main;
    std::unique_ptr<frmOptions> dlg;
};

// First start against empty sections: only chkCopyID3FromSource is ticked, nothing is chosen in
// the lists, and the enable rules follow the unticked boxes.
TEST_F(OptionsTest, FirstStartAgainstEmptySectionsGivesTheDefaults)
{
    frmOptions* d = load();

    // The comparison is true for exactly one box, so every other checkbox must be unticked.
    for (QCheckBox* c : d->findChildren<QCheckBox*>())
        EXPECT_EQ(c->isChecked(), c == child<QCheckBox>(d, "chkCopyID3FromSource"))
            << c->objectName().toStdString();
    EXPECT_TRUE(appSettings().tags.bCopyID3FromSource);
    for (bool v :
         {appSettings().general.bSelectTheLastItem, appSettings().general.bAutoFreeDB,
          appSettings().general.bSaveLogWhenExit, appSettings().general.bDisplayMSGWhenExit,
          appSettings().general.bDisplayMSGWhenErase, appSettings().general.bGoToNextItem,
          appSettings().general.bDisplayPlayer, appSettings().general.bClearOnExit,
          appSettings().general.bDisplayAudioGraph, appSettings().general.bMenuXPStyle,
          appSettings().general.bDisplayGridHotTrack, appSettings().general.bDisplayTitle,
          appSettings().general.bDisplayGridLine, appSettings().general.bDisplayLiveUpdateWindow,
          appSettings().general.bAutoUpdate, appSettings().events.bOpenDestFolder,
          appSettings().events.bTurnOffComputer, appSettings().events.bPlaySound,
          appSettings().events.bNoticeApp})
        EXPECT_FALSE(v);
    EXPECT_EQ(appSettings().general.lAppColor, 0);
    EXPECT_EQ(appSettings().general.lTextColor, 0);
    EXPECT_EQ(d->picColorValue(), 0);
    EXPECT_EQ(child<QFrame>(d, "picTitle")->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(child<QLabel>(d, "lblTitle")->palette().color(QPalette::WindowText),
              QColor(Qt::black));

    // The default lists folder: created and put at the top of the history, not stored.
    EXPECT_EQ(appSettings().general.sListsFolder, mainFolder());
    EXPECT_TRUE(QDir(mainFolder()).exists());
    ASSERT_FALSE(pathHistory().isEmpty());
    EXPECT_EQ(pathHistory().first(), mainFolder());
    EXPECT_EQ(child<QComboBox>(d, "txtToPath")->currentText(), mainFolder());
    EXPECT_EQ(onDisk(QStringLiteral("General"), QStringLiteral("txtToPath")),
              QStringLiteral("<missing>"));

    const QString sound = platform::ResourceFolder() + QStringLiteral("/sound/notify.wav");
    EXPECT_EQ(appSettings().events.sPlayAtEnd, sound);
    EXPECT_EQ(d->PlayAtEndTag(), sound);
    EXPECT_EQ(child<QPlainTextEdit>(d, "txtPlayAtEnd")->toPlainText(),
              QStringLiteral("notify.wav"));
    EXPECT_EQ(child<QPlainTextEdit>(d, "txtPlayAtEnd")->toolTip(), sound);

    // Six formats are offered, but index -1 means none is chosen and the stored default stays
    // empty.
    EXPECT_EQ(child<QComboBox>(d, "cboTargetFormat")->count(), 6);
    EXPECT_EQ(child<QComboBox>(d, "cboTargetFormat")->currentIndex(), -1);
    EXPECT_EQ(appSettings().general.sTargetFormat, QString());
    EXPECT_EQ(child<QComboBox>(d, "cboFileName")->count(), 6);
    EXPECT_EQ(child<QComboBox>(d, "cboFileName")->itemText(0),
              QStringLiteral("[file_name].[dest_extension]"));
    EXPECT_EQ(child<QComboBox>(d, "cboFileName")->currentIndex(), -1);
    EXPECT_EQ(appSettings().general.sFileNameFormat, QString());
    EXPECT_EQ(appSettings().general.lAudioDevice, -1);
    for (const QString* t : {&appSettings().events.sAppNotice, &appSettings().tags.sTagArtist,
                             &appSettings().tags.sTagSong, &appSettings().tags.sTagAlbum,
                             &appSettings().tags.sTagTrack, &appSettings().tags.sTagGenre,
                             &appSettings().tags.sTagYear, &appSettings().tags.sTagComment})
        EXPECT_TRUE(t->isEmpty());

    // Enable rules at the end of the load, and the first page.
    EXPECT_FALSE(child<QPlainTextEdit>(d, "txtPlayAtEnd")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, "cmdAddSound")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, "cmdTestSound")->isEnabled());
    EXPECT_FALSE(child<QPlainTextEdit>(d, "txtAppNotice")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, "cmdTestApp")->isEnabled());
    EXPECT_TRUE(child<QLabel>(d, "lblNoticParameters")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(d, "txtTagArtist")->isEnabled());
    EXPECT_FALSE(child<QLabel>(d, "lblTagComment")->isEnabled());
    EXPECT_TRUE(child<QLabel>(d, "lblID3TagParameters")->isEnabled());
    EXPECT_FALSE(child<QFrame>(d, "froGeneral")->isHidden());
    EXPECT_EQ(child<QLabel>(d, "lblTitle")->text(), QStringLiteral("General"));
    EXPECT_TRUE(child<QCheckBox>(d, "chkAutoFreeDB")->isHidden());
    EXPECT_TRUE(child<QCheckBox>(d, "chkAutoUpdate")->isHidden());
    EXPECT_TRUE(child<QCheckBox>(d, "chkDisplayLiveUpdateWindow")->isHidden());
    EXPECT_TRUE(child<QComboBox>(d, "cboDevices")->isHidden());
    EXPECT_TRUE(child<QCheckBox>(d, "chkDontSaveSilenceFile")->isHidden());
}

// OK writes booleans as "1" or "0" and lists as the caption of the chosen item. Multi-line texts
// get CR LF line breaks, and single-line texts keep their surrounding spaces.
TEST_F(OptionsTest, OkWritesTheExactStoredTexts)
{
    frmOptions* d = load();
    child<QCheckBox>(d, "chkDisplayTitle")->setChecked(true);
    child<QCheckBox>(d, "chkDisplayGridLine")->setChecked(true);
    child<QCheckBox>(d, "chkAutoFreeDB")->setChecked(true);
    child<QCheckBox>(d, "chkDisplayMSGWhenExit")->setChecked(true);
    child<QCheckBox>(d, "chkPlaySound")->setChecked(true);
    child<QCheckBox>(d, "chkCopyID3FromSource")->setChecked(false);
    // Index 5 of the format list is the APE caption and index 2 of the pattern list is the
    // "_[123]" pattern, as the stored texts below show.
    child<QComboBox>(d, "cboTargetFormat")->setCurrentIndex(5);
    child<QComboBox>(d, "cboFileName")->setCurrentIndex(2);
    child<QPlainTextEdit>(d, "txtAppNotice")
        ->setPlainText(QStringLiteral("/bin/echo [FILE_RECORDED]\nsecond line"));
    child<QLineEdit>(d, "txtTagArtist")->setText(QStringLiteral("  Artist [artist]  "));
    child<QPlainTextEdit>(d, "txtTagComment")->setPlainText(QStringLiteral("one\ntwo"));

    child<QPushButton>(d, "cmdOK")->click();

    const QString G = QStringLiteral("General");
    EXPECT_EQ(onDisk(G, QStringLiteral("chkDisplayTitle")), QStringLiteral("1"));
    EXPECT_EQ(onDisk(G, QStringLiteral("chkDisplayGridLine")), QStringLiteral("1"));
    EXPECT_EQ(onDisk(G, QStringLiteral("chkDisplayPlayer")), QStringLiteral("0"));
    EXPECT_EQ(onDisk(G, QStringLiteral("chkAutoFreeDB")), QStringLiteral("1"));
    EXPECT_EQ(onDisk(G, QStringLiteral("chkDisplayMSGWhenExit")), QStringLiteral("1"));
    EXPECT_EQ(onDisk(G, QStringLiteral("chkAutoUpdate")), QStringLiteral("0"));
    EXPECT_EQ(onDisk(G, QStringLiteral("picColor")), QStringLiteral("0"));
    // With no device chosen the hidden device list stores -1.
    EXPECT_EQ(onDisk(G, QStringLiteral("cboDevices")), QStringLiteral("-1"));
    EXPECT_EQ(onDisk(G, QStringLiteral("cboTargetFormat")), kApeCaption);
    EXPECT_EQ(onDisk(G, QStringLiteral("cboFileName")),
              QStringLiteral("[file_name]_[123].[dest_extension]"));
    EXPECT_EQ(onDisk(G, QStringLiteral("txtToPath")), mainFolder());
    const QString E = QStringLiteral("Events");
    EXPECT_EQ(onDisk(E, QStringLiteral("chkPlaySound")), QStringLiteral("1"));
    EXPECT_EQ(onDisk(E, QStringLiteral("txtPlayAtEnd")),
              platform::ResourceFolder() + QStringLiteral("/sound/notify.wav"));
    EXPECT_EQ(onDisk(E, QStringLiteral("txtAppNotice")),
              QStringLiteral("/bin/echo [FILE_RECORDED]\r\nsecond line"));
    const QString T = QStringLiteral("ID3 Tags");
    EXPECT_EQ(onDisk(T, QStringLiteral("chkCopyID3FromSource")), QStringLiteral("0"));
    EXPECT_EQ(onDisk(T, QStringLiteral("txtTagArtist")), QStringLiteral("  Artist [artist]  "));
    EXPECT_EQ(onDisk(T, QStringLiteral("txtTagComment")), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(onDisk(T, QStringLiteral("txtTagSong")), QString());
    // Nothing goes into "Display" from OK.
    EXPECT_EQ(onDisk(QStringLiteral("Display"), QStringLiteral("picColor")),
              QStringLiteral("<missing>"));

    // Reloaded, applied to the main window, and only hidden.
    EXPECT_TRUE(appSettings().general.bDisplayTitle);
    EXPECT_TRUE(appSettings().general.bDisplayMSGWhenExit);
    EXPECT_FALSE(appSettings().tags.bCopyID3FromSource);
    EXPECT_EQ(appSettings().general.sTargetFormat, kApeCaption);
    EXPECT_EQ(appSettings().tags.sTagArtist, QStringLiteral("  Artist [artist]  "));
    EXPECT_EQ(appSettings().events.sAppNotice,
              QStringLiteral("/bin/echo [FILE_RECORDED]\r\nsecond line"));
    // The main window receives exactly these two calls, in this order.
    EXPECT_EQ(main.calls, QStringList({QStringLiteral("Form_Resize"), QStringLiteral("grid 0 1")}));
    EXPECT_TRUE(d->isHidden());
    // The global still points at the dialog, so OK hid it without destroying it.
    EXPECT_EQ(g_frmOptions, d);
}

// Reading the settings before the dialog exists must not stop a later OK from putting the edits in
// force.
TEST_F(OptionsTest, OkAfterStartUpReadTheSettingsAppliesTheEdits)
{
    // Start-up reads the settings without the dialog; the dialog loaded later shows them, and
    // its OK puts the edits in force at once, not only in the store.
    LoadOptionsSettings();
    ASSERT_FALSE(appSettings().general.bDisplayTitle);
    frmOptions* d = load();
    EXPECT_FALSE(child<QCheckBox>(d, "chkDisplayTitle")->isChecked());
    child<QCheckBox>(d, "chkDisplayTitle")->setChecked(true);
    child<QLineEdit>(d, "txtTagArtist")->setText(QStringLiteral("Artist"));
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(onDisk(QStringLiteral("General"), QStringLiteral("chkDisplayTitle")),
              QStringLiteral("1"));
    EXPECT_TRUE(appSettings().general.bDisplayTitle);
    EXPECT_EQ(appSettings().tags.sTagArtist, QStringLiteral("Artist"));
    EXPECT_TRUE(child<QCheckBox>(d, "chkDisplayTitle")->isChecked());
}

// Each stored text is parsed on load. "1", with or without spaces, ticks a box; any other text is
// refused and leaves the box as designed. OK then writes the normalised "1" or "0".
TEST_F(OptionsTest, StoredValuesComeBackAndRefusedOnesLeaveTheDesignState)
{
    // A box's stored text, its state after the first load and what the next OK writes.
    const struct {
        const char* section;
        const char* name;
        // Points into the program-wide settings, so the loop can check that they follow the box.
        const bool* value;
        const char* text;
        bool ticked;
        const char* afterOk;
    } boxes[] = {
        {"General", "chkGoToNextItem", &appSettings().general.bGoToNextItem, "1", true, "1"},
        {"General", "chkMenuXPStyle", &appSettings().general.bMenuXPStyle, " 1 ", true, "1"},
        {"General", "chkDisplayTitle", &appSettings().general.bDisplayTitle, "x", false, "0"},
        {"General", "chkClearOnExit", &appSettings().general.bClearOnExit, "2", false, "0"},
        // Refused rather than missing: the design state (unticked), not the empty-value default.
        {"ID3 Tags", "chkCopyID3FromSource", &appSettings().tags.bCopyID3FromSource, "yes", false,
         "0"},
    };
    for (const auto& b : boxes)
        store(QString::fromLatin1(b.section), QString::fromLatin1(b.name),
              QString::fromLatin1(b.text));
    const QString G = QStringLiteral("General");
    // 255 has only the low byte set, so the title becomes pure red; "red" is not a number and is
    // refused.
    store(G, QStringLiteral("picColor"), QStringLiteral("255"));
    store(G, QStringLiteral("picTextColor"), QStringLiteral("red"));
    // A device number of 7 is not taken; the device value comes back as -1 and OK writes -1.
    store(G, QStringLiteral("cboDevices"), QStringLiteral("7"));
    store(G, QStringLiteral("cboTargetFormat"), QStringLiteral("OGG - Ogg Media Format (*.ogg)"));
    store(QStringLiteral("Events"), QStringLiteral("txtPlayAtEnd"),
          QStringLiteral("/some/where/bell.wav"));

    frmOptions* d = load();
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(d->findChild<QCheckBox*>(QString::fromLatin1(b.name))->isChecked(), b.ticked);
        EXPECT_EQ(*b.value, b.ticked);
    }
    EXPECT_EQ(appSettings().general.lAppColor, 255);
    EXPECT_EQ(child<QFrame>(d, "picTitle")->palette().color(QPalette::Window), QColor(255, 0, 0));
    // The text colour box keeps its design colour, the button face, and the title text follows.
    const int32_t face = QColorToVbColor(d->palette().color(QPalette::Button));
    EXPECT_NE(face, 0);
    EXPECT_EQ(appSettings().general.lTextColor, face);
    EXPECT_EQ(d->picTextColorValue(), face);
    EXPECT_EQ(appSettings().general.lAudioDevice, -1);
    // The OGG caption matches list item 4.
    EXPECT_EQ(child<QComboBox>(d, "cboTargetFormat")->currentIndex(), 4);
    EXPECT_EQ(appSettings().general.sTargetFormat,
              QStringLiteral("OGG - Ogg Media Format (*.ogg)"));
    EXPECT_EQ(appSettings().events.sPlayAtEnd, QStringLiteral("/some/where/bell.wav"));
    EXPECT_EQ(child<QPlainTextEdit>(d, "txtPlayAtEnd")->toPlainText(), QStringLiteral("bell.wav"));

    // The next OK stores valid texts in their place.
    child<QPushButton>(d, "cmdOK")->click();
    for (const auto& b : boxes)
        EXPECT_EQ(onDisk(QString::fromLatin1(b.section), QString::fromLatin1(b.name)),
                  QString::fromLatin1(b.afterOk))
            << b.name;
    EXPECT_EQ(onDisk(G, QStringLiteral("picColor")), QStringLiteral("255"));
    EXPECT_EQ(onDisk(G, QStringLiteral("picTextColor")), QString::number(face));
    EXPECT_EQ(onDisk(G, QStringLiteral("cboDevices")), QStringLiteral("-1"));
}

// On Cancel the store is reread: where a stored text is refused, the box keeps what the user last
// set and the program-wide value takes that state; a readable text overrides the edit.
TEST_F(OptionsTest, CancelLeavesARefusedStoredValueAsTheUserLastHadIt)
{
    const QString G = QStringLiteral("General");
    store(G, QStringLiteral("chkDisplayTitle"), QStringLiteral("x"));
    store(G, QStringLiteral("chkGoToNextItem"), QStringLiteral("1"));
    store(G, QStringLiteral("picColor"), QStringLiteral("red"));
    store(QStringLiteral("ID3 Tags"), QStringLiteral("chkCopyID3FromSource"),
          QStringLiteral("yes"));
    frmOptions* d = load();
    EXPECT_FALSE(child<QCheckBox>(d, "chkCopyID3FromSource")->isChecked());
    // The refused "yes" leaves copying unticked, so the tag fields start enabled.
    EXPECT_TRUE(child<QLineEdit>(d, "txtTagYear")->isEnabled());

    d->show();
    child<QCheckBox>(d, "chkDisplayTitle")->setChecked(true);
    child<QCheckBox>(d, "chkGoToNextItem")->setChecked(false);
    child<QCheckBox>(d, "chkCopyID3FromSource")->setChecked(true);
    ScriptedPresenter::instance().colorAnswers.push_back(QColor(0x12, 0x34, 0x56));
    d->cTreeView1_NodeClick(d->NodeByKey(QStringLiteral("View")));
    QTest::mouseClick(child<QFrame>(d, "picColor"), Qt::LeftButton);
    child<QPushButton>(d, "cmdCancel")->click();

    // Refused texts leave the user's state, and the program-wide values take it up.
    EXPECT_TRUE(child<QCheckBox>(d, "chkDisplayTitle")->isChecked());
    EXPECT_TRUE(appSettings().general.bDisplayTitle);
    EXPECT_TRUE(child<QCheckBox>(d, "chkCopyID3FromSource")->isChecked());
    EXPECT_TRUE(appSettings().tags.bCopyID3FromSource);
    // Copying is now ticked, so the tag fields are disabled again.
    EXPECT_FALSE(child<QLineEdit>(d, "txtTagYear")->isEnabled());
    // The refused colour text keeps the chosen 0x12, 0x34, 0x56 in its low-red byte order.
    EXPECT_EQ(d->picColorValue(), 0x563412);
    EXPECT_EQ(appSettings().general.lAppColor, 0x563412);
    // A readable stored text still wins over the edit.
    EXPECT_TRUE(child<QCheckBox>(d, "chkGoToNextItem")->isChecked());
    EXPECT_TRUE(appSettings().general.bGoToNextItem);
}

// Stored captions that no item matches leave the lists unchosen (-1) and the program-wide value
// empty, and OK then writes the empty text.
TEST_F(OptionsTest, CaptionsTheListsDoNotHoldAndEmptyOnesLeaveTheListAsItIs)
{
    store(QStringLiteral("General"), QStringLiteral("cboTargetFormat"),
          QStringLiteral("APE - Monkey's Audio (*.ape)"));
    store(QStringLiteral("General"), QStringLiteral("cboFileName"), QStringLiteral("nope"));
    frmOptions* d = load();
    EXPECT_EQ(child<QComboBox>(d, "cboTargetFormat")->currentIndex(), -1);
    EXPECT_EQ(appSettings().general.sTargetFormat, QString());
    EXPECT_EQ(child<QComboBox>(d, "cboFileName")->currentIndex(), -1);
    // Nothing chosen is stored as the empty text.
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(onDisk(QStringLiteral("General"), QStringLiteral("cboTargetFormat")), QString());
    EXPECT_EQ(onDisk(QStringLiteral("General"), QStringLiteral("cboFileName")), QString());

    // A stored empty caption leaves an unsaved choice and the program-wide value alone.
    store(QStringLiteral("General"), QStringLiteral("cboTargetFormat"), QString());
    // The program-wide value and the list's choice are set directly, so that a later GetOptions
    // with an empty stored caption can be seen to leave both.
    Settings::instance().edit([&](SettingsValues& s) { s.general.sTargetFormat = kApeCaption; });
    child<QComboBox>(d, "cboTargetFormat")->setCurrentIndex(2);
    d->GetOptions();
    EXPECT_EQ(child<QComboBox>(d, "cboTargetFormat")->currentIndex(), 2);
    EXPECT_EQ(appSettings().general.sTargetFormat, kApeCaption);
}

// Cancel rereads the stored values, resets unsaved edits and recomputes the enable rules from the
// restored boxes. It writes nothing and hides the dialog.
TEST_F(OptionsTest, CancelRestoresTheStoredValuesAndTheirEnableRules)
{
    store(QStringLiteral("Events"), QStringLiteral("chkPlaySound"), QStringLiteral("1"));
    frmOptions* d = load();
    EXPECT_TRUE(child<QPushButton>(d, "cmdTestSound")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(d, "txtTagYear")->isEnabled());

    child<QCheckBox>(d, "chkCopyID3FromSource")->setChecked(false);
    // Unticking copying enables the tag fields and their labels at once.
    EXPECT_TRUE(child<QLineEdit>(d, "txtTagYear")->isEnabled());
    EXPECT_TRUE(child<QLabel>(d, "lblTagGenre")->isEnabled());
    child<QCheckBox>(d, "chkPlaySound")->setChecked(false);
    EXPECT_FALSE(child<QPushButton>(d, "cmdAddSound")->isEnabled());
    child<QCheckBox>(d, "chkNoticeApp")->setChecked(true);
    EXPECT_TRUE(child<QPlainTextEdit>(d, "txtAppNotice")->isEnabled());
    child<QLineEdit>(d, "txtTagAlbum")->setText(QStringLiteral("unsaved"));
    child<QComboBox>(d, "cboTargetFormat")->setCurrentIndex(1);

    child<QPushButton>(d, "cmdCancel")->click();
    EXPECT_TRUE(child<QCheckBox>(d, "chkCopyID3FromSource")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(d, "txtTagYear")->isEnabled());
    EXPECT_FALSE(child<QLabel>(d, "lblTagGenre")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(d, "chkPlaySound")->isChecked());
    EXPECT_TRUE(child<QPushButton>(d, "cmdAddSound")->isEnabled());
    EXPECT_FALSE(child<QPlainTextEdit>(d, "txtAppNotice")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, "cmdTestApp")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(d, "txtTagAlbum")->text(), QString());
    EXPECT_TRUE(d->isHidden());
    EXPECT_EQ(onDisk(QStringLiteral("ID3 Tags"), QStringLiteral("txtTagAlbum")),
              QStringLiteral("<missing>"));
    // No stored default format: Cancel keeps the list's (unsaved) choice.
    EXPECT_EQ(child<QComboBox>(d, "cboTargetFormat")->currentIndex(), 1);
}

TEST_F(OptionsTest, AStoredSoundPathWithoutAFileNameGivesTheDefaultSound)
{
    // A stored path ending in '/' has no file name, so the default sound is used.
    store(QStringLiteral("Events"), QStringLiteral("txtPlayAtEnd"),
          QStringLiteral("/some/folder/"));
    load();
    EXPECT_EQ(appSettings().events.sPlayAtEnd,
              platform::ResourceFolder() + QStringLiteral("/sound/notify.wav"));
}

// Each help link opens the sheet at its own section: Events gives 0, ID3 Tags 1 and General 2. The
// dialog stays visible afterwards.
TEST_F(OptionsTest, TheParametersLinksOpenTheHelpSheetOnTheirSections)
{
    QList<int> sections;
    setProgParametersSheet([&](int section) { sections << section; });
    frmOptions* d = load();
    d->show();
    const struct {
        const char* page;
        QLabel* link;
    } links[] = {{"Events", child<QLabel>(d, "lblNoticParameters")},
                 {"ID3 Tags", child<QLabel>(d, "lblID3TagParameters")},
                 {"General", child<QLabel>(d, "lblParameters")}};
    for (const auto& l : links) {
        // The page is selected first so its link is on the page that is shown when clicked.
        d->cTreeView1_NodeClick(d->NodeByKey(QString::fromLatin1(l.page)));
        QTest::mouseClick(l.link, Qt::LeftButton);
    }
    // The callback is removed before the captured list goes out of scope.
    setProgParametersSheet({});
    EXPECT_EQ(sections, QList<int>({0, 1, 2}));
    EXPECT_TRUE(d->isVisible());
}

// The box is shown only when g_lShowAudioCDRipper is 1, but it keeps the same position, loads the
// stored "1" and is written by OK either way.
TEST_F(OptionsTest, TheCdDatabaseBoxIsShownOnlyWithTheRipperYetAlwaysLoadedAndStored)
{
    store(QStringLiteral("General"), QStringLiteral("chkAutoFreeDB"), QStringLiteral("1"));
    const int32_t offered = g_lShowAudioCDRipper;
    for (int32_t ripper : {0, 1}) {
        g_lShowAudioCDRipper = ripper;
        frmOptions* d = load();
        EXPECT_EQ(child<QCheckBox>(d, "chkAutoFreeDB")->isHidden(), ripper != 1);
        EXPECT_EQ(child<QCheckBox>(d, "chkAutoFreeDB")->pos(), QPoint(16, 232));
        EXPECT_TRUE(appSettings().general.bAutoFreeDB);
        child<QCheckBox>(d, "chkAutoFreeDB")->setChecked(ripper == 1);
        child<QPushButton>(d, "cmdOK")->click();
        EXPECT_EQ(onDisk(QStringLiteral("General"), QStringLiteral("chkAutoFreeDB")),
                  QString::number(ripper));
        // The store is reset to "1" so the next loop pass loads the same value.
        store(QStringLiteral("General"), QStringLiteral("chkAutoFreeDB"), QStringLiteral("1"));
        // The exiting flag makes close really close before load replaces the dialog.
        g_bExiting = true;
        d->close();
        g_bExiting = false;
    }
    // Restores the global so later tests see its original value.
    g_lShowAudioCDRipper = offered;
}

TEST_F(OptionsTest, ThePatternsFileReplacesTheBuiltInPatterns)
{
    QFile f(platform::DataFolder() + QStringLiteral("/FileNameFormats.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The lines are CR LF separated and the empty one is skipped, giving two patterns that replace
    // the built-in six.
    f.write("a\r\n\r\nb\r\n");
    f.close();
    store(QStringLiteral("General"), QStringLiteral("cboFileName"), QStringLiteral("b"));
    frmOptions* d = load();
    ASSERT_EQ(child<QComboBox>(d, "cboFileName")->count(), 2);
    EXPECT_EQ(child<QComboBox>(d, "cboFileName")->itemText(0), QStringLiteral("a"));
    EXPECT_EQ(child<QComboBox>(d, "cboFileName")->itemText(1), QStringLiteral("b"));
    EXPECT_EQ(appSettings().general.sFileNameFormat, QStringLiteral("b"));
}

// NodeByKey matches keys exactly, including case; showing a page hides the other four and sets the
// title, which for the tags page is "Default ID3 Tags".
TEST_F(OptionsTest, PagesFollowTheTreeByKeyClickAndKeyboard)
{
    frmOptions* d = load();
    const struct {
        const char* key;
        QFrame* page;
        const char* title;
    } pages[] = {{"General", child<QFrame>(d, "froGeneral"), "General"},
                 {"Events", child<QFrame>(d, "froEvents"), "Events"},
                 {"View", child<QFrame>(d, "froView"), "View"},
                 {"ID3 Tags", child<QFrame>(d, "froTags"), "Default ID3 Tags"},
                 {"Advanced", child<QFrame>(d, "froAdvanced"), "Advanced"}};
    for (const auto& p : pages) {
        QTreeWidgetItem* node = d->NodeByKey(QString::fromLatin1(p.key));
        ASSERT_NE(node, nullptr);
        // Selected as well as clicked, so the tree's current item can be checked against the node.
        node->setSelected(true);
        d->cTreeView1_NodeClick(node);
        for (QFrame* other : {child<QFrame>(d, "froGeneral"), child<QFrame>(d, "froEvents"),
                              child<QFrame>(d, "froView"), child<QFrame>(d, "froTags"),
                              child<QFrame>(d, "froAdvanced")})
            EXPECT_EQ(other->isHidden(), other != p.page) << p.key;
        EXPECT_EQ(child<QLabel>(d, "lblTitle")->text(), QString::fromLatin1(p.title));
        EXPECT_EQ(child<QTreeWidget>(d, "cTreeView1")->currentItem(), node);
    }
    EXPECT_EQ(d->NodeByKey(QStringLiteral("id3 tags")), nullptr);

    d->show();
    d->cTreeView1_NodeClick(d->NodeByKey(QStringLiteral("General")));
    child<QTreeWidget>(d, "cTreeView1")->setFocus();
    // Down from General selects the next node, and the page follows the keyboard just as it
    // follows a click.
    QTest::keyClick(child<QTreeWidget>(d, "cTreeView1"), Qt::Key_Down);
    EXPECT_FALSE(child<QFrame>(d, "froEvents")->isHidden());
    EXPECT_EQ(child<QLabel>(d, "lblTitle")->text(), QStringLiteral("Events"));

    // This link jumps straight to the Advanced page.
    QTest::mouseClick(child<QLabel>(d, "lblMoreAdvancedOptions"), Qt::LeftButton);
    EXPECT_FALSE(child<QFrame>(d, "froAdvanced")->isHidden());
    EXPECT_EQ(child<QLabel>(d, "lblTitle")->text(), QStringLiteral("Advanced"));
}

// Outside exit, close is refused (it returns false) and the dialog only hides, keeping unsaved
// edits and storing nothing. Escape does the same.
TEST_F(OptionsTest, TheCloseBoxOnlyHidesAndKeepsTheEdits)
{
    frmOptions* d = load();
    d->show();
    child<QCheckBox>(d, "chkDisplayPlayer")->setChecked(true);
    EXPECT_FALSE(d->close());
    EXPECT_TRUE(d->isHidden());
    EXPECT_TRUE(child<QCheckBox>(d, "chkDisplayPlayer")->isChecked());
    EXPECT_FALSE(appSettings().general.bDisplayPlayer);
    EXPECT_EQ(onDisk(QStringLiteral("General"), QStringLiteral("chkDisplayPlayer")),
              QStringLiteral("<missing>"));
    d->show();
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_TRUE(d->isHidden());
    EXPECT_TRUE(child<QCheckBox>(d, "chkDisplayPlayer")->isChecked());

    // While the program exits, a shown dialog really closes.
    d->show();
    g_bExiting = true;
    EXPECT_TRUE(d->close());
    g_bExiting = false;
    EXPECT_TRUE(d->isHidden());
}

// One lists-folder edit: text builds the typed folder from the current one, and rebuilds is how
// many times OK must rebuild the tree.
struct FolderCase {
    const char* name;
    QString (*text)(const QString& current);
    int rebuilds;
};

// Any textual change, even only in letter case, makes OK rebuild the tree (setTree then
// ShowFirstList) with the new folder; an unchanged folder does not.
TEST_F(OptionsTest, OkRebuildsTheTreeOnlyWhenTheListsFolderChanges)
{
    const QString other = platform::DataFolder() + QStringLiteral("/Other/");
    QDir().mkpath(other);
    const FolderCase cases[] = {
        {"unchanged", [](const QString& c) { return c; }, 0},
        {"letter case",
         [](const QString& c) { return c.left(c.size() - 5) + QStringLiteral("MAIN/"); }, 1},
        {"another folder",
         [](const QString&) { return platform::DataFolder() + QStringLiteral("/Other/"); }, 1},
    };
    frmOptions* d = load();
    for (const FolderCase& c : cases) {
        const QString before = appSettings().general.sListsFolder;
        // Cleared at the start of each case, so the resetting OK at the end of the previous case
        // is not counted.
        main.calls.clear();
        child<QComboBox>(d, "txtToPath")->setEditText(c.text(before));
        child<QPushButton>(d, "cmdOK")->click();
        EXPECT_EQ(main.calls.count(QStringLiteral("setTree")), c.rebuilds) << c.name;
        if (c.rebuilds) {
            EXPECT_EQ(main.calls.mid(0, 2),
                      QStringList({QStringLiteral("setTree"), QStringLiteral("ShowFirstList")}))
                << c.name;
            EXPECT_EQ(main.folderAtSetTree, c.text(before)) << c.name;
        }
        EXPECT_EQ(appSettings().general.sListsFolder, c.text(before)) << c.name;
        // Go back to the default folder for the next case.
        child<QComboBox>(d, "txtToPath")->setEditText(mainFolder());
        child<QPushButton>(d, "cmdOK")->click();
    }
}

// A lists folder typed without its closing "/", or from the home folder with "~", is the folder
// the user means: every list path is the folder and a name.
TEST_F(OptionsTest, ATypedListsFolderEndsInASlashAndTildeIsHome)
{
    frmOptions* d = load();
    // A trailing '/' is added, and a leading "~" becomes the home folder; "~" alone becomes the
    // home folder with '/'.
    const struct {
        QString typed;
        QString folder;
    } cases[] = {
        {QDir::homePath() + "/Music", QDir::homePath() + "/Music/"},
        {"~/Music", QDir::homePath() + "/Music/"},
        {"~", QDir::homePath() + "/"},
    };
    for (const auto& c : cases) {
        main.calls.clear();
        child<QComboBox>(d, "txtToPath")->setEditText(c.typed);
        child<QPushButton>(d, "cmdOK")->click();
        EXPECT_EQ(main.folderAtSetTree, c.folder) << c.typed.toStdString();
        EXPECT_EQ(appSettings().general.sListsFolder, c.folder) << c.typed.toStdString();
        child<QComboBox>(d, "txtToPath")->setEditText(mainFolder());
        child<QPushButton>(d, "cmdOK")->click();
    }
}

// Changes made in other windows move the lists at once without touching the unsaved tick. A choice
// in the format list updates the choice value at once, while the stored default waits for OK.
TEST_F(OptionsTest, ListsFollowOtherWindowsAndUnsavedEditsStay)
{
    frmOptions* d = load();
    auto* title = child<QCheckBox>(d, "chkDisplayTitle");
    auto* formats = child<QComboBox>(d, "cboTargetFormat");
    auto* patterns = child<QComboBox>(d, "cboFileName");
    title->setChecked(true);
    const QString storedDefault = appSettings().general.sTargetFormat;

    // A tool's "Set as default" and the target format dialog's OK move the lists.
    const QString pattern = QStringLiteral("[123].[dest_extension]");
    // Storing a pattern from outside selects it in the pattern list.
    Settings::instance().storeFileNameFormat(ProductKeyRoot(), pattern);
    EXPECT_EQ(patterns->currentText(), pattern);
    Settings::instance().edit(
        [](SettingsValues& v) { v.general.sTargetFormatChoice = kApeCaption; });
    EXPECT_EQ(formats->currentText(), kApeCaption);
    EXPECT_TRUE(title->isChecked());
    EXPECT_FALSE(appSettings().general.bDisplayTitle);

    // The list's own choice is what tools start from; it is stored only by OK.
    formats->setCurrentIndex(2);
    EXPECT_EQ(appSettings().general.sTargetFormatChoice, formats->itemText(2));
    EXPECT_EQ(appSettings().general.sTargetFormat, storedDefault);
    EXPECT_EQ(onDisk(QStringLiteral("General"), QStringLiteral("cboTargetFormat")),
              QStringLiteral("<missing>"));
}

// An emptied folder text makes OK use the default folder, recreated before setTree is called. Only
// the empty text is stored.
TEST_F(OptionsTest, AnEmptiedListsFolderGetsTheDefaultBeforeTheTreeIsRebuilt)
{
    const QString other = platform::DataFolder() + QStringLiteral("/Other/");
    QDir().mkpath(other);
    store(QStringLiteral("General"), QStringLiteral("txtToPath"), other);
    frmOptions* d = load();
    ASSERT_EQ(appSettings().general.sListsFolder, other);
    // The default folder is removed so the test can see OK recreate it.
    QDir(mainFolder()).removeRecursively();

    child<QComboBox>(d, "txtToPath")->setEditText(QString());
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(main.calls.count(QStringLiteral("setTree")), 1);
    EXPECT_EQ(main.folderAtSetTree, mainFolder());
    EXPECT_TRUE(main.folderExistedAtSetTree);
    EXPECT_EQ(appSettings().general.sListsFolder, mainFolder());
    EXPECT_EQ(child<QComboBox>(d, "txtToPath")->currentText(), mainFolder());
    // The empty text is what is stored; the default is applied at each load.
    EXPECT_EQ(onDisk(QStringLiteral("General"), QStringLiteral("txtToPath")), QString());
    EXPECT_EQ(pathHistory().first(), mainFolder());
}

// Ticking the box and pressing OK writes an autostart entry whose command contains " -st";
// unticking and OK removes the entry.
TEST_F(OptionsTest, OkMirrorsTheStartWithLoginBox)
{
    frmOptions* d = load();
    EXPECT_FALSE(child<QCheckBox>(d, "chkRunWhenWinStarts")->isChecked());
    child<QCheckBox>(d, "chkRunWhenWinStarts")->setChecked(true);
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_TRUE(IsRunOnStartup());
    QFile entry(AutostartEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains(" -st"));
    entry.close();
    EXPECT_TRUE(child<QCheckBox>(d, "chkRunWhenWinStarts")->isChecked());
    child<QCheckBox>(d, "chkRunWhenWinStarts")->setChecked(false);
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_FALSE(IsRunOnStartup());
    EXPECT_FALSE(QFile::exists(AutostartEntryPath()));
    EXPECT_FALSE(child<QCheckBox>(d, "chkRunWhenWinStarts")->isChecked());
}

// Each page is selected and rendered offscreen while the catcher collects every warning, which it
// reports if any occur.
TEST_F(OptionsTest, EveryPageRendersOffscreenWithoutWarnings)
{
    WarningCatcher catcher;
    frmOptions* d = load();
    for (const char* key : {"General", "Events", "View", "ID3 Tags", "Advanced"}) {
        d->cTreeView1_NodeClick(d->NodeByKey(QString::fromLatin1(key)));
        renderOffscreen(d);
    }
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join('\n').toStdString();
}

} // namespace
