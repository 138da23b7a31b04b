#pragma once
// The recording, analysis and speech windows as the main window opens them.

#include "recording/RecordingServices.h"

#include <QDialog>

class frmAudioEditor;

// Loads the recording windows for the main window.
class RecordingLauncher : public RecordingServices {
public:
    ~RecordingLauncher() override;
    std::unique_ptr<AudioEditorProcLaunch> LoadAudioEditorProc(QWidget* owner) override;
    AudioEditorLaunch* LoadAudioEditor(QWidget* owner) override;
    void UnloadAudioEditor() override;
    std::unique_ptr<QDialog> LoadMicRecorder(QWidget* owner) override;
    std::unique_ptr<QDialog> LoadWaveTTS(QWidget* owner) override;

private:
    frmAudioEditor* m_frmAudioEditor = nullptr;
    QMetaObject::Connection m_gone;
};
