/*
 * A single reused dialog edits the target-format settings, with one tab and one panel per format
 * (WAV, ACM, MP3, WMA, Ogg, APE). LoadAudioPropDialog creates it once. The constructor lays out
 * every control, and Form_Load fills defaults, adds tabs for the offered formats, lists ACM tags
 * and WMA codecs through a cAudioConverter, then lays the stored values over the defaults.
 * ShowAudioPropTab picks a tab from a target caption and runs the dialog modally. OK writes what
 * the controls show and reloads it; any other close only hides the dialog unless g_bExiting is
 * set.
 */
#include "settings/frmAudioProp.h"

#include "components/audio/cAudioConverter.h"
#include "core/AppModes.h"
#include "core/CommonDialogs.h"
#include "core/DialogLook.h"
#include "core/Formats.h"
#include "core/WindowModes.h"
#include "platform/Presenter.h"
#include "settings/SettingControls.h"
#include "settings/SettingText.h"
#include "settings/Settings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>

// The one instance. The destructor clears it, so LoadAudioPropDialog builds a fresh dialog after
// this one is deleted.
frmAudioProp* g_frmAudioProp = nullptr;

frmAudioProp* LoadAudioPropDialog()
{
    // Form_Load runs only on creation, so defaults and stored values are loaded once per instance.
    if (!g_frmAudioProp) {
        g_frmAudioProp = new frmAudioProp();
        g_frmAudioProp->Form_Load();
    }
    return g_frmAudioProp;
}

using namespace settingsui;

namespace {

// The lists the settings are chosen from (settings/Settings.h).
const QStringList& bitrateList()
{
    return settingchoices::mp3Bitrates();
}

const QStringList& qualityList()
{
    return settingchoices::mp3Qualities();
}

// One entry per format. key is the tab's text and data; offered points at the setting that must be
// 1 for the tab to appear; title and description fill the title strip.
struct FormatTab {
    const char* key;
    int32_t* offered;
    const char* title;
    const char* description;
};

// The order must match the panel array in cTabControl1_TabClick, which shows panels[i] for
// kTabs[i].
const FormatTab kTabs[] = {
    {"WAV", &g_lShowTargetWAV, "WAV -", "Waveform audio format"},
    {"ACM", &g_lShowTargetACM, "WAV(ACM) -", "Waveform audio format with ACM codec"},
    {"MP3", &g_lShowTargetMP3, "MP3 -", "MPEG-1 Audio Layer 3"},
    {"WMA", &g_lShowTargetWMA, "WMA -", "Windows Media Audio"},
    {"OGG", &g_lShowTargetOGG, "OGG -", "Ogg Media format"},
    {"APE", &g_lShowTargetAPE, "APE -", "Monkey\u2019s Audio file format"},
};

// The MP3 link's caption also holds the view state: "Advanced..." means the advanced panel is
// hidden.
const QString kAdvanced = QStringLiteral("Advanced...");
const QString kSimple = QStringLiteral("Simple...");

} // namespace

frmAudioProp::frmAudioProp(QWidget* parent) : QDialog(parent)
{
    // Controls are built here, but they are filled only in Form_Load.
    setUpDialog(this, QStringLiteral("g_frmAudioProp"), QStringLiteral("Audio Format"), 6720, 5400);
    BuildControls();
}

frmAudioProp::~frmAudioProp()
{
    // The global is cleared only while it still points here, so deleting some other instance
    // leaves the registered one in place.
    if (g_frmAudioProp == this)
        g_frmAudioProp = nullptr;
}

namespace {

QComboBox* combo(QWidget* parent, const char* name, int left, int top, int width,
                 const QStringList& entries = {})
{
    return makeCombo(parent, name, left, top, width, entries);
}

// A caption and the list it names.
QComboBox* captionedCombo(QWidget* parent, const QString& caption, int captionLeft, int captionTop,
                          const char* name, int left, int top, int width,
                          const QStringList& entries = {})
{
    QLabel* label = makeLabel(parent, caption, captionLeft, captionTop);
    QComboBox* list = combo(parent, name, left, top, width, entries);
    captionFor(label, list);
    return list;
}

QFrame* panel(QWidget* parent, const char* name)
{
    // Panels start hidden and fill their own background; Form_Load sets their geometry and shows
    // only WAV.
    auto* fr = new QFrame(parent);
    fr->setObjectName(QString::fromLatin1(name));
    fr->setAutoFillBackground(true);
    fr->hide();
    return fr;
}

} // namespace

void frmAudioProp::BuildControls()
{
    // Controls are made in reading order, so that Tab goes from the tab strip through the panel
    // shown, then to OK and Exit.
    BuildTitleAndTabs();
    BuildWavPanel();
    BuildAcmPanel();
    BuildMp3Panel();
    BuildWmaPanel();
    BuildOggPanel();
    BuildApePanel();
    BuildButtons();
}

void frmAudioProp::BuildTitleAndTabs()
{
    // The title strip holds the format's name and description, which cTabControl1_TabClick sets
    // for each tab.
    picTitle = makeTitleStrip(this, 6720);
    lblTitle = makeTitleLabel(picTitle, "lblTitle", QStringLiteral("App Name"), 120, 105);
    QFont tf = lblTitle->font();
    tf.setBold(true);
    lblTitle->setFont(tf);
    lblTitle->adjustSize();
    lblFormatDesc =
        makeTitleLabel(picTitle, "lblFormatDesc", QStringLiteral("FormatDesc"), 1200, 105);
    lblFormatDesc->adjustSize();

    // The tab bar has no tabs until Form_Load adds one per offered format.
    cTabControl1 = new QTabBar(this);
    cTabControl1->setObjectName(QStringLiteral("cTabControl1"));
    cTabControl1->setExpanding(false);
    cTabControl1->setDrawBase(true);
    place(cTabControl1, 120, 600, 6480, 360);
    // A tab chosen by mouse or keyboard shows its panel.
    connect(cTabControl1, &QTabBar::currentChanged, this,
            [this](int index) { cTabControl1_TabClick(index); });

    // All six panels are children of the dialog, not of the tab bar; one is shown at a time.
    froToWAV = panel(this, "froToWAV");
    froToACM = panel(this, "froToACM");
    froToMP3 = panel(this, "froToMP3");
    froToWMA = panel(this, "froToWMA");
    froToOGG = panel(this, "froToOGG");
    froToAPE = panel(this, "froToAPE");
}

void frmAudioProp::BuildWavPanel()
{
    cboSamplesWAV = captionedCombo(froToWAV, QStringLiteral("Samples:"), 240, 240, "cboSamplesWAV",
                                   1800, 200, 2000, settingchoices::wavSampleRates());
    // The bits list is left empty here; Form_Load adds its entries and chooses the second.
    cboBitrateWAV = captionedCombo(froToWAV, QStringLiteral("Bitrate:"), 240, 720, "cboBitrateWAV",
                                   1800, 680, 2000);
    cboChannelsWAV =
        captionedCombo(froToWAV, QStringLiteral("Channels:"), 240, 1200, "cboChannelsWAV", 1800,
                       1160, 2000, settingchoices::wavChannels());
}

void frmAudioProp::BuildAcmPanel()
{
    cboTags = captionedCombo(froToACM, QStringLiteral("Target ACM Tag:"), 240, 240, "cboTags", 240,
                             480, 5900);
    cboFormats = captionedCombo(froToACM, QStringLiteral("Target ACM Format:"), 240, 960,
                                "cboFormats", 240, 1200, 5900);
    chkBestAccordToSource = makeCheck(
        froToACM, "chkBestAccordToSource",
        QStringLiteral("Get recommended codecs according to source file format."), 240, 1800, 5900);
    cAudioConverter1 = new cAudioConverter(this);
    cAudioConverter1->setObjectName(QStringLiteral("cAudioConverter1"));
    // The converter reports each name it finds through these signals, and the handlers only
    // append, so callers clear a list before enumerating into it.
    connect(cAudioConverter1, &cAudioConverter::AcmFormatTagFound, this,
            &frmAudioProp::cAudioConverter1_AcmFormatTagFound);
    connect(cAudioConverter1, &cAudioConverter::AcmFormatFound, this,
            &frmAudioProp::cAudioConverter1_AcmFormatFound);
    // A new tag refills cboFormats and chooses its first format.
    connect(cboTags, &QComboBox::currentIndexChanged, this, [this] { cboTags_Click(); });
    // Toggling the box lists the tags again: every tag when unchecked, and tags for a chosen MP3
    // when checked.
    connect(chkBestAccordToSource, &QCheckBox::toggled, this,
            [this] { chkBestAccordToSource_Click(); });
}

void frmAudioProp::BuildMp3Panel()
{
    cboMP3Bitrate = captionedCombo(froToMP3, QStringLiteral("Bitrate:"), 240, 240, "cboMP3Bitrate",
                                   1200, 200, 1300, bitrateList());
    cboMP3Quality = captionedCombo(froToMP3, QStringLiteral("Quality:"), 3000, 240, "cboMP3Quality",
                                   4200, 200, 1300, qualityList());
    cboMP3Samplerate =
        captionedCombo(froToMP3, QStringLiteral("Samplerate:"), 240, 660, "cboMP3Samplerate", 1200,
                       620, 1300, settingchoices::mp3SampleRates());
    cboMP3Mode = captionedCombo(froToMP3, QStringLiteral("Mode:"), 3000, 660, "cboMP3Mode", 3600,
                                620, 2700, settingchoices::mp3Modes());
    alignColumn({cboMP3Bitrate, cboMP3Samplerate});
    lblMP3Advanced =
        makeLink(froToMP3, "lblMP3Advanced", kAdvanced, QStringLiteral("MP3 properties mode."),
                 [this] { lblMP3Advanced_Click(); });
    place(lblMP3Advanced, 240, 1080, 1500, 240);

    // A child of the MP3 panel, shown or hidden together with the link's caption; the checkboxes
    // and lists below are its children.
    picMP3Advanced = panel(froToMP3, "picMP3Advanced");
    place(picMP3Advanced, 120, 1380, 6240, 2280);
    chkMP3Original =
        makeCheck(picMP3Advanced, "chkMP3Original", QStringLiteral("Original"), 120, 60, 1800);
    chkMP3Copyright =
        makeCheck(picMP3Advanced, "chkMP3Copyright", QStringLiteral("Copyright"), 120, 360, 1800);
    chkMP3ErrorProtect = makeCheck(picMP3Advanced, "chkMP3ErrorProtect",
                                   QStringLiteral("Error Protection"), 120, 660, 1800);
    chkMP3StrictISO = makeCheck(picMP3Advanced, "chkMP3StrictISO", QStringLiteral("ISO Encoding"),
                                120, 960, 1800);
    chkMP3VBR = makeCheck(picMP3Advanced, "chkMP3VBR", QStringLiteral("VBR Mode"), 2100, 60, 2000);
    chkMP3VBRTag =
        makeCheck(picMP3Advanced, "chkMP3VBRTag", QStringLiteral("Write VBR Tag"), 2100, 360, 2000);
    chkMP3VBRForceMinBitrate = makeCheck(picMP3Advanced, "chkMP3VBRForceMinBitrate",
                                         QStringLiteral("VBR Force Min Bitrate"), 2100, 660, 2200);
    chkMP3ABR = makeCheck(picMP3Advanced, "chkMP3ABR", QStringLiteral("ABR (Instead of VBR)"), 2100,
                          960, 2200);
    cboMP3ABRBitrate = combo(picMP3Advanced, "cboMP3ABRBitrate", 4400, 920, 1000, bitrateList());
    // No label of its own: it holds the bit rate of the box beside it.
    cboMP3ABRBitrate->setAccessibleName(chkMP3ABR->text());
    cboMP3VBRQuality = captionedCombo(picMP3Advanced, QStringLiteral("VBR Quality:"), 120, 1380,
                                      "cboMP3VBRQuality", 120, 1620, 1800, qualityList());
    cboMP3MinBitrate = captionedCombo(picMP3Advanced, QStringLiteral("Min VBR Bitrate:"), 2100,
                                      1380, "cboMP3MinBitrate", 2100, 1620, 1800, bitrateList());
    cboMP3MaxBitrate = captionedCombo(picMP3Advanced, QStringLiteral("Max VBR Bitrate:"), 4080,
                                      1380, "cboMP3MaxBitrate", 4080, 1620, 1800, bitrateList());
}

void frmAudioProp::BuildWmaPanel()
{
    cboWMACodecs = captionedCombo(froToWMA, QStringLiteral("Codec:"), 240, 240, "cboWMACodecs", 240,
                                  480, 5900);
    cboWMAFormat = captionedCombo(froToWMA, QStringLiteral("Format:"), 240, 960, "cboWMAFormat",
                                  240, 1200, 5900);
    // A new codec refills the format list with that codec's formats.
    connect(cboWMACodecs, &QComboBox::currentIndexChanged, this, [this] { cboWMACodecs_Click(); });
}

void frmAudioProp::BuildOggPanel()
{
    // The two options form one group, but a stored pair may leave neither chosen, so the group
    // is kept by hand (choosing one clears the other; nothing chooses on a clear).
    ptnQualityOGG = new QRadioButton(QStringLiteral("Quality:"), froToOGG);
    ptnQualityOGG->setObjectName(QStringLiteral("ptnQualityOGG"));
    ptnQualityOGG->setAutoExclusive(false);
    place(ptnQualityOGG, 240, 240, 1400, 255);
    sldOGG = new QSlider(Qt::Horizontal, froToOGG);
    sldOGG->setObjectName(QStringLiteral("sldOGG"));
    // Quality runs from 0 to 100, and lblSensitivityVal shows the number.
    sldOGG->setRange(0, 100);
    place(sldOGG, 1700, 200, 3600, 360);
    // The option beside each control says what it holds.
    sldOGG->setAccessibleName(ptnQualityOGG->text());
    lblSensitivityVal = new QLabel(QStringLiteral("0"), froToOGG);
    lblSensitivityVal->setObjectName(QStringLiteral("lblSensitivityVal"));
    place(lblSensitivityVal, 5450, 240, 700, 255);
    optOggBit = new QRadioButton(QStringLiteral("Bitrate:"), froToOGG);
    optOggBit->setObjectName(QStringLiteral("optOggBit"));
    optOggBit->setAutoExclusive(false);
    place(optOggBit, 240, 840, 1400, 255);
    cboOggBitNom =
        combo(froToOGG, "cboOggBitNom", 1700, 800, 1500, settingchoices::oggNominalBitrates());
    cboOggBitNom->setAccessibleName(optOggBit->text());
    for (QRadioButton* option : {ptnQualityOGG, optOggBit}) {
        QRadioButton* other = option == ptnQualityOGG ? optOggBit : ptnQualityOGG;
        connect(option, &QRadioButton::toggled, this, [other](bool on) {
            if (on)
                other->setChecked(false);
        });
        // A click never clears an option button.
        connect(option, &QRadioButton::clicked, this, [option](bool on) {
            if (!on)
                option->setChecked(true);
        });
    }
    // This is the default choice; ShowValues replaces it with the stored pair.
    ptnQualityOGG->setChecked(true);
    connect(sldOGG, &QSlider::valueChanged, this, [this] { sldOGG_Scroll(); });
}

void frmAudioProp::BuildApePanel()
{
    cboAPELevel = captionedCombo(froToAPE, QStringLiteral("APE Level:"), 240, 240, "cboAPELevel",
                                 1800, 200, 2400, settingchoices::apeLevels());
}

void frmAudioProp::BuildButtons()
{
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK is the default button, so Enter accepts. Exit never becomes default, even when it has
    // focus.
    cmdOK->setDefault(true);
    place(cmdOK, 3720, 4920, 1335, 375);
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);
    place(cmdExit, 5220, 4920, 1335, 375);
    connect(cmdOK, &QPushButton::clicked, this, &frmAudioProp::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmAudioProp::cmdExit_Click);
}

// Must run once after construction, as LoadAudioPropDialog does: it fills the lists, adds the tabs
// and loads the stored values.
void frmAudioProp::Form_Load()
{
    // The window's own icon in the task list and on its title bar.
    SetFormIcon(this, QStringLiteral("document_music"), false);
    // Colours.
    paint(picTitle, QPalette::Window, appSettings().general.lAppColor);
    paint(lblTitle, QPalette::WindowText, appSettings().general.lTextColor);
    paint(lblFormatDesc, QPalette::WindowText, appSettings().general.lTextColor);
    applyBackColor(this,
                   {froToWAV, froToACM, froToMP3, froToWMA, froToOGG, froToAPE, picMP3Advanced});
    // Skin pictures.
    applySkinPictures({froToOGG, froToWAV, froToACM, froToAPE, froToWMA, froToMP3, picMP3Advanced},
                      picTitle);
    // One tab per offered format.
    for (const FormatTab& t : kTabs) {
        // Only a setting of exactly 1 offers the format; any other value leaves its tab out.
        if (*t.offered != 1)
            continue;
        const int i = cTabControl1->addTab(QString::fromLatin1(t.key));
        // The key is kept as tab data, so lookups do not depend on which tabs exist or in what
        // order.
        cTabControl1->setTabData(i, QString::fromLatin1(t.key));
    }
    // The panels fill the strip's client area.
    const QRect strip = cTabControl1->geometry();
    // The client area runs from just under the strip down to a fixed bottom at tw(4800).
    const QRect client(strip.x(), strip.bottom() + 1, strip.width(), tw(4800) - strip.bottom() - 1);
    // Each panel starts tw(50) further left than the strip and keeps the strip's right edge.
    for (QFrame* fr : {froToWAV, froToACM, froToMP3, froToWMA, froToOGG, froToAPE})
        fr->setGeometry(client.x() - tw(50), client.y(), client.width() + tw(50), client.height());
    // WAV is the panel shown first.
    HideFormatPanels();
    froToWAV->show();
    // WAV defaults.
    cboBitrateWAV->addItems(settingchoices::wavBits());
    // Defaults are set by position here; GetOptions replaces them with stored values.
    cboBitrateWAV->setCurrentIndex(1);
    settingtext::chooseCaption(cboSamplesWAV, QStringLiteral("44100"));
    cboChannelsWAV->setCurrentIndex(1);
    // Choosing the first codec fires cboWMACodecs_Click, so the formats are filled too. The codecs
    // are listed before GetOptions, so a stored codec position can be chosen.
    FillWmaCodecs();
    // APE and Ogg defaults.
    cboAPELevel->setCurrentIndex(0);
    cboOggBitNom->setCurrentIndex(0);
    sldOGG->setValue(50);
    // MP3 defaults.
    settingtext::chooseCaption(cboMP3Bitrate, QStringLiteral("128"));
    cboMP3Mode->setCurrentIndex(0);
    settingtext::chooseCaption(cboMP3Samplerate, QStringLiteral("44100"));
    cboMP3Quality->setCurrentIndex(5);
    chkMP3Copyright->setChecked(true);
    chkMP3Original->setChecked(true);
    chkMP3VBR->setChecked(true);
    cboMP3VBRQuality->setCurrentIndex(5);
    settingtext::chooseCaption(cboMP3MaxBitrate, QStringLiteral("128"));
    settingtext::chooseCaption(cboMP3MinBitrate, QStringLiteral("96"));
    chkMP3VBRTag->setChecked(true);
    settingtext::chooseCaption(cboMP3ABRBitrate, QStringLiteral("96"));
    // ACM: every tag, "PCM" chosen with its first format.
    cAudioConverter1->EnumAcmFormatTags(1, 44100, 2, 16, 0);
    // cboTags_Click is called directly, so the formats match the tag shown even when choosing
    // "PCM" changed nothing.
    if (cboTags->count() > 0) {
        settingtext::chooseCaption(cboTags, QStringLiteral("PCM"));
        cboTags_Click();
    }
    // The settings key, then the stored values over the defaults.
    m_keyRoot = ProductKeyRoot();
    GetOptions();
    lblSensitivityVal->setText(QString::number(sldOGG->value()));
}

void frmAudioProp::GetOptions()
{
    Settings& settings = Settings::instance();
    // The controls are the base: a stored text a control cannot take leaves it as it is.
    settings.loadFormats(m_keyRoot, EditedValues());
    ShowValues(settings.values().formats);
    // The settings hold what the controls show (a codec list that holds no stored codec).
    settings.apply(EditedValues());
}

namespace {

// Chooses the entry that reads as the number; the list stays as it is when none does.
void chooseNumber(QComboBox* list, int32_t n)
{
    // toLong gives no value for non-numeric text, so such entries never match; the first matching
    // entry wins.
    for (int i = 0; i < list->count(); ++i)
        if (settingtext::toLong(list->itemText(i)) == n) {
            list->setCurrentIndex(i);
            return;
        }
}

// An out-of-range position, including -1, leaves the list as it is.
void choosePosition(QComboBox* list, int32_t i)
{
    if (i >= 0 && i < list->count())
        list->setCurrentIndex(i);
}

} // namespace

void frmAudioProp::ShowValues(const FormatValues& f)
{
    chooseNumber(cboSamplesWAV, f.lWavSampleRate);
    chooseNumber(cboBitrateWAV, f.lWavBitsPerSample);
    choosePosition(cboChannelsWAV, f.lWavChannelsIndex);
    // A tag lists its formats.
    settingtext::chooseCaption(cboTags, f.sAcmFormatTag);
    settingtext::chooseCaption(cboFormats, f.sAcmFormatName);
    chooseNumber(cboMP3Bitrate, f.lMp3Bitrate);
    chooseNumber(cboMP3Quality, f.lMp3Quality);
    chooseNumber(cboMP3Samplerate, f.lMp3SampleRate);
    choosePosition(cboMP3Mode, f.lMp3ModeIndex);
    chkMP3ErrorProtect->setChecked(f.bMp3ErrorProtection != 0);
    chkMP3Original->setChecked(f.bMp3Original != 0);
    chkMP3Copyright->setChecked(f.bMp3Copyright != 0);
    chkMP3StrictISO->setChecked(f.bMp3StrictIso != 0);
    choosePosition(cboMP3VBRQuality, f.lMp3VbrQuality);
    choosePosition(cboMP3MinBitrate, f.lMp3VbrMinBitrateIndex);
    choosePosition(cboMP3MaxBitrate, f.lMp3VbrMaxBitrateIndex);
    chkMP3VBRTag->setChecked(f.bMp3VbrTag != 0);
    chkMP3VBRForceMinBitrate->setChecked(f.bMp3VbrForceMinBitrate != 0);
    chkMP3ABR->setChecked(f.bMp3Abr != 0);
    chooseNumber(cboMP3ABRBitrate, f.lMp3AbrBitrate);
    // The link shows the stored caption; only "Advanced..." means the simple view.
    lblMP3Advanced->setText(f.sMp3View);
    // Any caption other than "Advanced...", including an unknown stored text, shows the panel;
    // ToggleMp3Advanced acts only on the two known captions.
    picMP3Advanced->setVisible(lblMP3Advanced->text() != kAdvanced);
    // A codec lists its formats.
    choosePosition(cboWMACodecs, f.lWmaCodecIndex);
    choosePosition(cboWMAFormat, f.lWmaFormatIndex);
    // Choosing one option clears the other: the cleared one is set first.
    if (f.bOggQualityOption) {
        optOggBit->setChecked(f.bOggBitrateOption != 0);
        ptnQualityOGG->setChecked(true);
    } else {
        ptnQualityOGG->setChecked(false);
        optOggBit->setChecked(f.bOggBitrateOption != 0);
    }
    sldOGG->setValue(f.lOggQuality);
    chooseNumber(cboOggBitNom, f.lOggNominalBitrate);
    choosePosition(cboAPELevel, f.lApeLevel);
}

// Returns a copy of the current settings with every format value taken from the controls. With
// asShown, list positions are stored even when nothing is chosen (-1).
SettingsValues frmAudioProp::EditedValues(bool asShown) const
{
    using namespace settingtext;
    SettingsValues v = appSettings();
    FormatValues& f = v.formats;
    // A list with nothing chosen (an empty codec list) keeps the previous value.
    auto number = [](const QComboBox* list, int32_t& value) {
        // Example: a chosen "128" gives 128. Non-numeric text or no current entry leaves the field
        // unchanged.
        if (const auto n = toLong(list->currentText()); n && list->currentIndex() >= 0)
            value = *n;
    };
    auto position = [asShown](const QComboBox* list, int32_t& value) {
        if (asShown || list->currentIndex() >= 0)
            value = list->currentIndex();
    };
    // Checkboxes are stored in the 16-bit flag form that the format values use.
    auto box = [](const QAbstractButton* c, int16_t& value) { value = vbBool(c->isChecked()); };

    number(cboSamplesWAV, f.lWavSampleRate);
    number(cboBitrateWAV, f.lWavBitsPerSample);
    position(cboChannelsWAV, f.lWavChannelsIndex);
    f.sAcmFormatTag = captionText(cboTags);
    f.sAcmFormatName = captionText(cboFormats);
    number(cboMP3Bitrate, f.lMp3Bitrate);
    number(cboMP3Quality, f.lMp3Quality);
    number(cboMP3Samplerate, f.lMp3SampleRate);
    position(cboMP3Mode, f.lMp3ModeIndex);
    box(chkMP3ErrorProtect, f.bMp3ErrorProtection);
    box(chkMP3Original, f.bMp3Original);
    box(chkMP3Copyright, f.bMp3Copyright);
    box(chkMP3StrictISO, f.bMp3StrictIso);
    position(cboMP3VBRQuality, f.lMp3VbrQuality);
    position(cboMP3MinBitrate, f.lMp3VbrMinBitrateIndex);
    position(cboMP3MaxBitrate, f.lMp3VbrMaxBitrateIndex);
    box(chkMP3VBRTag, f.bMp3VbrTag);
    box(chkMP3VBRForceMinBitrate, f.bMp3VbrForceMinBitrate);
    box(chkMP3ABR, f.bMp3Abr);
    number(cboMP3ABRBitrate, f.lMp3AbrBitrate);
    f.sMp3View = lblMP3Advanced->text();
    position(cboWMACodecs, f.lWmaCodecIndex);
    position(cboWMAFormat, f.lWmaFormatIndex);
    // Both Ogg options are stored, so a pair with neither one checked comes back the same way.
    box(ptnQualityOGG, f.bOggQualityOption);
    f.lOggQuality = sldOGG->value();
    box(optOggBit, f.bOggBitrateOption);
    number(cboOggBitNom, f.lOggNominalBitrate);
    position(cboAPELevel, f.lApeLevel);
    return v;
}

void frmAudioProp::cmdOk_Click()
{
    // The Options dialog's list, and the tools after "Edit", take the format of the tab shown;
    // that choice is not stored.
    const QString choice = settingchoices::targetFormats().value(cTabControl1->currentIndex());
    Settings::instance().edit([&](SettingsValues& v) { v.general.sTargetFormatChoice = choice; });
    // A list with nothing chosen is stored so; the reload keeps the previous value.
    Settings::writeFormats(m_keyRoot, EditedValues(true));
    // The reload reads back what was written, puts the previous value back where a list had
    // nothing chosen, and shows the result in the controls and the settings.
    GetOptions();
    // Set before close(), so ShowAudioPropTab can report OK once the modal run ends.
    m_closedWithOk = true;
    close();
}

void frmAudioProp::cmdExit_Click()
{
    close();
}

// An unknown key leaves the current tab as it is.
void frmAudioProp::SelectTab(const QString& key)
{
    const int i = TabIndex(key);
    if (i >= 0)
        cTabControl1->setCurrentIndex(i);
}

// Finds a tab by the key in its tab data; -1 when the format has no tab.
int frmAudioProp::TabIndex(const QString& key) const
{
    for (int i = 0; i < cTabControl1->count(); ++i)
        if (cTabControl1->tabData(i).toString() == key)
            return i;
    return -1;
}

void frmAudioProp::HideFormatPanels()
{
    for (QFrame* fr : {froToWAV, froToACM, froToMP3, froToWMA, froToOGG, froToAPE})
        fr->hide();
}

// Shows the panel and title for the current tab's key. tab is not used because ShowAudioPropTab
// can pass -1. When no key matches, every panel stays hidden.
void frmAudioProp::cTabControl1_TabClick(int tab)
{
    Q_UNUSED(tab);
    HideFormatPanels();
    const QString key = cTabControl1->tabData(cTabControl1->currentIndex()).toString();
    QFrame* const panels[] = {froToWAV, froToACM, froToMP3, froToWMA, froToOGG, froToAPE};
    for (size_t i = 0; i < std::size(kTabs); ++i) {
        if (key != QLatin1String(kTabs[i].key))
            continue;
        panels[i]->show();
        lblTitle->setText(QString::fromLatin1(kTabs[i].title));
        lblFormatDesc->setText(QString::fromUtf8(kTabs[i].description));
        break;
    }
    // Both labels are sized to their new text first, then the description is placed tw(80) past
    // the end of the title.
    lblTitle->adjustSize();
    lblFormatDesc->adjustSize();
    lblFormatDesc->move(lblTitle->x() + lblTitle->width() + tw(80), lblFormatDesc->y());
}

void frmAudioProp::cAudioConverter1_AcmFormatTagFound(const QString& name)
{
    cboTags->addItem(name);
}

void frmAudioProp::cAudioConverter1_AcmFormatFound(const QString& name)
{
    cboFormats->addItem(name);
}

void frmAudioProp::cboTags_Click()
{
    // Cleared first because AcmFormatFound only appends.
    cboFormats->clear();
    cAudioConverter1->EnumAcmFormats(cboTags->currentText());
    if (cboFormats->count() > 0)
        cboFormats->setCurrentIndex(0);
}

// Rebuilds the tag list. Unchecked, it lists every tag; checked, it lists the tags the chosen
// MP3's format can convert to.
void frmAudioProp::chkBestAccordToSource_Click()
{
    {
        // Signals are blocked so that clearing the list does not run cboTags_Click on an empty
        // tag.
        const QSignalBlocker block(cboTags);
        cboTags->clear();
    }
    cboFormats->clear();
    if (!chkBestAccordToSource->isChecked()) {
        cAudioConverter1->EnumAcmFormatTags(1, 44100, 2, 16, 0);
    } else {
        const FileDialogFields fields{QStringLiteral("MP3 Audio Files (*.mp3)") + QChar(0) +
                                          QStringLiteral("*.mp3") + QChar(0),
                                      QStringLiteral("Open MP3 audio file")};
        const FileDialogResult result = ShowOpenDialog(fields, this, true);
        // Cancelling, or getting no file name, leaves both lists empty.
        if (result.bCancelled)
            return;
        if (result.sNames.isEmpty() || result.sNames.at(0).isEmpty())
            return;
        // A file whose properties cannot be read lists nothing.
        if (!cAudioConverter1->OpenFile(result.sNames.at(0)))
            return;
        cAudioConverter1->EnumAcmFormatTags(
            1, cAudioConverter1->SourceSampleRate(), cAudioConverter1->SourceChannels(),
            cAudioConverter1->SourceBits(), cAudioConverter::ACM_FORMATENUMF_CONVERT);
    }
    // Choosing the first tag refills the formats and chooses the first of them.
    if (cboTags->count() > 0) {
        // When index 0 is already current, choosing it fires no change, so cboTags_Click is called
        // directly.
        if (cboTags->currentIndex() == 0)
            cboTags_Click();
        else
            cboTags->setCurrentIndex(0);
    }
    if (cboFormats->count() > 0)
        cboFormats->setCurrentIndex(0);
}

// Codecs are added in converter order, so a codec's list position is the converter index that
// FillWmaFormats passes back.
void frmAudioProp::FillWmaCodecs()
{
    const int32_t n = cAudioConverter1->WmaCodecCount();
    for (int32_t i = 0; i < n; ++i)
        cboWMACodecs->addItem(cAudioConverter1->WmaCodecName(i));
    if (cboWMACodecs->count() > 0)
        cboWMACodecs->setCurrentIndex(0);
}

void frmAudioProp::FillWmaFormats()
{
    cboWMAFormat->clear();
    // -1 when no codec is listed, which gives an empty format list.
    const int32_t c = cboWMACodecs->currentIndex();
    const int32_t n = c >= 0 ? cAudioConverter1->WmaFormatCount(c) : 0;
    for (int32_t i = 0; i < n; ++i)
        cboWMAFormat->addItem(cAudioConverter1->WmaFormatName(c, i));
    if (cboWMAFormat->count() > 0)
        cboWMAFormat->setCurrentIndex(0);
}

void frmAudioProp::cboWMACodecs_Click()
{
    FillWmaFormats();
}

void frmAudioProp::ToggleMp3Advanced()
{
    // A caption other than the two known ones leaves the view unchanged.
    if (lblMP3Advanced->text() == kAdvanced) {
        picMP3Advanced->show();
        lblMP3Advanced->setText(kSimple);
    } else if (lblMP3Advanced->text() == kSimple) {
        picMP3Advanced->hide();
        lblMP3Advanced->setText(kAdvanced);
    }
}

void frmAudioProp::lblMP3Advanced_Click()
{
    ToggleMp3Advanced();
}

void frmAudioProp::sldOGG_Scroll()
{
    lblSensitivityVal->setText(QString::number(sldOGG->value()));
}

// Escape arrives here, and routing it to close() lets closeEvent choose between hiding and
// closing.
void frmAudioProp::reject()
{
    close();
}

// Unless the application is exiting, closing only hides the dialog and keeps the instance; only on
// exit is the converter closed.
void frmAudioProp::closeEvent(QCloseEvent* event)
{
    if (!g_bExiting) {
        event->ignore();
        hide();
        return;
    }
    cAudioConverter1->Close();
    // Closed for real (QDialog would route the close through reject(), which closes again).
    event->accept();
}

bool ShowAudioPropTab(frmAudioProp* dialog, const QString& targetCaption)
{
    // The key is the caption's first three characters, e.g. "MP3 -" gives "MP3".
    const QString key = targetCaption.left(3);
    dialog->SelectTab(key);
    // Called directly because making an already-current tab current fires no currentChanged.
    dialog->cTabControl1_TabClick(dialog->TabIndex(key));
    // Reset before the run, so only an OK during this run returns true.
    dialog->m_closedWithOk = false;
    platform::presenter().execModal(dialog);
    return dialog->m_closedWithOk;
}
