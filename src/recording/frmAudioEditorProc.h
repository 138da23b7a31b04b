#pragma once
// The one-file converter: converts one audio file, showing its progress in a small window with
// "Abort". By default into a plain WAV file with the WAV settings of the target format dialog; with
// g_bConvertTo set, into the target format g_sConvertToTarget names, tagged with the default tags.
// Loaded for one conversion; it unloads itself when the conversion is done or aborted, and stays
// open showing the error when it failed.

#include "recording/RecordingServices.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class cAudioConverter;

class frmAudioEditorProc : public QDialog, public AudioEditorProcLaunch {
    Q_OBJECT
public:
    explicit frmAudioEditorProc(QWidget* owner = nullptr);
    ~frmAudioEditorProc() override;

    QDialog* dialog() override { return this; }
    // Records both paths and arms the start timer; nothing is converted yet.
    void ConvertFile(const QString& source, const QString& destination) override;
    Outcome outcome() const override { return m_outcome; }

    // False: a plain WAV file. True: the format g_sConvertToTarget names. Back to False at every
    // end of a conversion, so a caller that sets nothing gets a WAV file.
    bool g_bConvertTo = false;
    QString g_sConvertToTarget;

    void ConvertX();
    // The output format and its parameters from the caption's first three letters; nothing for a
    // caption that names no format.
    void SetDestination();
    // The seven default tags of the Options dialog, their tokens filled in.
    void SetID3Tags();
    QString CreateID3TagsString(const QString& text) const;
    void Timer1_Timer();
    void cmdAbort_Click();
    void cAudioConverter1_Progress(int32_t percent);
    void cAudioConverter1_Done();
    void cAudioConverter1_Aborted();
    void cAudioConverter1_Error(int32_t code, const QString& text);

    cAudioConverter* cAudioConverter1 = nullptr;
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
    QString m_sSourceFile;
    QString m_sDestFile;
    Outcome m_outcome = Outcome::Closed;
    bool m_bUnloaded = false;
};

// The window while it is loaded; nullptr otherwise.
extern frmAudioEditorProc* g_frmAudioEditorProc;
