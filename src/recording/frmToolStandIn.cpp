/*
 * Holds the frmToolStandIn notice window and RecordingLauncher, which creates the recording
 * windows for the main window. frmToolStandIn shows a bold title, a notice that the named tool is
 * not available yet, and a default Close button that rejects the dialog. RecordingLauncher creates
 * the audio editor proc, mic recorder and wave TTS windows as new owned objects on each call. The
 * audio editor is kept as a single instance, and a destroyed connection clears the pointer to it.
 */
#include "recording/frmToolStandIn.h"

#include "recording/frmMicRecorder.h"
#include "recording/frmWaveTTS.h"

#include "core/WindowModes.h"
#include "recording/frmAudioEditor.h"
#include "recording/frmAudioEditorProc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmToolStandIn::frmToolStandIn(const char* windowName, const QString& title, const QString& tool,
                               QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QLatin1String(windowName));
    setWindowTitle(title);
    SetFormIcon(this, QStringLiteral("AAA"), false);
    auto* layout = new QVBoxLayout(this);

    lblTitle = new QLabel(title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    layout->addWidget(lblTitle);

    lblNotAvailable = new QLabel(tool + QStringLiteral(" is not available yet."), this);
    lblNotAvailable->setObjectName(QStringLiteral("lblNotAvailable"));
    lblNotAvailable->setWordWrap(true);
    layout->addWidget(lblNotAvailable);

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(420, 160);
}

RecordingLauncher::~RecordingLauncher()
{
    // Drops the destroyed handler, which captures this, so it cannot write into a launcher that is
    // already gone.
    QObject::disconnect(m_gone);
}

std::unique_ptr<AudioEditorProcLaunch> RecordingLauncher::LoadAudioEditorProc(QWidget* owner)
{
    return std::make_unique<frmAudioEditorProc>(owner);
}

AudioEditorLaunch* RecordingLauncher::LoadAudioEditor(QWidget* owner)
{
    // Created once and then reused; the owner passed on later calls is ignored.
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
    // Disconnects before deleting, so the handler does not run during the deletion; deleting a
    // null pointer does nothing.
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
