#pragma once
// How the main window opens the recording, analysis and speech windows without linking them: the
// members a launcher sets on each, and the service that loads them. The application registers the
// implementation at start-up; until then these commands open nothing.

#include <QString>

#include <memory>

class QDialog;
class QWidget;

// The one-file converter window ("Preparing Audio Analyzer"), loaded for one conversion.
class AudioEditorProcLaunch {
public:
    virtual ~AudioEditorProcLaunch() = default;
    virtual QDialog* dialog() = 0;
    // Records both paths; the conversion starts once the window is shown.
    virtual void ConvertFile(const QString& source, const QString& destination) = 0;
    // A plain WAV file at the source's own sample rate and channels (16 bits) instead of the WAV
    // settings: the analyser's copy, which shows the item's own format.
    virtual void KeepSourceFormat(bool keep) = 0;
    // How the conversion ended, read after the modal show has returned. Closed: the window was
    // closed without the conversion ending in Done or Aborted (an error was shown in it).
    enum class Outcome { Closed, Done, Aborted };
    virtual Outcome outcome() const = 0;
};

// The audio analyser window. It stays loaded until it has been shown and closed, or until the
// main window unloads.
class AudioEditorLaunch {
public:
    virtual ~AudioEditorLaunch() = default;
    virtual QDialog* dialog() = 0;
    // txtWavFile, and the file loaded into its editor component cAudioEditor1.
    virtual void SetWavFile(const QString& path) = 0;
    virtual void LoadFile(const QString& path) = 0;
};

class RecordingServices {
public:
    virtual ~RecordingServices() = default;
    // A preparation window loaded afresh (its load has run), owned by the caller.
    virtual std::unique_ptr<AudioEditorProcLaunch> LoadAudioEditorProc(QWidget* owner) = 0;
    // The analyser: the one already loaded, else one loaded now (its load runs only then).
    virtual AudioEditorLaunch* LoadAudioEditor(QWidget* owner) = 0;
    // Unloads the analyser if it is loaded.
    virtual void UnloadAudioEditor() = 0;
    // The recorder and text to speech, loaded afresh and owned by the caller.
    virtual std::unique_ptr<QDialog> LoadMicRecorder(QWidget* owner) = 0;
    virtual std::unique_ptr<QDialog> LoadWaveTTS(QWidget* owner) = 0;
};

namespace detail {
inline RecordingServices* g_recordingServices = nullptr;
} // namespace detail

// The registered windows, or nullptr.
inline RecordingServices* recordingServices()
{
    return detail::g_recordingServices;
}
inline void setRecordingServices(RecordingServices* services)
{
    detail::g_recordingServices = services;
}
