#pragma once
// The audio CD burner: every file of the burn list decoded through the engine to CD audio and
// written as one audio track each, on a real drive with libburn or, on the image drive, as a
// BIN/CUE pair in "<data folder>/Images" named after the CD name (never over an existing file).
// Drives are named by letter; the events arrive on the owner's thread while the burn runs on a
// worker.
//
// A burn ends with exactly one Finished or Error, except after Abort, which stops it at once
// with no further event and leaves no image of that burn, finished or not. Tracks count from 1.

#include "components/audio/WorkerJob.h"
#include "components/burn/DriveChoice.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>
#include <vector>

class cAudioBurner : public QObject {
    Q_OBJECT
public:
    explicit cAudioBurner(QObject* parent = nullptr);
    ~cAudioBurner() override;

    // The drives, the image drive last; DriveName(1..count) begins with the drive's letter
    // ("D: VENDOR MODEL (/dev/sr0)", "E: BIN/CUE image file").
    int32_t DriveCount();
    QString DriveName(int32_t index);
    // Write speeds in KB/s of the drive of `letter`; Speed(1..count) answers for that drive.
    int32_t SpeedCount(QString& letter);
    int32_t Speed(int32_t index) const;
    // Sectors the disc in the drive can take (80 minutes' worth on the image drive).
    int32_t DiscSize(const QString& letter);
    // The disc's playing time in units of 1/153535 second, 0 when unknown.
    int32_t DiscCapacity(const QString& letter);
    // Empty when the disc in the drive can be burned, otherwise what stands in the way.
    QString DiscState(const QString& letter);
    bool OpenTray(const QString& letter);
    bool CloseTray(const QString& letter);

    // Takes a file the engine can decode into the burn list; false for any other.
    bool AddFile(const QString& path);
    int16_t FileCount() const { return int16_t(m_files.size()); }
    // True closes the disc (a CD player reads only closed discs); false leaves it open for
    // another session. An image is always closed.
    bool BurnOption() const { return m_closeDisc; }
    void BurnOption(bool closeDisc) { m_closeDisc = closeDisc; }
    // The image drive names its pair after this ("<name>.cue" and "<name>.bin").
    QString CdName() const { return m_cdName; }
    void CdName(const QString& name) { m_cdName = name; }
    // Starts writing the burn list (which it empties); speed in KB/s, 65535 the fastest.
    // Nothing happens while a burn runs; every other call ends with Finished or Error.
    void Burn(const QString& letter, int32_t speed);
    // Stops the running burn and waits for it; no event follows.
    void Abort();
    // Stops a running burn (no event follows) and empties the burn list.
    void Close();

    // How many tracks are decoded ahead, on threads of their own, while one is written; below
    // 0, one for every spare core (the default). Taken by the next Burn.
    static void SetDefaultDecodeAhead(int n);

    bool isBurning() const { return m_job.isRunning(); }
    QStringList burnList() const { return m_files; }
    // The .cue file the last burn on the image drive wrote, empty otherwise.
    QString imageFile() const { return m_imageFile; }

signals:
    // Percent of the whole burn and the track being written.
    void Progress(int16_t percent, int16_t track);
    // Percent of the track being written; the second value is the track.
    void SubProgress(int16_t percent, int16_t track);
    void ClosingSession();
    void ClosingTrack(int16_t track);
    void CachingTrack();
    void WritingTrack();
    void Finished();
    void Error(int32_t code, const QString& text);

private:
    void fail(int32_t code, const QString& text);
    // Stops a running burn without an event; an image it had already put in place goes as well,
    // since no caller hears of it.
    void stopBurn();
    // Called by the worker once the image pair is in place.
    void placeCue(const QString& cue);
    // The worker's last step for a drive: libburn writes the cached tracks.
    WorkerJob::Outcome writeDriveTracks(const WorkerJob::Context& ctx, const optical::Drive& target,
                                        const QStringList& trackFiles, int32_t speed,
                                        bool closeDisc);

    WorkerJob m_job;
    // The .cue the running burn put in place, written by the worker as it commits the pair.
    std::mutex m_placedMutex;
    QString m_placedCue;
    DriveChoice m_drives;
    QStringList m_files;
    QString m_cdName;
    QString m_imageFile;
    bool m_closeDisc = true;
};
