/*
 * Creates the recording windows. The processing, recorder and speech windows are new at each call
 * and owned by the caller. A single audio editor is kept and handed out again until it is
 * destroyed or unloaded.
 */
#include "recording/RecordingLauncher.h"

#include "recording/frmAudioEditor.h"
#include "recording/frmAudioEditorProc.h"
#include "recording/frmMicRecorder.h"
#include "recording/frmWaveTTS.h"

RecordingLauncher::~RecordingLauncher()
{
    // The editor may outlive the launcher; without this, its destroyed signal would write into a
    // launcher already gone.
    QObject::disconnect(m_gone);
}

std::unique_ptr<AudioEditorProcLaunch> RecordingLauncher::LoadAudioEditorProc(QWidget* owner)
{
    return std::make_unique<frmAudioEditorProc>(owner);
}

AudioEditorLaunch* RecordingLauncher::LoadAudioEditor(QWidget* owner)
{
    if (!m_frmAudioEditor) {
        m_frmAudioEditor = new frmAudioEditor(owner);
        // Unloaded with its owner, the main window.
        m_gone = QObject::connect(m_frmAudioEditor, &QObject::destroyed,
                                  [this] { m_frmAudioEditor = nullptr; });
    }
    return m_frmAudioEditor;
}

void RecordingLauncher::UnloadAudioEditor()
{
    QObject::disconnect(m_gone);
    delete m_frmAudioEditor;
    m_frmAudioEditor = nullptr;
}

std::unique_ptr<QDialog> RecordingLauncher::LoadMicRecorder(QWidget* owner)
{
    return std::make_unique<frmMicRecorder>(owner);
}

std::unique_ptr<QDialog> RecordingLauncher::LoadWaveTTS(QWidget* owner)
{
    return std::make_unique<frmWaveTTS>(owner);
}
