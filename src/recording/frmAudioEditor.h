#pragma once
// The audio analyser: one WAV file as a waveform the user plays, zooms and selects in, with the
// file's properties and the selection's position, "Save As" of the selection and "Add Selection",
// which saves it and adds the saved file to the current Items List.

#include "recording/RecordingServices.h"

#include <QDialog>

#include <cstdint>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolBar;
class QVBoxLayout;
class cAudioEditor;

// "n ms [H:MM:SS]": the seconds in the brackets rounded to the nearest, halves to even.
QString AnalyserTimeText(int64_t ms);

class frmAudioEditor : public QDialog, public AudioEditorLaunch {
    Q_OBJECT
public:
    explicit frmAudioEditor(QWidget* owner = nullptr);
    ~frmAudioEditor() override;

    QDialog* dialog() override { return this; }
    void SetWavFile(const QString& path) override;
    void LoadFile(const QString& path) override;

    void tlbrList_ButtonClick(const QString& key);
    void cmdAddSelection_Click();
    void cmdAbort_Click();
    void cmdExit_Click();
    void cAudioEditor1_FileInfo(int32_t sampleRate, int32_t bits, int32_t channels,
                                int32_t lengthSeconds, int32_t samples);
    void cAudioEditor1_SelectionChanged(int32_t startSample, int32_t endSample, int32_t startMs,
                                        int32_t endMs);
    void cAudioEditor1_Progress(int32_t percent);
    void cAudioEditor1_SaveStopped();
    void cAudioEditor1_SaveDone();
    void cAudioEditor1_Error(int32_t code, const QString& text);
    void cAudioEditor1_PlayEnded();

    // The toolbar button of a key ("Play", "Save Selection"...), or nullptr.
    QAction* toolbarButton(const QString& key) const;

    QFrame* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    cAudioEditor* cAudioEditor1 = nullptr;
    QFrame* picList = nullptr;
    QToolBar* tlbrList = nullptr;
    QGroupBox* fraInfo = nullptr;
    QGroupBox* fraPosition = nullptr;
    QLabel* lblInfoSamples = nullptr;
    QLabel* lblInfoBits = nullptr;
    QLabel* lblInfoChannels = nullptr;
    QLabel* lblNumOfSamples = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblSamplesStart = nullptr;
    QLabel* lblSamplesEnd = nullptr;
    QLabel* lblTimeStart = nullptr;
    QLabel* lblTimeEnd = nullptr;
    QLabel* lblSelectedTime = nullptr;
    QProgressBar* prgCurrnet = nullptr;
    QPushButton* cmdAddSelection = nullptr;
    QPushButton* cmdAbort = nullptr;
    QPushButton* cmdExit = nullptr;
    QLineEdit* txtWavFile = nullptr;

public slots:
    // Every way of closing the window goes through its unload.
    void done(int result) override;

private:
    void Form_Load();
    // Form_Load's parts, top to bottom.
    void addTitle(QVBoxLayout* layout);
    void addWaveform(QVBoxLayout* layout);
    void addToolbar(QVBoxLayout* layout);
    void addFrames(QVBoxLayout* layout);
    void addProgressAndButtons(QVBoxLayout* layout);
    void connectEditor();
    void Form_Unload();
    QString SaveSelectionAs();
    void setSaveEnabled(bool enabled);
    // The end of a save: "Add Selection" goes on with the saved file.
    void saveEnded();
    void addSavedSelection(const QString& saved);
    bool m_bUnloaded = false;
    bool m_addWhenSaved = false; // "Add Selection" waits for its save
    QString m_savingTo;
};
