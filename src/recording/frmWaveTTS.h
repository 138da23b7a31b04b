#pragma once
// Text to speech: speaks the typed text aloud with the word being heard selected, or speaks it
// into a file of a target format, either under a name the user picks or under a generated name
// in the program folder, after which the file joins the current Items List. Voice and format
// choice are kept per user.

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class cSlider;
class cWaveTTS;

namespace speech {
class SpeechOutputs;
}

// The extension, without dot, of the file made for a target format caption: its first three
// letters decide ("WAV" and "ACM" give "wav"); "" for a caption that names no format.
QString GetExt(const QString& targetCaption);
// The name of a new speech file, without folder: the time "HH:MM:SS", "_", the locale's short
// date (four-digit year), "." and GetExt, made safe as a file name.
QString CreateFileName(const QDateTime& now, const QString& targetCaption);

class frmWaveTTS : public QDialog {
    Q_OBJECT
public:
    // On the system's audio outputs.
    explicit frmWaveTTS(QWidget* owner = nullptr);
    // On the given outputs (tests give scripted ones).
    frmWaveTTS(std::unique_ptr<speech::SpeechOutputs> outputs, QWidget* owner);
    ~frmWaveTTS() override;

    void cmdSay_Click();
    void cmdStop_Click();
    void cmdSaveAs_Click();
    void cmdAdd_Click();
    void cmdEditTargetFormat_Click();
    void lblClearText_Click();
    void lblID3Tags_Click();
    void txtSpeak_Change();
    void sldRate_ValueChanged();
    void sldVolume_ValueChanged();
    void cWaveTTS1_FormatFound(const QString& name, int32_t id);
    void cWaveTTS1_WordPosition(int32_t position, int32_t length);
    void cWaveTTS1_SpeakDone();
    void cWaveTTS1_FileDone(int32_t result);

    // For this window's cboTargetFormat.
    QString GetExt() const;
    QString CreateFileName() const;

    // Where the generated names take their time from.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    QFrame* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QPlainTextEdit* txtSpeak = nullptr;
    QComboBox* cboVoices = nullptr;
    QComboBox* cboAudioOutputs = nullptr;
    QComboBox* cboFormats = nullptr;
    cSlider* sldRate = nullptr;
    cSlider* sldVolume = nullptr;
    QLabel* lblRateVal = nullptr;
    QLabel* lblValumeVal = nullptr;
    QComboBox* cboTargetFormat = nullptr;
    QPushButton* cmdEditTargetFormat = nullptr;
    QPushButton* cmdSay = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdSaveAs = nullptr;
    QPushButton* cmdAdd = nullptr;
    QLabel* lblClearText = nullptr;
    QLabel* lblID3Tags = nullptr;
    QToolButton* cmdToolsIcon[4] = {};
    cWaveTTS* cWaveTTS1 = nullptr;

public slots:
    // Every way of closing the window goes through its unload.
    void done(int result) override;

private:
    void BuildControls();
    void Form_Load();
    void Form_Unload();
    void FillVoices();
    void FillAudioOutputs();
    // Speaks the text into a WAV file at rate 0 and volume 100, then calls `then` with false
    // when no usable file was made. Say, Save As and Add wait until `then` has returned.
    void SpeakToWaveFile(const QString& path, std::function<void(bool)> then);
    // Speaks into "tmptts.wav" and converts that into `destination` in the chosen target format;
    // `then` gets true only when the converted file was made.
    void SpeakAndConvert(const QString& destination, std::function<void(bool)> then);
    bool ConvertSpeech(const QString& wave, const QString& destination);
    void setFileCommandsEnabled(bool enabled);
    QString TempWavePath() const;
    bool m_bUnloaded = false;
    std::function<void(int32_t)> m_afterFile; // what follows the file being spoken
};
