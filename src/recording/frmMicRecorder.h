#pragma once
// The microphone recorder: records one PCM WAVE file from a sound input (at most 30 seconds),
// pauses and resumes, plays the file back, shows the input level, logs every action and adds the
// file to the Items List the main window shows.

#include "components/media/cWave.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QIcon;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;
class QVBoxLayout;

class frmMicRecorder : public QDialog {
    Q_OBJECT
public:
    explicit frmMicRecorder(QWidget* owner = nullptr);
    ~frmMicRecorder() override;

    void Form_Load();
    void Form_Unload();
    void cmdPath_Click();
    void cmdRecord_Click();
    void cmdStopRec_Click();
    void cmdPauseIn_Click();
    void cmdUnPauseIn_Click();
    void cmdPlay_Click();
    void cmdStop_Click();
    void cmdPauseOut_Click();
    void cmdUnPauseOut_Click();
    void cmdAdd_Click();
    void cmdExit_Click();
    void tmrRec_Timer();
    void tmSlider_Timer();
    void txtResults_Change();
    void cWave1_PlayDone();
    void cWave1_RecordDone();
    void cWave1_MeterLevel(int16_t level);

    // The recording format from the three format lists as they stand.
    WaveFormat FormatFromLists() const;

    QFrame* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QComboBox* cboDevices = nullptr;
    QLineEdit* txtAudioFile = nullptr;
    QPushButton* cmdPath = nullptr;
    QComboBox* cboBitPerSample = nullptr;
    QComboBox* cboSamplesPerSec = nullptr;
    QComboBox* cboChannels = nullptr;
    QToolButton* cmdRecord = nullptr;
    QToolButton* cmdStopRec = nullptr;
    QPushButton* cmdPauseIn = nullptr;
    QPushButton* cmdUnPauseIn = nullptr;
    QLabel* lblRecTime = nullptr;
    QProgressBar* prgMeter = nullptr;
    QToolButton* cmdPlay = nullptr;
    QToolButton* cmdStop = nullptr;
    QPushButton* cmdPauseOut = nullptr;
    QPushButton* cmdUnPauseOut = nullptr;
    QSlider* cSlider1 = nullptr;
    QLabel* lblCurrentPositionSec = nullptr;
    QLabel* lbTotalLengthSec = nullptr;
    QPlainTextEdit* txtResults = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdExit = nullptr;
    QTimer* tmrRec = nullptr;
    QTimer* tmSlider = nullptr;
    cWave* cWave1 = nullptr;

    WaveFormat m_tRecFormat;
    int32_t m_lRecSeconds = 0;

    void done(int result) override;

private:
    void BuildControls();
    // BuildControls' parts, top to bottom.
    void addTitle(QVBoxLayout* layout);
    void addFileAndFormat(QVBoxLayout* layout);
    void addRecorderRow(QVBoxLayout* layout, const QIcon& stopIcon);
    void addPlayerRow(QVBoxLayout* layout, const QIcon& stopIcon);
    void addLogAndButtons(QVBoxLayout* layout);
    void connectControls();
    // "The file ... is already exists, overwrite it?"; true on Yes.
    bool AskOverwrite(const QString& path);
    // One log line: the time of day and the event text, which begins with ": ".
    void Log(const QString& eventText);
    // Enables the recorder's and the player's buttons for what each can do now.
    void ShowState();
    bool m_bUnloaded = false;
    // The existing file the user agreed to replace when choosing it; the next recording into it
    // asks nothing more.
    QString m_sConfirmedPath;
};
