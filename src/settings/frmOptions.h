#pragma once
// The Options dialog. Loaded hidden at start-up (its load reads the settings from the store and
// shows them) and kept until the program ends: closing it only hides it. Its controls are the
// copy of the settings it edits; OK stores and applies them, Cancel reloads.
// Other windows open it on a page with ShowPage.

#include "settings/Settings.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    void Form_Load();
    // Loads the settings from the store over the values the controls hold, and shows them.
    void GetOptions();
    // The settings as the controls hold them: the copy this dialog edits.
    SettingsValues EditedValues() const;

    // Shows the page whose key is the node's key; the title label takes the node's text.
    void cTreeView1_NodeClick(QTreeWidgetItem* node);
    // The tree's node of that key (cTreeNodes.Item), or nullptr.
    QTreeWidgetItem* NodeByKey(const QString& key) const;
    // Shows the dialog modally on the page of that key (as it is, for a key no page has).
    void ShowPage(const QString& key);

    // Buttons, links and colour boxes.
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdAddSound_Click();
    void cmdTestSound_Click();
    void cmdTestApp_Click();
    void cmdEditTargetFormat_Click();
    void cmdSelectPath_Click();
    void lblOpenDestinationDestinationFolder_Click();
    void picColor_Click();
    void picTextColor_Click();
    void lblParameters_Click();
    void lblNoticParameters_Click();
    void lblID3TagParameters_Click();
    void lblMoreAdvancedOptions_Click();

    // The colour numbers (0x00BBGGRR) the two colour boxes show.
    int32_t picColorValue() const { return m_lPicColor; }
    int32_t picTextColorValue() const { return m_lPicTextColor; }
    // The full path held by the end-sound box (its tag).
    QString PlayAtEndTag() const;

    // Controls other windows and the tests reach by name.
    QFrame* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QTreeWidget* cTreeView1 = nullptr;
    QFrame* froGeneral = nullptr;
    QFrame* froEvents = nullptr;
    QFrame* froView = nullptr;
    QFrame* froTags = nullptr;
    QFrame* froAdvanced = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Never shown.
    QCheckBox* chkDontSaveSilenceFile = nullptr;
    QComboBox* cboDevices = nullptr;
    QLabel* lblAudioDevice = nullptr;

    // General
    QLabel* lblParameters = nullptr;
    QComboBox* cboFileName = nullptr;
    QComboBox* cboTargetFormat = nullptr;
    QPushButton* cmdEditTargetFormat = nullptr;
    QCheckBox* chkGoToNextItem = nullptr;
    QCheckBox* chkClearOnExit = nullptr;
    QCheckBox* chkSelectTheLastItem = nullptr;
    QCheckBox* chkAutoFreeDB = nullptr;
    QLabel* lblMoreAdvancedOptions = nullptr;

    // Events
    QCheckBox* chkPlaySound = nullptr;
    QPlainTextEdit* txtPlayAtEnd = nullptr;
    QPushButton* cmdAddSound = nullptr;
    QPushButton* cmdTestSound = nullptr;
    QCheckBox* chkNoticeApp = nullptr;
    QPlainTextEdit* txtAppNotice = nullptr;
    QLabel* lblNoticParameters = nullptr;
    QPushButton* cmdTestApp = nullptr;
    QCheckBox* chkOpenDestFolder = nullptr;
    QCheckBox* chkTurnOffComputer = nullptr;

    // View
    QCheckBox* chkDisplayTitle = nullptr;
    QCheckBox* chkDisplayGridHotTrack = nullptr;
    QCheckBox* chkDisplayPlayer = nullptr;
    QCheckBox* chkDisplayGridLine = nullptr;
    QCheckBox* chkDisplayAudioGraph = nullptr;
    QCheckBox* chkMenuXPStyle = nullptr;
    QFrame* picColor = nullptr;
    QFrame* picTextColor = nullptr;

    // ID3 Tags
    QCheckBox* chkCopyID3FromSource = nullptr;
    QLabel* lblTagArtist = nullptr;
    QLineEdit* txtTagArtist = nullptr;
    QLabel* lblID3TagParameters = nullptr;
    QLabel* lblTagSong = nullptr;
    QLineEdit* txtTagSong = nullptr;
    QLabel* lblTagAlbum = nullptr;
    QLineEdit* txtTagAlbum = nullptr;
    QLabel* lblTagGenre = nullptr;
    QLineEdit* txtTagGenre = nullptr;
    QLabel* lblTagTrack = nullptr;
    QLineEdit* txtTagTrack = nullptr;
    QLabel* lblTagYear = nullptr;
    QLineEdit* txtTagYear = nullptr;
    QLabel* lblTagComment = nullptr;
    QPlainTextEdit* txtTagComment = nullptr;

    // Advanced
    QLabel* lblOpenDestinationDestinationFolder = nullptr;
    QComboBox* txtToPath = nullptr;
    QPushButton* cmdSelectPath = nullptr;
    QCheckBox* chkDisplayMSGWhenErase = nullptr;
    QCheckBox* chkDisplayMSGWhenExit = nullptr;
    QCheckBox* chkSaveLogWhenExit = nullptr;
    QCheckBox* chkRunWhenWinStarts = nullptr;
    QCheckBox* chkAutoUpdate = nullptr;
    QCheckBox* chkDisplayLiveUpdateWindow = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Escape closes like the close box: the edits stay in the controls.
    void reject() override;

private:
    // The window's controls, in reading order (the focus chain follows it).
    void BuildControls();
    void BuildTitleAndTree();
    void BuildPages();
    void BuildGeneralPage();
    void BuildEventsPage();
    void BuildViewPage();
    void BuildTagsPage();
    void BuildAdvancedPage();
    void BuildButtons();
    void BuildHiddenControls();
    void BuildOptionsTree();
    void HideOptionPages();
    void LoadFileNameFormats();
    void UpdatePlaySoundEnabled();
    void UpdateNoticeAppEnabled();
    void UpdateTagFieldsEnabled();
    void Form_Resize();
    void cTreeView1_KeyUp();
    void chkCopyID3FromSource_Click();
    void chkNoticeApp_Click();
    void chkPlaySound_Click();
    void cboTargetFormat_Click();
    void ShowValues(const SettingsValues& values);
    void FollowSettings();

    // The program folder's "Main" folder; `create` makes it when it is missing.
    static QString DefaultListsFolder(bool create);
    void SetPlayAtEnd(const QString& path);
    void SetPicColor(int32_t vbColor);
    void SetPicTextColor(int32_t vbColor);
    // The colour dialog; a chosen colour is written at once under "Display" as `valueName`.
    std::optional<int32_t> ChooseDisplayColor(const QString& valueName);

    QString m_keyRoot; // where the store keeps the settings
    int32_t m_lPicColor = 0;
    int32_t m_lPicTextColor = 0;
    // The settings as last shown, to tell which one another window changed.
    SettingsValues m_shown;
};

extern frmOptions* g_frmOptions;

// The Options dialog, loaded hidden when it is not loaded yet; the registered main window owns it.
frmOptions* LoadOptionsDialog();
// Start-up: the Options dialog's settings read from the store into the settings object over the
// dialog's design state, as loading the dialog would read them, without building it. A dialog
// loaded afterwards shows the object's values.
void LoadOptionsSettings();
