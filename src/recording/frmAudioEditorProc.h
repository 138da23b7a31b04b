#pragma once
// The one-file converter: converts one audio file, showing its progress in a small window with
// "Abort". By default into a plain WAV file with the WAV settings of the target format dialog (or,
// for the analyser, at the source's own rate and channels); with g_bConvertTo set, into the target
// format g_sConvertToTarget names, tagged with the default tags.
// Loaded for one conversion; it unloads itself when the conversion is done or aborted, and stays
// open showing the error when it failed.

#include "recording/RecordingServices.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class FileConversionJob;

class frmAudioEditorProc : public QDialog, public AudioEditorProcLaunch {
    Q_OBJECT
public:
    explicit frmAudioEditorProc(QWidget* owner = nullptr);
    ~frmAudioEditorProc() override;

    QDialog* dialog() override { return this; }
    // Records both paths and arms the start timer; nothing is converted yet.
    void ConvertFile(const QString& source, const QString& destination) override;
    void KeepSourceFormat(bool keep) override { m_bKeepSourceFormat = keep; }
    Outcome outcome() const override { return m_outcome; }

    // False: a plain WAV file. True: the format g_sConvertToTarget names. Back to False at every
    // end of a conversion, so a caller that sets nothing gets a WAV file.
    bool g_bConvertTo = false;
    QString g_sConvertToTarget;

    // Hands the paths and the mode to the job and starts it.
    void ConvertX();
    // A default tag text with its tokens filled in; one file, so always track 1.
    static QString CreateID3TagsString(const QString& text);
    void Timer1_Timer();
    void cmdAbort_Click();
    // What the job reports: its progress and its one end.
    void cAudioConverter1_Progress(int32_t percent);
    void cAudioConverter1_Done();
    void cAudioConverter1_Aborted();
    void cAudioConverter1_Error(int32_t code, const QString& text);

    // The conversion the window shows.
    FileConversionJob& Job() { return *m_job; }

    QTimer* Timer1 = nullptr;
    QLabel* lblCurrentTrack = nullptr;
    QProgressBar* prgCurrnet = nullptr;
    QPushButton* cmdAbort = nullptr;

public slots:
    // Every way of closing the window goes through its unload.
    void done(int result) override;

private:
    void Form_Load();
    void Form_Unload();
    FileConversionJob* m_job = nullptr;
    QString m_sSourceFile;
    QString m_sDestFile;
    Outcome m_outcome = Outcome::Closed;
    bool m_bKeepSourceFormat = false;
    bool m_bUnloaded = false;
};

// The window while it is loaded; nullptr otherwise.
extern frmAudioEditorProc* g_frmAudioEditorProc;
