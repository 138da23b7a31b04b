#pragma once
// The audio CD maker's job: the rows' files, each an audio track, burned in one go by the audio
// burner on a drive or, on the image drive, into a BIN/CUE pair. It lists the rows' files for the
// burner (saying which it cannot take), sets the burner up and burns; it answers the window's
// questions about drives and discs. The window is a view over it: it words the stages, the bars
// and the end.
//
// Every Start ends with exactly one Ended: Done; Error with the burner's code and text; or
// Aborted after Abort, which stops the burn at once (the burner then reports nothing, and leaves
// no image of that burn, even one it was closing).

#include "jobs/JobQuestions.h"
#include "jobs/ToolJob.h"
#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class ItemsListModel;
class cAudioBurner;

class AudioCdJob : public ToolJob {
    Q_OBJECT
public:
    // The job with a burner of its own ("cAudioBurner1").
    explicit AudioCdJob(QObject* parent = nullptr);
    AudioCdJob(cAudioBurner& burner, QObject* parent = nullptr);

    // The drives the burner writes to, by name ("D: ..."), the image drive last.
    QStringList Drives() const;
    // The speeds a drive writes at, in KB/s, slowest first.
    QList<int32_t> Speeds(const QString& letter) const;
    // The disc in a drive: its size, its capacity and its state ("" when it can be burned).
    struct DiscInfo {
        int32_t size = 0;
        int32_t capacity = 0;
        QString state;
    };
    DiscInfo Disc(const QString& letter) const;
    void OpenTray(const QString& letter);
    void CloseTray(const QString& letter);
    // The folder that shows a drive's files; a failure saying why when there is none (`listed`
    // false: no drive is listed at all).
    static ::Result<QString> DriveFolder(const QString& letter, bool listed);

    // A burn of the rows: each row's file taken into the burn list (a line for each one the
    // burner cannot take), then, when CanStart allows, the burn started on the drive set. False
    // when no burn starts.
    bool BurnRows(const ItemsListModel& rows, JobQuestions& questions);
    // The rows of the last BurnRows the burner could not take: they are not on the disc.
    int RefusedRows() const { return m_refusedRows; }

    // Takes a file into the burn list; false when the burner cannot decode it.
    bool AddFile(const QString& path);
    int32_t FileCount() const;
    // The drive by its letter (empty when no drive is listed), at a speed in KB/s.
    void SetDrive(const QString& letter, int32_t speed);
    // The image drive names its pair after the CD.
    void SetCdName(const QString& name);

    // Whether a burn can start: with no file taken, or no drive, it tells the user so through
    // `questions` ("Nothing to burn.", "No CD burner was found."), empties the burn list and
    // returns false. A Start without this check ends with the burner's Error instead.
    bool CanStart(JobQuestions& questions);

    // Burns the burn list (which it empties), closing the disc so CD players can read it.
    void Start() override;
    void Abort() override;
    bool isRunning() const override { return m_running; }
    void Close() override;
    // The .cue file the last burn on the image drive wrote; empty after any other burn.
    QString ImageFile() const;

signals:
    // Progress carries the whole burn's percent; this follows it with the track it has reached.
    void TrackReached(int32_t track);
    // The percent of the track being written.
    void TrackProgress(int32_t percent);
    // The stages, in the order the burner reaches them: a drive's tracks are cached first and
    // then written, the image's written as they are decoded; the image closes each track.
    void CachingTrack();
    void WritingTrack();
    void ClosingTrack(int32_t track);
    void ClosingSession();
    // The job's own lines (the listing of the rows' files).
    void Log(const QString& line);
    // The rows' files are listed: this many are in the burn list.
    void Listed(int32_t files);

private:
    // The burn ended (or stopped); true when it was this job's running burn.
    bool finish();
    // Stops the running burn without a report of the burner; an end of the burner that is
    // already queued belongs to that burn and is dropped on arrival.
    void stopBurn();

    cAudioBurner& m_burner;
    QString m_letter;
    int32_t m_speed = 0;
    QString m_cdName;
    bool m_running = false;
    // Ends of stopped burns still queued by the burner (a burn refused at its start).
    int m_staleEnds = 0;
    int m_refusedRows = 0;
};
