#pragma once
// The target format dialog ("Audio Format"): the encoder parameters of the six target formats,
// one tab and panel per format. Loaded hidden at start-up (its load lists the codecs, then loads
// the format settings from the store and shows them) and kept until the program ends: closing it
// only hides it. Its controls are the copy it edits; OK stores and applies them. Callers open it on
// a tab: SelectTab(key), cTabControl1_TabClick, then show it modally.

#include "settings/Settings.h"

#include <QDialog>

class QCheckBox;
class cAudioConverter;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabBar;

class frmAudioProp : public QDialog {
    Q_OBJECT
public:
    explicit frmAudioProp(QWidget* parent = nullptr);
    ~frmAudioProp() override;

    void Form_Load();
    // Loads the format settings from the store over the values the controls hold, and shows them.
    void GetOptions();
    // The settings as the controls hold them: the copy this dialog edits. A list with nothing
    // chosen keeps the previous value, or, `asShown`, gives -1 as it is stored.
    SettingsValues EditedValues(bool asShown = false) const;
    void cmdOk_Click();
    void cmdExit_Click();

    // cTabControl.SelectTab: selects the tab of that key; an unknown key changes nothing.
    void SelectTab(const QString& key);
    // cTabControl.Tab: the position of the tab of that key (from 0), -1 when there is none.
    int TabIndex(const QString& key) const;
    // Shows the panel, title and description of the selected tab; the argument is not used.
    void cTabControl1_TabClick(int tab);

    // The codec lists' handlers.
    void cboTags_Click();
    void cboWMACodecs_Click();
    void chkBestAccordToSource_Click();
    void lblMP3Advanced_Click();
    void sldOGG_Scroll();
    void cAudioConverter1_AcmFormatTagFound(const QString& name);
    void cAudioConverter1_AcmFormatFound(const QString& name);

    QFrame* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblFormatDesc = nullptr;
    QTabBar* cTabControl1 = nullptr;
    QFrame* froToWAV = nullptr;
    QFrame* froToACM = nullptr;
    QFrame* froToMP3 = nullptr;
    QFrame* froToWMA = nullptr;
    QFrame* froToOGG = nullptr;
    QFrame* froToAPE = nullptr;
    QFrame* picMP3Advanced = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdExit = nullptr;

    QComboBox* cboSamplesWAV = nullptr;
    QComboBox* cboBitrateWAV = nullptr;
    QComboBox* cboChannelsWAV = nullptr;

    QComboBox* cboTags = nullptr;
    QComboBox* cboFormats = nullptr;
    QCheckBox* chkBestAccordToSource = nullptr;

    QComboBox* cboMP3Bitrate = nullptr;
    QComboBox* cboMP3Quality = nullptr;
    QComboBox* cboMP3Samplerate = nullptr;
    QComboBox* cboMP3Mode = nullptr;
    QLabel* lblMP3Advanced = nullptr;
    QCheckBox* chkMP3Original = nullptr;
    QCheckBox* chkMP3Copyright = nullptr;
    QCheckBox* chkMP3ErrorProtect = nullptr;
    QCheckBox* chkMP3StrictISO = nullptr;
    QCheckBox* chkMP3VBR = nullptr;
    QCheckBox* chkMP3VBRTag = nullptr;
    QCheckBox* chkMP3VBRForceMinBitrate = nullptr;
    QCheckBox* chkMP3ABR = nullptr;
    QComboBox* cboMP3ABRBitrate = nullptr;
    QComboBox* cboMP3VBRQuality = nullptr;
    QComboBox* cboMP3MinBitrate = nullptr;
    QComboBox* cboMP3MaxBitrate = nullptr;

    QComboBox* cboWMACodecs = nullptr;
    QComboBox* cboWMAFormat = nullptr;

    QRadioButton* ptnQualityOGG = nullptr;
    QSlider* sldOGG = nullptr;
    QLabel* lblSensitivityVal = nullptr;
    QRadioButton* optOggBit = nullptr;
    QComboBox* cboOggBitNom = nullptr;

    QComboBox* cboAPELevel = nullptr;

    // The hidden conversion component that lists the codecs and measures a source file.
    cAudioConverter* cAudioConverter1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

public slots:
    // Escape closes like the close box.
    void reject() override;

private:
    // The window's controls, in reading order (the focus chain follows it).
    void BuildControls();
    void BuildTitleAndTabs();
    void BuildWavPanel();
    void BuildAcmPanel();
    void BuildMp3Panel();
    void BuildWmaPanel();
    void BuildOggPanel();
    void BuildApePanel();
    void BuildButtons();
    void HideFormatPanels();
    void FillWmaCodecs();
    void FillWmaFormats();
    void ToggleMp3Advanced();
    void ShowValues(const FormatValues& formats);

    QString m_keyRoot; // where the store keeps the settings
    bool m_closedWithOk = false;
    friend bool ShowAudioPropTab(frmAudioProp* dialog, const QString& targetCaption);
};

extern frmAudioProp* g_frmAudioProp;

// The target format dialog, loaded hidden when it is not loaded yet.
frmAudioProp* LoadAudioPropDialog();
// Shows the dialog modally on the tab of the caption's first three letters. True when it was
// closed with OK (which chose its tab's format), false after Exit.
bool ShowAudioPropTab(frmAudioProp* dialog, const QString& targetCaption);
