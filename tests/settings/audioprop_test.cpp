// The target format dialog: first-start values, what OK writes, the tabs, the codec lists and
// the recommendation for a source file.

#include "ScriptedPresenter.h"
#include "SettingsFixture.h"
#include "Widgets.h"
#include "components/audio/AudioCatalog.h"
#include "core/AppModes.h"
#include "settings/FormatRecords.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace settingstest;
using testwidgets::child;

namespace {

// Copies a combo box's item texts in order so a whole list can be compared in one EXPECT_EQ; an
// empty box gives an empty list.
QStringList entries(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// Each test starts from a fresh store and an empty presenter script. The fixture owns the dialogs
// it loads through dlg and options, and also puts them in the globals g_frmAudioProp and
// g_frmOptions, through which the two dialogs reach each other in the tests below.
class AudioPropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // New XDG folders and a new template hive for each test, so every section starts with its
        // keys present and empty, and no test sees another's writes.
        freshStart();
        ScriptedPresenter::instance().reset();
        // While g_bExiting is false, closing the dialog only hides it (see TheCloseBoxOnlyHides);
        // TearDown sets it when the dialogs must really close.
        g_bExiting = false;
    }
    void TearDown() override
    {
        // Set so close() really closes the dialogs instead of hiding them; cleared again right
        // after, so the next test starts with closing meaning hiding.
        g_bExiting = true;
        if (dlg)
            dlg->close();
        if (options)
            options->close();
        g_bExiting = false;
        // The globals are nulled here because the unique_ptrs free the dialogs only when the
        // fixture is destroyed, after TearDown; no later code may find a pointer to a freed
        // dialog.
        g_frmAudioProp = nullptr;
        g_frmOptions = nullptr;
    }
    // Registers the dialog in g_frmAudioProp, then runs Form_Load; as the tests below check,
    // loading also fills appSettings().formats from the stored texts.
    frmAudioProp* load()
    {
        dlg = std::make_unique<frmAudioProp>();
        g_frmAudioProp = dlg.get();
        dlg->Form_Load();
        return dlg.get();
    }
    // Same order for the Options dialog: register in g_frmOptions, then Form_Load.
    frmOptions* loadOptions()
    {
        options = std::make_unique<frmOptions>();
        g_frmOptions = options.get();
        options->Form_Load();
        return options.get();
    }
    // Owned here so TearDown can close it; EditLoadsTheDialogWhenItIsNotLoaded hands over a dialog
    // that frmOptions created by calling reset.
    std::unique_ptr<frmAudioProp> dlg;
    std::unique_ptr<frmOptions> options;
};

// Every key exists with no value, so each format value must settle to its missing-value result;
// later tests treat these numbers (128 kbps MP3, 44100 Hz WAV, quality 5) as the defaults.
TEST_F(AudioPropTest, FirstStartAgainstEmptySectionsGivesTheMissingValueResults)
{
    frmAudioProp* d = load();
    // WAV: stereo, the dialog's own default, so that stereo sources stay stereo.
    EXPECT_EQ(appSettings().formats.lWavSampleRate, 44100);
    EXPECT_EQ(appSettings().formats.lWavBitsPerSample, 16);
    EXPECT_EQ(appSettings().formats.lWavChannelsIndex, kWavStereo);
    // kWavStereo is a channel position; the record adds one to it, so this position gives 2
    // channels (see WavChannelsArePositionPlusOne...).
    const WavFormatSettings wav = WavFormatFromSettings();
    EXPECT_EQ(wav.iChannels, 2);
    // ACM: PCM with its first format.
    EXPECT_EQ(appSettings().formats.sAcmFormatTag, QStringLiteral("PCM"));
    ASSERT_GT(child<QComboBox>(d, "cboFormats")->count(), 0);
    // The stored ACM format name is whatever text the first PCM entry has, not a fixed string.
    EXPECT_EQ(appSettings().formats.sAcmFormatName, child<QComboBox>(d, "cboFormats")->itemText(0));
    // The format list holds exactly the catalog's PCM formats, no more and no fewer.
    EXPECT_EQ(entries(child<QComboBox>(d, "cboFormats")).size(),
              int(AudioCatalog::findAcmFormatTag(QStringLiteral("PCM"))->formats.size()));
    // MP3: every box unticked, so constant bitrate.
    EXPECT_EQ(appSettings().formats.lMp3Bitrate, 128);
    EXPECT_EQ(appSettings().formats.lMp3Quality, 5);
    EXPECT_EQ(appSettings().formats.lMp3SampleRate, 44100);
    EXPECT_EQ(appSettings().formats.lMp3ModeIndex, STEREO_MODE);
    // All seven MP3 flags start at 0; the program stores a ticked flag as -1, as the later tests
    // show.
    for (int16_t b : {appSettings().formats.bMp3ErrorProtection, appSettings().formats.bMp3Original,
                      appSettings().formats.bMp3Copyright, appSettings().formats.bMp3StrictIso,
                      appSettings().formats.bMp3VbrTag,
                      appSettings().formats.bMp3VbrForceMinBitrate, appSettings().formats.bMp3Abr})
        EXPECT_EQ(b, 0);
    EXPECT_EQ(appSettings().formats.lMp3VbrQuality, 5);
    EXPECT_EQ(appSettings().formats.lMp3VbrMinBitrateIndex, 9);
    EXPECT_EQ(appSettings().formats.lMp3VbrMaxBitrateIndex, 11);
    EXPECT_EQ(appSettings().formats.lMp3AbrBitrate, 96);
    // With the VBR tag and ABR flags both 0, the record's mode is vmOff: constant bitrate.
    EXPECT_EQ(Mp3FormatFromSettings().lVbrMode, vmOff);
    // The VBR box shows ticked even though no value is behind it; OK writes nothing for chkMP3VBR
    // (see OkWritesTheExactStoredTexts).
    EXPECT_TRUE(child<QCheckBox>(d, "chkMP3VBR")->isChecked());
    EXPECT_EQ(child<QLabel>(d, "lblMP3Advanced")->text(), QStringLiteral("Advanced..."));
    EXPECT_TRUE(child<QFrame>(d, "picMP3Advanced")->isHidden());
    // WMA, OGG, APE.
    EXPECT_EQ(appSettings().formats.lWmaCodecIndex, 0);
    EXPECT_EQ(appSettings().formats.lWmaFormatIndex, 0);
    // Neither OGG option button is checked on screen, yet the record's mode is obQuality, because
    // only the bitrate option selects nominal mode (see OggModeIsDecidedByTheBitrateOptionAlone).
    EXPECT_FALSE(child<QRadioButton>(d, "ptnQualityOGG")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(d, "optOggBit")->isChecked());
    EXPECT_EQ(appSettings().formats.lOggQuality, 0);
    EXPECT_EQ(child<QLabel>(d, "lblSensitivityVal")->text(), QStringLiteral("0"));
    const OggFormatSettings ogg = OggFormatFromSettings();
    EXPECT_EQ(ogg.lBitrateMode, obQuality);
    EXPECT_EQ(ogg.lQuality, 0);
    EXPECT_EQ(appSettings().formats.lOggNominalBitrate, 32);
    EXPECT_EQ(appSettings().formats.lApeLevel, aclFast);
    // Tabs and the first panel.
    ASSERT_EQ(child<QTabBar>(d, "cTabControl1")->count(), 6);
    EXPECT_FALSE(child<QFrame>(d, "froToWAV")->isHidden());
}

// Changes controls on every tab, then checks the exact texts OK writes to the hive, the records
// built from the new values, the Options dialog's list, and a second dialog that loads them back.
TEST_F(AudioPropTest, OkWritesTheExactStoredTexts)
{
    // The Options dialog is loaded first so that OK has a target format list to move; otherwise
    // g_frmOptions is null.
    loadOptions();
    frmAudioProp* d = load();
    // These positions are stored as texts: sample rate position 3 as "8000", channel position 1 as
    // "1", bit depth position 0 as "8".
    child<QComboBox>(d, "cboSamplesWAV")->setCurrentIndex(3);
    child<QComboBox>(d, "cboChannelsWAV")->setCurrentIndex(1);
    child<QComboBox>(d, "cboBitrateWAV")->setCurrentIndex(0);
    // MP3 bitrate position 0 is stored as "8 " with a trailing space, quality position 9 as "9 ",
    // and mode position 5 becomes FORCE_JOINT_STEREO_MODE in the record.
    child<QComboBox>(d, "cboMP3Bitrate")->setCurrentIndex(0);
    child<QComboBox>(d, "cboMP3Quality")->setCurrentIndex(9);
    child<QComboBox>(d, "cboMP3Mode")->setCurrentIndex(5);
    child<QCheckBox>(d, "chkMP3Original")->setChecked(true);
    // ABR and the VBR tag are both ticked; the record must then choose vmAbr and still carry the
    // tag.
    child<QCheckBox>(d, "chkMP3ABR")->setChecked(true);
    child<QCheckBox>(d, "chkMP3VBRTag")->setChecked(true);
    // VBR bitrate positions are stored as the texts shown, 18 as "320" and 0 as "8 ", while the
    // record keeps the positions 18 and 0.
    child<QComboBox>(d, "cboMP3MinBitrate")->setCurrentIndex(18);
    child<QComboBox>(d, "cboMP3MaxBitrate")->setCurrentIndex(0);
    // One click switches to the advanced view, which OK stores as the link's caption "Simple...".
    QTest::mouseClick(child<QLabel>(d, "lblMP3Advanced"), Qt::LeftButton);
    child<QRadioButton>(d, "optOggBit")->setChecked(true);
    child<QSlider>(d, "sldOGG")->setValue(77);
    // Nominal bitrate position 8 is stored as "196".
    child<QComboBox>(d, "cboOggBitNom")->setCurrentIndex(8);
    child<QComboBox>(d, "cboAPELevel")->setCurrentIndex(4);
    // The dialog is left on the WMA tab; OK moves the Options dialog's list to that tab's
    // position, 3.
    d->SelectTab(QStringLiteral("WMA"));

    child<QPushButton>(d, "cmdOK")->click();

    const QString W = QStringLiteral("Formats\\WAV");
    EXPECT_EQ(onDisk(W, QStringLiteral("cboSamplesWAV")), QStringLiteral("8000"));
    EXPECT_EQ(onDisk(W, QStringLiteral("cboBitrateWAV")), QStringLiteral("8"));
    EXPECT_EQ(onDisk(W, QStringLiteral("cboChannelsWAV")), QStringLiteral("1"));
    const QString A = QStringLiteral("Formats\\ACM");
    EXPECT_EQ(onDisk(A, QStringLiteral("cboTags")), QStringLiteral("PCM"));
    EXPECT_EQ(onDisk(A, QStringLiteral("cboFormats")),
              child<QComboBox>(d, "cboFormats")->itemText(0));
    const QString M = QStringLiteral("Formats\\MP3");
    // The trailing space is part of the combo text and is written as is; the comparison is exact.
    EXPECT_EQ(onDisk(M, QStringLiteral("cboMP3Bitrate")), QStringLiteral("8 "));
    EXPECT_EQ(onDisk(M, QStringLiteral("cboMP3Quality")), QStringLiteral("9 "));
    EXPECT_EQ(onDisk(M, QStringLiteral("cboMP3Samplerate")), QStringLiteral("44100"));
    EXPECT_EQ(onDisk(M, QStringLiteral("cboMP3Mode")), QStringLiteral("5"));
    EXPECT_EQ(onDisk(M, QStringLiteral("chkMP3Original")), QStringLiteral("1"));
    EXPECT_EQ(onDisk(M, QStringLiteral("chkMP3Copyright")), QStringLiteral("0"));
    EXPECT_EQ(onDisk(M, QStringLiteral("chkMP3ErrorProtect")), QStringLiteral("0"));
    EXPECT_EQ(onDisk(M, QStringLiteral("chkMP3ABR")), QStringLiteral("1"));
    EXPECT_EQ(onDisk(M, QStringLiteral("chkMP3VBRTag")), QStringLiteral("1"));
    EXPECT_EQ(onDisk(M, QStringLiteral("cboMP3VBRQuality")), QStringLiteral("5 "));
    EXPECT_EQ(onDisk(M, QStringLiteral("cboMP3MinBitrate")), QStringLiteral("320"));
    EXPECT_EQ(onDisk(M, QStringLiteral("cboMP3MaxBitrate")), QStringLiteral("8 "));
    EXPECT_EQ(onDisk(M, QStringLiteral("cboMP3ABRBitrate")), QStringLiteral("96"));
    EXPECT_EQ(onDisk(M, QStringLiteral("lblMP3Advanced")), QStringLiteral("Simple..."));
    // No value exists for the VBR box in the hive, before or after OK.
    EXPECT_EQ(onDisk(M, QStringLiteral("chkMP3VBR")), QStringLiteral("<missing>"));
    const QString O = QStringLiteral("Formats\\OGG");
    // The OGG option buttons are stored as "True"/"False", unlike the MP3 boxes, which use
    // "1"/"0".
    EXPECT_EQ(onDisk(O, QStringLiteral("ptnQualityOGG")), QStringLiteral("False"));
    EXPECT_EQ(onDisk(O, QStringLiteral("optOggBit")), QStringLiteral("True"));
    EXPECT_EQ(onDisk(O, QStringLiteral("sldOGG")), QStringLiteral("77"));
    EXPECT_EQ(onDisk(O, QStringLiteral("cboOggBitNom")), QStringLiteral("196"));
    // The WMA codec was not changed, so its first position, 0, is stored.
    EXPECT_EQ(onDisk(QStringLiteral("Formats\\WMA"), QStringLiteral("cboWMACodecs")),
              QStringLiteral("0"));
    EXPECT_EQ(onDisk(QStringLiteral("Formats\\APE"), QStringLiteral("cboAPELevel")),
              QStringLiteral("4"));

    // Reloaded into the program-wide values: the records follow.
    const Mp3FormatSettings mp3 = Mp3FormatFromSettings();
    // ABR ticked outweighs the VBR tag: the mode is vmAbr, while bWriteVbrTag still carries the
    // tag as -1.
    EXPECT_EQ(mp3.lBitrate, 8);
    EXPECT_EQ(mp3.lEncodeQuality, 9);
    EXPECT_EQ(mp3.lChannelMode, FORCE_JOINT_STEREO_MODE);
    EXPECT_EQ(mp3.lVbrMode, vmAbr);
    EXPECT_EQ(mp3.bWriteVbrTag, -1);
    EXPECT_EQ(mp3.lVbrMinBitrateIndex, 18);
    EXPECT_EQ(mp3.lVbrMaxBitrateIndex, 0);
    const OggFormatSettings ogg = OggFormatFromSettings();
    // optOggBit is chosen, so the mode is obNominal with 196 kbps and the quality is reported as
    // 0, although the slider holds 77.
    EXPECT_EQ(ogg.lBitrateMode, obNominal);
    EXPECT_EQ(ogg.lNominalBitrate, 196);
    EXPECT_EQ(ogg.lQuality, 0);
    // Channel position 1 was stored as "1" and gives 2 channels.
    EXPECT_EQ(WavFormatFromSettings().iChannels, 2);
    // The Options dialog's list moved to the selected tab; its stored value did not.
    EXPECT_EQ(child<QComboBox>(options.get(), "cboTargetFormat")->currentIndex(), 3);
    EXPECT_EQ(onDisk(QStringLiteral("General"), QStringLiteral("cboTargetFormat")),
              QStringLiteral("<missing>"));
    // OK hides the dialog; it stays alive and registered.
    EXPECT_TRUE(d->isHidden());

    // A new process reads it all back, the advanced view included.
    std::unique_ptr<frmAudioProp> again = std::make_unique<frmAudioProp>();
    again->Form_Load();
    // The second dialog must restore the advanced view, the OGG option, the slider with its label,
    // and the channel position from the stored texts alone.
    EXPECT_EQ(child<QLabel>(again.get(), "lblMP3Advanced")->text(), QStringLiteral("Simple..."));
    EXPECT_FALSE(child<QFrame>(again.get(), "picMP3Advanced")->isHidden());
    EXPECT_TRUE(child<QRadioButton>(again.get(), "optOggBit")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(again.get(), "ptnQualityOGG")->isChecked());
    EXPECT_EQ(child<QSlider>(again.get(), "sldOGG")->value(), 77);
    EXPECT_EQ(child<QLabel>(again.get(), "lblSensitivityVal")->text(), QStringLiteral("77"));
    EXPECT_EQ(child<QComboBox>(again.get(), "cboChannelsWAV")->currentIndex(), 1);
    // This dialog is not owned by the fixture, so it is closed for real here before it is freed.
    g_bExiting = true;
    again->close();
    g_bExiting = false;
}

// Each case stores a text that loading refuses or reads in its own way, checks the program-wide
// value after loading, and checks the text OK then writes.
TEST_F(AudioPropTest, RefusedValuesLeaveTheLoadDefaultsAndOkStoresValidOnes)
{
    // A stored text, the program-wide value it gives at the first load and what OK writes.
    const struct {
        const char* section;
        const char* name;
        const char* text;
        // value reads the field under test; expected is what it holds after loading; afterOk is
        // the text that OK writes for it.
        int (*value)();
        int expected;
        const char* afterOk;
    } cases[] = {
        {"Formats\\WAV", "cboSamplesWAV", "96000",
         [] { return int(appSettings().formats.lWavSampleRate); }, 44100, "44100"},
        {"Formats\\WAV", "cboChannelsWAV", "9",
         [] { return int(appSettings().formats.lWavChannelsIndex); }, 1, "1"},
        {"Formats\\MP3", "cboMP3Mode", "two",
         [] { return int(appSettings().formats.lMp3ModeIndex); }, 0, "0"},
        {"Formats\\MP3", "chkMP3ABR", "q", [] { return int(appSettings().formats.bMp3Abr); }, 0,
         "0"},
        {"Formats\\MP3", "chkMP3Original", "yes",
         [] { return int(appSettings().formats.bMp3Original); }, -1, "1"},
        {"Formats\\MP3", "chkMP3Copyright", "3",
         [] { return int(appSettings().formats.bMp3Copyright); }, -1, "1"},
        {"Formats\\OGG", "ptnQualityOGG", "maybe",
         [] { return int(appSettings().formats.bOggQualityOption); }, -1, "True"},
        {"Formats\\OGG", "sldOGG", "250", [] { return int(appSettings().formats.lOggQuality); }, 50,
         "50"},
        {"Formats\\APE", "cboAPELevel", " 3 ", [] { return int(appSettings().formats.lApeLevel); },
         3, "3"},
    };
    // Examples: the WAV rate "96000" is refused and 44100 stays; channels "9" gives position 1;
    // mode "two" gives 0; "q" for ABR counts as unticked, but "yes" and "3" count as ticked (-1)
    // and come back as "1"; "maybe" ticks the OGG quality option; "250" ends at 50; " 3 " is read
    // as 3.
    for (const auto& c : cases)
        store(QString::fromLatin1(c.section), QString::fromLatin1(c.name),
              QString::fromLatin1(c.text));
    // A caption that is neither "Advanced..." nor "Simple..." is stored as well.
    store(QStringLiteral("Formats\\MP3"), QStringLiteral("lblMP3Advanced"), QStringLiteral("huh"));
    frmAudioProp* d = load();
    for (const auto& c : cases)
        EXPECT_EQ(c.value(), c.expected) << c.name;
    // The OGG quality of 250 was loaded as 50, and the label and the OGG record both show 50.
    EXPECT_EQ(child<QLabel>(d, "lblSensitivityVal")->text(), QStringLiteral("50"));
    EXPECT_EQ(OggFormatFromSettings().lQuality, 50);
    // Any stored view caption is shown; only "Advanced..." hides the advanced panel, and the link
    // then toggles nothing.
    EXPECT_EQ(child<QLabel>(d, "lblMP3Advanced")->text(), QStringLiteral("huh"));
    EXPECT_FALSE(child<QFrame>(d, "picMP3Advanced")->isHidden());
    d->lblMP3Advanced_Click();
    EXPECT_EQ(child<QLabel>(d, "lblMP3Advanced")->text(), QStringLiteral("huh"));

    // OK writes the values in use back in the dialog's own texts, so every refused text is
    // replaced on disk, while the odd caption is kept word for word.
    child<QPushButton>(d, "cmdOK")->click();
    for (const auto& c : cases)
        EXPECT_EQ(onDisk(QString::fromLatin1(c.section), QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.afterOk))
            << c.name;
    EXPECT_EQ(onDisk(QStringLiteral("Formats\\MP3"), QStringLiteral("lblMP3Advanced")),
              QStringLiteral("huh"));
}

// Each position of the Options dialog's target format list must open the audio dialog on the
// matching tab, with only that tab's panel visible and the matching title and description.
TEST_F(AudioPropTest, EachFormatsCaptionOpensItsTab)
{
    frmOptions* o = loadOptions();
    frmAudioProp* d = load();
    const struct {
        int position;
        const char* key;
        // The frame that must be the only visible one while this tab is shown.
        QFrame* panel;
        const char* title;
        const char* description;
    } tabs[] = {
        {0, "WAV", child<QFrame>(d, "froToWAV"), "WAV -", "Waveform audio format"},
        {1, "ACM", child<QFrame>(d, "froToACM"), "WAV(ACM) -",
         "Waveform audio format with ACM codec"},
        {2, "MP3", child<QFrame>(d, "froToMP3"), "MP3 -", "MPEG-1 Audio Layer 3"},
        {3, "WMA", child<QFrame>(d, "froToWMA"), "WMA -", "Windows Media Audio"},
        {4, "OGG", child<QFrame>(d, "froToOGG"), "OGG -", "Ogg Media format"},
        {5, "APE", child<QFrame>(d, "froToAPE"), "APE -", "Monkey\u2019s Audio file format"},
    };
    for (const auto& t : tabs) {
        child<QComboBox>(o, "cboTargetFormat")->setCurrentIndex(t.position);
        bool checked = false;
        // The scripted presenter calls onModal with the dialog it is asked to show. The checks run
        // while the dialog is shown; then OK is clicked and Accepted returned, so the edit
        // button's call can finish.
        ScriptedPresenter::instance().onModal = [&](QDialog* shown) {
            EXPECT_EQ(shown, d);
            EXPECT_EQ(child<QTabBar>(d, "cTabControl1")
                          ->tabData(child<QTabBar>(d, "cTabControl1")->currentIndex())
                          .toString(),
                      QString::fromLatin1(t.key));
            for (QFrame* p : {child<QFrame>(d, "froToWAV"), child<QFrame>(d, "froToACM"),
                              child<QFrame>(d, "froToMP3"), child<QFrame>(d, "froToWMA"),
                              child<QFrame>(d, "froToOGG"), child<QFrame>(d, "froToAPE")})
                EXPECT_EQ(p->isHidden(), p != t.panel) << t.key;
            EXPECT_EQ(child<QLabel>(d, "lblTitle")->text(), QString::fromLatin1(t.title));
            EXPECT_EQ(child<QLabel>(d, "lblFormatDesc")->text(), QString::fromUtf8(t.description));
            // The description must start at or to the right of the title's right edge, so the two
            // labels never overlap.
            EXPECT_GE(child<QLabel>(d, "lblFormatDesc")->x(),
                      child<QLabel>(d, "lblTitle")->x() + child<QLabel>(d, "lblTitle")->width());
            checked = true;
            child<QPushButton>(d, "cmdOK")->click();
            return int(QDialog::Accepted);
        };
        child<QPushButton>(o, "cmdEditTargetFormat")->click();
        // checked shows that the hook ran for this tab; OK leaves the list on the same position,
        // because the tab shown matches it.
        EXPECT_TRUE(checked) << t.key;
        EXPECT_EQ(child<QComboBox>(o, "cboTargetFormat")->currentIndex(), t.position);
    }

    // No default format chosen: the dialog opens on the tab it showed last.
    child<QComboBox>(o, "cboTargetFormat")->setCurrentIndex(-1);
    ScriptedPresenter::instance().onModal = [&](QDialog*) {
        EXPECT_EQ(child<QLabel>(d, "lblTitle")->text(), QStringLiteral("APE -"));
        return int(QDialog::Rejected);
    };
    child<QPushButton>(o, "cmdEditTargetFormat")->click();
}

// With g_frmAudioProp null, the edit button must create, load and register the audio dialog itself
// before showing it.
TEST_F(AudioPropTest, EditLoadsTheDialogWhenItIsNotLoaded)
{
    frmOptions* o = loadOptions();
    ASSERT_EQ(g_frmAudioProp, nullptr);
    child<QComboBox>(o, "cboTargetFormat")->setCurrentIndex(4);
    QDialog* shown = nullptr;
    ScriptedPresenter::instance().onModal = [&](QDialog* d) {
        shown = d;
        return int(QDialog::Rejected);
    };
    child<QPushButton>(o, "cmdEditTargetFormat")->click();
    // The dialog that frmOptions created is handed to the fixture, so TearDown closes it and the
    // unique_ptr frees it.
    dlg.reset(g_frmAudioProp);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(shown, dlg.get());
    // Position 4 of the target list opens the OGG tab.
    EXPECT_EQ(child<QLabel>(dlg.get(), "lblTitle")->text(), QStringLiteral("OGG -"));
    // Loaded means the stored settings are in the program-wide values.
    EXPECT_EQ(appSettings().formats.lMp3Bitrate, 128);
}

// cmdExit hides the dialog and changes neither the program-wide value nor the hive; the edited
// combo still shows 192, and a later OK stores it.
TEST_F(AudioPropTest, ExitKeepsTheEditsOnScreenAndStoresNothing)
{
    frmAudioProp* d = load();
    d->show();
    child<QComboBox>(d, "cboMP3Bitrate")->setCurrentIndex(15);
    child<QPushButton>(d, "cmdExit")->click();
    EXPECT_TRUE(d->isHidden());
    EXPECT_EQ(appSettings().formats.lMp3Bitrate, 128);
    EXPECT_EQ(onDisk(QStringLiteral("Formats\\MP3"), QStringLiteral("cboMP3Bitrate")),
              QStringLiteral("<missing>"));
    // Bitrate position 15 is the text "192".
    EXPECT_EQ(child<QComboBox>(d, "cboMP3Bitrate")->currentText(), QStringLiteral("192"));
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(appSettings().formats.lMp3Bitrate, 192);
    EXPECT_EQ(onDisk(QStringLiteral("Formats\\MP3"), QStringLiteral("cboMP3Bitrate")),
              QStringLiteral("192"));
}

// Choosing an ACM tag refills the format list from the catalog and selects its first entry;
// choosing a WMA codec does the same for that codec's formats.
TEST_F(AudioPropTest, ChoosingATagOrACodecRefillsItsFormats)
{
    frmAudioProp* d = load();
    const int ima = child<QComboBox>(d, "cboTags")->findText(QStringLiteral("IMA ADPCM"));
    ASSERT_GE(ima, 0);
    child<QComboBox>(d, "cboTags")->setCurrentIndex(ima);
    QStringList expected;
    for (const AcmFormat& f : AudioCatalog::findAcmFormatTag(QStringLiteral("IMA ADPCM"))->formats)
        expected << f.sName;
    EXPECT_EQ(entries(child<QComboBox>(d, "cboFormats")), expected);
    EXPECT_EQ(child<QComboBox>(d, "cboFormats")->currentIndex(), 0);

    const auto& codecs = AudioCatalog::wmaCodecs();
    ASSERT_FALSE(codecs.empty());
    EXPECT_EQ(child<QComboBox>(d, "cboWMACodecs")->count(), int(codecs.size()));
    // The last codec is chosen so that the count check compares against codecs.back().
    child<QComboBox>(d, "cboWMACodecs")->setCurrentIndex(int(codecs.size()) - 1);
    EXPECT_EQ(child<QComboBox>(d, "cboWMAFormat")->count(), int(codecs.back().formats.size()));
    EXPECT_EQ(child<QComboBox>(d, "cboWMAFormat")->currentIndex(), 0);

    // Stored tag and format come back, the tag first.
    child<QComboBox>(d, "cboFormats")->setCurrentIndex(3);
    const QString format = child<QComboBox>(d, "cboFormats")->currentText();
    child<QPushButton>(d, "cmdOK")->click();
    std::unique_ptr<frmAudioProp> again = std::make_unique<frmAudioProp>();
    again->Form_Load();
    EXPECT_EQ(appSettings().formats.sAcmFormatTag, QStringLiteral("IMA ADPCM"));
    EXPECT_EQ(appSettings().formats.sAcmFormatName, format);
    // This second dialog is not owned by the fixture, so it is closed for real.
    g_bExiting = true;
    again->close();
    g_bExiting = false;
}

// Emptying the codec list also empties its format list; OK then stores -1 for both, yet the WMA
// record keeps the indexes loaded earlier.
TEST_F(AudioPropTest, EmptyCodecListsKeepTheirPreviousIndexes)
{
    const auto& codecs = AudioCatalog::wmaCodecs();
    // Stored index 1 for both codec and format is valid only if there are at least two codecs and
    // the second has at least two formats.
    ASSERT_GE(codecs.size(), 2u);
    ASSERT_GE(codecs[1].formats.size(), 2u);
    const QString W = QStringLiteral("Formats\\WMA");
    store(W, QStringLiteral("cboWMACodecs"), QStringLiteral("1"));
    store(W, QStringLiteral("cboWMAFormat"), QStringLiteral("1"));
    frmAudioProp* d = load();
    EXPECT_EQ(appSettings().formats.lWmaCodecIndex, 1);
    EXPECT_EQ(appSettings().formats.lWmaFormatIndex, 1);

    // No codec to choose: OK stores "nothing chosen", and the reload keeps the indexes.
    child<QComboBox>(d, "cboWMACodecs")->clear();
    // Clearing the codec combo must also clear the format combo.
    ASSERT_EQ(child<QComboBox>(d, "cboWMAFormat")->count(), 0);
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(onDisk(W, QStringLiteral("cboWMACodecs")), QStringLiteral("-1"));
    EXPECT_EQ(onDisk(W, QStringLiteral("cboWMAFormat")), QStringLiteral("-1"));
    const WmaFormatSettings wma = WmaFormatFromSettings();
    EXPECT_EQ(wma.lCodecIndex, 1);
    // The -1 written to the hive does not reach the WMA record.
    EXPECT_EQ(wma.lFormatIndex, 1);
}

// Needs ffmpeg with libmp3lame on the PATH: it makes a one-second 440 Hz, 48 kHz stereo MP3 in a
// temporary folder, and any nonzero exit code fails the test.
TEST_F(AudioPropTest, TheRecommendationListsTheTagsASourceConvertsTo)
{
    QTemporaryDir dir;
    const QString mp3 = dir.filePath(QStringLiteral("tone.mp3"));
    const int rc = QProcess::execute(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:sample_rate=48000:duration=1"), QStringLiteral("-ac"),
         QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), mp3});
    ASSERT_EQ(rc, 0);

    frmAudioProp* d = load();
    ScriptedPresenter& p = ScriptedPresenter::instance();

    // Cancelled: both lists empty, the box stays ticked.
    p.fileAnswers.push_back(platform::FileDialogAnswer{});
    child<QCheckBox>(d, "chkBestAccordToSource")->setChecked(true);
    EXPECT_EQ(child<QComboBox>(d, "cboTags")->count(), 0);
    EXPECT_EQ(child<QComboBox>(d, "cboFormats")->count(), 0);
    EXPECT_TRUE(child<QCheckBox>(d, "chkBestAccordToSource")->isChecked());
    // One tick asks for exactly one file, with a title for an MP3 source.
    ASSERT_EQ(p.fileRequests.size(), 1);
    EXPECT_EQ(p.fileRequests[0].title, QStringLiteral("Open MP3 audio file"));

    // Unticked: every tag again, the first chosen with its first format.
    child<QCheckBox>(d, "chkBestAccordToSource")->setChecked(false);
    // Unticking refills the full tag list from the catalog.
    EXPECT_EQ(child<QComboBox>(d, "cboTags")->count(), int(AudioCatalog::acmFormatTags().size()));
    EXPECT_EQ(child<QComboBox>(d, "cboTags")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>(d, "cboFormats")->currentIndex(), 0);

    // A 48 kHz stereo file: only the tags that take 48 kHz stereo.
    platform::FileDialogAnswer answer;
    answer.cancelled = false;
    answer.files = QStringList{mp3};
    p.fileAnswers.push_back(answer);
    child<QCheckBox>(d, "chkBestAccordToSource")->setChecked(true);
    const QStringList tags = entries(child<QComboBox>(d, "cboTags"));
    // The tag list must equal the catalog's answer for 48000 Hz and 2 channels; PCM is in it and
    // IMA ADPCM is not.
    EXPECT_EQ(tags, AudioCatalog::acmTagsForSource(48000, 2));
    EXPECT_TRUE(tags.contains(QStringLiteral("PCM")));
    EXPECT_FALSE(tags.contains(QStringLiteral("IMA ADPCM")));
    EXPECT_EQ(child<QComboBox>(d, "cboTags")->currentIndex(), 0);
    EXPECT_GT(child<QComboBox>(d, "cboFormats")->count(), 0);
    EXPECT_EQ(child<QComboBox>(d, "cboFormats")->currentIndex(), 0);

    // A file that is no audio: both lists empty.
    const QString junk = dir.filePath(QStringLiteral("junk.mp3"));
    // 4096 bytes of 'z' make a file with an MP3 name but no audio in it.
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'z'));
    f.close();
    // Unticked first: setting an already ticked box to ticked again emits no toggle, so no file
    // would be asked for.
    child<QCheckBox>(d, "chkBestAccordToSource")->setChecked(false);
    answer.files = QStringList{junk};
    p.fileAnswers.push_back(answer);
    child<QCheckBox>(d, "chkBestAccordToSource")->setChecked(true);
    EXPECT_EQ(child<QComboBox>(d, "cboTags")->count(), 0);
    EXPECT_EQ(child<QComboBox>(d, "cboFormats")->count(), 0);
}

// Checks that the view link toggles both ways, that a real mouse click on a tab switches panels,
// that the slider updates its label, and that the OGG option buttons behave as one exclusive
// group.
TEST_F(AudioPropTest, TheViewLinkTheSliderAndTheOptionGroup)
{
    frmAudioProp* d = load();
    d->show();
    d->SelectTab(QStringLiteral("MP3"));
    d->cTabControl1_TabClick(0);
    QTest::mouseClick(child<QLabel>(d, "lblMP3Advanced"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(d, "lblMP3Advanced")->text(), QStringLiteral("Simple..."));
    EXPECT_FALSE(child<QFrame>(d, "picMP3Advanced")->isHidden());
    QTest::mouseClick(child<QLabel>(d, "lblMP3Advanced"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(d, "lblMP3Advanced")->text(), QStringLiteral("Advanced..."));
    EXPECT_TRUE(child<QFrame>(d, "picMP3Advanced")->isHidden());

    // A tab picked by the user shows its panel.
    const QRect oggTab =
        child<QTabBar>(d, "cTabControl1")->tabRect(d->TabIndex(QStringLiteral("OGG")));
    QTest::mouseClick(child<QTabBar>(d, "cTabControl1"), Qt::LeftButton, {}, oggTab.center());
    EXPECT_FALSE(child<QFrame>(d, "froToOGG")->isHidden());
    EXPECT_TRUE(child<QFrame>(d, "froToMP3")->isHidden());
    EXPECT_EQ(child<QLabel>(d, "lblTitle")->text(), QStringLiteral("OGG -"));
    child<QSlider>(d, "sldOGG")->setValue(42);
    EXPECT_EQ(child<QLabel>(d, "lblSensitivityVal")->text(), QStringLiteral("42"));
    QTest::mouseClick(child<QRadioButton>(d, "optOggBit"), Qt::LeftButton);
    EXPECT_TRUE(child<QRadioButton>(d, "optOggBit")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(d, "ptnQualityOGG")->isChecked());
    // Clicking the checked button again leaves it checked; only clicking the other button unchecks
    // it.
    QTest::mouseClick(child<QRadioButton>(d, "optOggBit"), Qt::LeftButton);
    EXPECT_TRUE(child<QRadioButton>(d, "optOggBit")->isChecked());
    QTest::mouseClick(child<QRadioButton>(d, "ptnQualityOGG"), Qt::LeftButton);
    EXPECT_TRUE(child<QRadioButton>(d, "ptnQualityOGG")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(d, "optOggBit")->isChecked());
}

// While g_bExiting is false, close() returns false and only hides the dialog, and Escape hides it
// as well; with g_bExiting set, close() succeeds.
TEST_F(AudioPropTest, TheCloseBoxOnlyHides)
{
    frmAudioProp* d = load();
    d->show();
    EXPECT_FALSE(d->close());
    EXPECT_TRUE(d->isHidden());
    d->show();
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_TRUE(d->isHidden());
    d->show();
    g_bExiting = true;
    EXPECT_TRUE(d->close());
    g_bExiting = false;
    EXPECT_TRUE(d->isHidden());
}

// Paints every tab offscreen while WarningCatcher collects Qt warnings; any warning fails the
// test, and all warnings are printed.
TEST_F(AudioPropTest, EveryTabRendersOffscreenWithoutWarnings)
{
    WarningCatcher catcher;
    frmAudioProp* d = load();
    for (const char* key : {"WAV", "ACM", "MP3", "WMA", "OGG", "APE"}) {
        d->SelectTab(QString::fromLatin1(key));
        d->cTabControl1_TabClick(0);
        // On the MP3 pass the advanced view is opened too, so its controls are painted as well.
        if (QLatin1String(key) == QLatin1String("MP3"))
            d->lblMP3Advanced_Click();
        renderOffscreen(d);
    }
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join('\n').toStdString();
}

} // namespace
