#pragma once
// Stand-ins for the tools still to be built: real windows with the tools' names and titles that
// say plainly that the tool is not available yet, and can only be closed.

#include "recording/RecordingServices.h"

#include <QDialog>

class frmAudioEditor;

class QLabel;
class QPushButton;

class frmToolStandIn : public QDialog {
    Q_OBJECT
public:
    // windowName: the object name ("frmMicRecorder"); title: what the title label and the caption
    // say; tool: how the notice names the tool.
    frmToolStandIn(const char* windowName, const QString& title, const QString& tool,
                   QWidget* owner);

    QLabel* lblTitle = nullptr;
    QLabel* lblNotAvailable = nullptr;
    QPushButton* cmdClose = nullptr;
};

// Loads the recording windows for the main window, and the stand-ins for the tools still to come.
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
