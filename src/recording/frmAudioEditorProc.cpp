/*
 * Runs one audio conversion in a small window and turns its end into the window's outcome. The
 * constructor builds the controls, a FileConversionJob and a 10 ms timer, then publishes the
 * window through g_frmAudioEditorProc. ConvertFile records the paths and starts the timer; its
 * first tick stops it, and ConvertX hands the target to the job. The job's Ended signal leads to
 * Done, which accepts, to Aborted, which rejects, or to Error, which leaves the window open with
 * the reason. done and the destructor both run Form_Unload, which stops the timer and closes the
 * job.
 */
#include "recording/frmAudioEditorProc.h"

#include "core/DialogLook.h"
#include "core/WindowModes.h"
#include "jobs/FileConversionJob.h"
#include "settings/Settings.h"
#include "tooldialogs/TagTokens.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

// Assigned after Form_Load in the constructor, and cleared by the destructor only while it still
// points to that window.
frmAudioEditorProc* g_frmAudioEditorProc = nullptr;

namespace {
// The window's size, used for the dialog and for the background frame that fills it.
constexpr int kWidth = 5400;
constexpr int kHeight = 1500;
} // namespace

frmAudioEditorProc::frmAudioEditorProc(QWidget* owner) : QDialog(owner)
{
    Form_Load();
    g_frmAudioEditorProc = this;
}

frmAudioEditorProc::~frmAudioEditorProc()
{
    Form_Unload();
    // A later window may have replaced the pointer, so only a pointer to this window is cleared.
    if (g_frmAudioEditorProc == this)
        g_frmAudioEditorProc = nullptr;
}

void frmAudioEditorProc::Form_Load()
{
    settingsui::setUpDialog(this, QStringLiteral("frmAudioEditorProc"),
                            QStringLiteral("Preparing Audio Analyzer"), kWidth, kHeight);
    auto* back = new QFrame(this);
    back->setObjectName(QStringLiteral("picBack"));
    settingsui::place(back, 0, 0, kWidth, kHeight);
    // Kept below every other control so that it serves as the background.
    back->lower();
    settingsui::applyBackColor(this, {back});
    settingsui::applySkinPictures({back}, nullptr);
    SetFormIcon(this, QStringLiteral("document_pulse"), false);

    lblCurrentTrack = settingsui::makeLabel(this, QStringLiteral("Preparing..."), 120, 120,
                                            QStringLiteral("lblCurrentTrack"));
    // Room for an error's reason on two lines.
    lblCurrentTrack->setWordWrap(true);
    settingsui::place(lblCurrentTrack, 120, 60, kWidth - 240, 390);

    prgCurrnet = new QProgressBar(this);
    prgCurrnet->setObjectName(QStringLiteral("prgCurrnet"));
    prgCurrnet->setRange(0, 100);
    prgCurrnet->setValue(0);
    prgCurrnet->setTextVisible(false);
    prgCurrnet->setAccessibleName(QStringLiteral("Progress"));
    settingsui::place(prgCurrnet, 120, 480, kWidth - 240, 255);
    settingsui::paint(prgCurrnet, QPalette::Highlight, appSettings().general.lAppColor);

    cmdAbort = new QPushButton(QStringLiteral("Abort"), this);
    cmdAbort->setObjectName(QStringLiteral("cmdAbort"));
    settingsui::place(cmdAbort, kWidth - 1320, 900, 1200, 375);
    connect(cmdAbort, &QPushButton::clicked, this, &frmAudioEditorProc::cmdAbort_Click);

    m_job = new FileConversionJob(this);
    connect(m_job, &ToolJob::Progress, this, &frmAudioEditorProc::cAudioConverter1_Progress);
    connect(m_job, &ToolJob::Ended, this, [this](const ToolJob::Result& result) {
        // An end still on its way when the window unloaded is not shown.
        if (m_bUnloaded)
            return;
        switch (result.end) {
        case WorkerJob::End::Done:
            cAudioConverter1_Done();
            break;
        case WorkerJob::End::Aborted:
            cAudioConverter1_Aborted();
            break;
        case WorkerJob::End::Error:
            cAudioConverter1_Error(result.code, result.text);
            break;
        }
    });

    // One shot: each ConvertFile starts exactly one conversion, once the window is up.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Started by ConvertFile and stopped by its own first tick, so the conversion begins about 10
    // ms later, once the event loop runs.
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &frmAudioEditorProc::Timer1_Timer);
}

void frmAudioEditorProc::Form_Unload()
{
    if (m_bUnloaded)
        return;
    m_bUnloaded = true;
    Timer1->stop();
    // A conversion still running is stopped; no event of it follows.
    m_job->Close();
}

void frmAudioEditorProc::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void frmAudioEditorProc::ConvertFile(const QString& source, const QString& destination)
{
    m_sSourceFile = source;
    m_sDestFile = destination;
    Timer1->start();
}

void frmAudioEditorProc::Timer1_Timer()
{
    Timer1->stop();
    ConvertX();
}

void frmAudioEditorProc::ConvertX()
{
    // A tick arriving after the unload starts nothing.
    if (m_bUnloaded)
        return;
    FileConversionJob::Target target;
    target.source = m_sSourceFile;
    target.destination = m_sDestFile;
    target.keepSourceFormat = m_bKeepSourceFormat;
    // Without g_bConvertTo the target keeps its default format and has no tag callback.
    if (g_bConvertTo) {
        target.format = g_sConvertToTarget;
        // A plain pointer to the static member, which fills tags as track 1.
        target.tagText = &frmAudioEditorProc::CreateID3TagsString;
    }
    m_job->SetTarget(target);
    m_job->Start();
}

QString frmAudioEditorProc::CreateID3TagsString(const QString& text)
{
    return ::CreateID3TagsString(text, 1);
}

void frmAudioEditorProc::cmdAbort_Click()
{
    // No question: the window closes when the job says it has stopped.
    if (m_job->isRunning()) {
        m_job->Abort();
        return;
    }
    // Not started yet: it never will be, as after an abort.
    if (Timer1->isActive()) {
        cAudioConverter1_Aborted();
        return;
    }
    // An error is shown: the window closes as its close box closes it.
    reject();
}

void frmAudioEditorProc::cAudioConverter1_Progress(int32_t percent)
{
    // Reports of 0 or less leave the bar where it is.
    if (percent >= 1)
        prgCurrnet->setValue(percent);
}

void frmAudioEditorProc::cAudioConverter1_Done()
{
    lblCurrentTrack->setText(QStringLiteral("Done."));
    Timer1->stop();
    g_bConvertTo = false;
    m_outcome = Outcome::Done;
    // m_outcome is set before accept, so it is ready when the modal show returns; accept goes
    // through done, which also closes the job.
    accept();
}

void frmAudioEditorProc::cAudioConverter1_Aborted()
{
    lblCurrentTrack->setText(QStringLiteral("Aborted."));
    Timer1->stop();
    g_bConvertTo = false;
    m_outcome = Outcome::Aborted;
    reject();
}

void frmAudioEditorProc::cAudioConverter1_Error(int32_t code, const QString& text)
{
    // The window stays open with the reason until the user closes it.
    lblCurrentTrack->setText(text + QLatin1Char('(') + QString::number(code) + QLatin1Char(')'));
    g_bConvertTo = false;
    // m_outcome stays Closed, so a caller reading it after the user closes the window sees neither
    // Done nor Aborted.
    Timer1->stop();
}
