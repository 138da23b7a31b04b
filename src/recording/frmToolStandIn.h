#pragma once
// Stand-ins for the recorder, the analyser and text to speech until those tools are built: real
// windows with the tools' names and titles that say plainly that the tool is not available yet,
// and can only be closed. The analyser's stand-in also shows the file it was handed.

#include "recording/RecordingServices.h"

#include <QDialog>

class QLabel;
class QLineEdit;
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

class frmAudioEditorStandIn : public frmToolStandIn, public AudioEditorLaunch {
    Q_OBJECT
public:
    explicit frmAudioEditorStandIn(QWidget* owner);

    QDialog* dialog() override { return this; }
    void SetWavFile(const QString& path) override;
    void LoadFile(const QString& path) override { m_sLoadedFile = path; }
    QString LoadedFile() const { return m_sLoadedFile; }

    QLineEdit* txtWavFile = nullptr;

private:
    QString m_sLoadedFile;
};

// Loads the recording windows for the main window: the real one-file converter, and the
// stand-ins for the tools still to come.
class RecordingLauncher : public RecordingServices {
public:
    ~RecordingLauncher() override;
    std::unique_ptr<AudioEditorProcLaunch> LoadAudioEditorProc(QWidget* owner) override;
    AudioEditorLaunch* LoadAudioEditor(QWidget* owner) override;
    void UnloadAudioEditor() override;
    std::unique_ptr<QDialog> LoadMicRecorder(QWidget* owner) override;
    std::unique_ptr<QDialog> LoadWaveTTS(QWidget* owner) override;

private:
    frmAudioEditorStandIn* m_frmAudioEditor = nullptr;
    QMetaObject::Connection m_gone;
};
