#pragma once
// A private sound server for the tests that play or record: a PulseAudio of this test process
// with a null sink (what is played goes nowhere, but its monitor can be recorded to prove that
// sound came out) and a sine source to record from. Qt Multimedia connects to the server once
// per process, so the server is started once, before the first use of Qt Multimedia, and ends
// with the process (it also dies with the process if the test crashes).

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace testsupport {

class SoundServer {
public:
    // The server of this process, started on the first call; nullptr when none can start
    // (unavailableReason() says why, for the test's skip message).
    static SoundServer* shared();
    static QString unavailableReason();
    // Kills the shared server at once and removes its folder, running no events: for the end of
    // the process, once the application object is gone.
    static void endShared();

    static constexpr const char* sinkName = "korvane_null";
    static constexpr const char* monitorName = "korvane_null.monitor";
    static constexpr const char* sineSourceName = "korvane_sine";
    static constexpr int sineFrequency = 440;

    // "unix:<socket>", also set as PULSE_SERVER for the process.
    QString address() const { return m_address; }

    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

private:
    SoundServer() = default;
    bool start(QString& reason);

    QString m_folder;
    QString m_address;
    pid_t m_pid = -1;
};

// Records what the server's null sink plays, as signed 16-bit little-endian samples, 44100 Hz,
// stereo, from construction until stop().
class MonitorCapture {
public:
    explicit MonitorCapture(const SoundServer& server);
    ~MonitorCapture();
    MonitorCapture(const MonitorCapture&) = delete;
    MonitorCapture& operator=(const MonitorCapture&) = delete;

    // True once the server has the capture's stream: from then on all that plays is captured.
    bool connected() const { return m_connected; }
    // What was recorded so far, the capture going on.
    QByteArray heard() const;
    // Ends the capture and returns what was recorded.
    QByteArray stop();
    // Root mean square of 16-bit samples, 0 to 32767.
    static double rms(const QByteArray& samples);

private:
    QString m_file;
    pid_t m_pid = -1;
    bool m_connected = false;
};

} // namespace testsupport
