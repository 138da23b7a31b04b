/*
 * Wraps a cAudioBurner as a tool job. It forwards the burner's progress and stage reports, feeds
 * it the rows of an Items List, checks that there is something to burn and a drive to burn on, and
 * starts the burn. The burner's Finished or Error becomes one Ended. m_running and m_staleEnds
 * make each burn end once. They also drop an end that belongs to a burn already stopped by Abort
 * or Close. SetDrive and SetCdName are read by Start, so they come before BurnRows.
 */
#include "jobs/AudioCdJob.h"

#include "components/audio/DiscTrackSource.h"
#include "components/burn/BurnRules.h"
#include "components/burn/DriveMount.h"
#include "components/burn/OpticalDrives.h"
#include "components/burn/cAudioBurner.h"
#include "core/FileFunctions.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/BurnToolJob.h"

AudioCdJob::AudioCdJob(QObject* parent) : AudioCdJob(*new cAudioBurner, parent)
{
    // Parented to the job, so the burner this constructor created is deleted with it.
    m_burner.setParent(this);
    m_burner.setObjectName(QStringLiteral("cAudioBurner1"));
}

AudioCdJob::AudioCdJob(cAudioBurner& burner, QObject* parent) : ToolJob(parent), m_burner(burner)
{
    // The burner reports on this thread after Burn has returned, so its reports are handed on
    // directly: a stage the window logs comes before anything else that listens to the burner.
    connect(&burner, &cAudioBurner::Progress, this, [this](int16_t percent, int16_t track) {
        emit Progress(percent);
        // The burner's second value goes out as the track reached; the sub-progress lambda below
        // drops its second value.
        emit TrackReached(track);
    });
    connect(&burner, &cAudioBurner::SubProgress, this,
            [this](int16_t percent, int16_t) { emit TrackProgress(percent); });
    connect(&burner, &cAudioBurner::CachingTrack, this, &AudioCdJob::CachingTrack);
    connect(&burner, &cAudioBurner::WritingTrack, this, &AudioCdJob::WritingTrack);
    connect(&burner, &cAudioBurner::ClosingTrack, this,
            [this](int16_t track) { emit ClosingTrack(track); });
    connect(&burner, &cAudioBurner::ClosingSession, this, &AudioCdJob::ClosingSession);
    connect(&burner, &cAudioBurner::Finished, this, [this] {
        // finish() passes only the end of the burn that is running, so a stopped burn's late end
        // emits nothing.
        if (finish())
            emit Ended({WorkerJob::End::Done, 0, {}});
    });
    connect(&burner, &cAudioBurner::Error, this, [this](int32_t code, const QString& text) {
        if (finish())
            emit Ended(
                {code == optical::kCancelled ? WorkerJob::End::Aborted : WorkerJob::End::Error,
                 code, text});
    });
}

QStringList AudioCdJob::Drives() const
{
    return EngineDrives(m_burner);
}

QList<int32_t> AudioCdJob::Speeds(const QString& letter) const
{
    return EngineSpeeds(m_burner, letter);
}

AudioCdJob::DiscInfo AudioCdJob::Disc(const QString& letter) const
{
    return {m_burner.DiscSize(letter), m_burner.DiscCapacity(letter), m_burner.DiscState(letter)};
}

void AudioCdJob::OpenTray(const QString& letter)
{
    m_burner.OpenTray(letter);
}

void AudioCdJob::CloseTray(const QString& letter)
{
    m_burner.CloseTray(letter);
}

Result<QString> AudioCdJob::DriveFolder(const QString& letter, bool listed)
{
    optical::Drive drive;
    if (optical::findDrive(letter, &drive))
        return optical::driveFolder(drive);
    // listed: the letter came from the drive list, so the message names that drive rather than
    // saying no burner exists.
    return Failure{optical::kNoDrive,
                   listed ? burnrules::noSuchDriveText(letter)
                          : QStringLiteral("No CD burner was found."),
                   FailureSource("AudioCdJob")};
}

bool AudioCdJob::BurnRows(const ItemsListModel& rows, JobQuestions& questions)
{
    m_refusedRows = 0;
    emit Log(QStringLiteral("List the files to burn..."));
    // Rows are numbered from 1 through Rows(). A refused row is logged and counted, and the
    // remaining rows are still added.
    for (int row = 1; row <= rows.Rows(); ++row) {
        const QString path = rows.text(row, ciFile);
        if (!AddFile(path)) {
            // A disc's track says why: its disc is gone or changed.
            QString why;
            const std::optional<DiscTrackName> track = discTrackOf(path);
            if (track && !checkDiscTrack(*track, why))
                emit Log(QStringLiteral("Cannot add ") + GetFileName(path) + ": " + why);
            else
                emit Log(QStringLiteral("Cannot add ") + GetFileName(path));
            ++m_refusedRows;
        }
    }
    // Reports the burner's count, which holds only the files it accepted.
    emit Listed(FileCount());
    if (!CanStart(questions))
        return false;
    Start();
    return true;
}

bool AudioCdJob::AddFile(const QString& path)
{
    return m_burner.AddFile(path);
}

int32_t AudioCdJob::FileCount() const
{
    return m_burner.FileCount();
}

void AudioCdJob::SetDrive(const QString& letter, int32_t speed)
{
    m_letter = letter;
    m_speed = speed;
}

void AudioCdJob::SetCdName(const QString& name)
{
    m_cdName = name;
}

bool AudioCdJob::CanStart(JobQuestions& questions)
{
    if (FileCount() < 1) {
        questions.Ask(QStringLiteral("Nothing to burn."), JobQuestions::Information);
        return false;
    }
    if (m_letter.isEmpty()) {
        // No drive to burn on: said plainly rather than leaving the burn hanging.
        m_burner.Close();
        questions.Ask(QStringLiteral("No CD burner was found."), JobQuestions::Information);
        return false;
    }
    return true;
}

void AudioCdJob::Start()
{
    // BurnRows still returns true here, though this call starts nothing.
    if (m_running)
        return; // the running burn's end is still to come
    m_running = true;
    m_burner.CdName(m_cdName);
    m_burner.BurnOption(true);
    m_burner.Burn(m_letter, m_speed);
}

bool AudioCdJob::finish()
{
    // Suppose Abort hits a burn the burner refused at its start. stopBurn counts one stale end,
    // and the burner's pending Error then arrives. Here it is consumed with no Ended, so the only
    // end is the Aborted one that Abort queues. A later Start's own end is not cut short by it.
    if (m_staleEnds > 0) {
        --m_staleEnds;
        return false;
    }
    if (!m_running)
        return false;
    m_running = false;
    return true;
}

void AudioCdJob::stopBurn()
{
    if (!m_running)
        return;
    m_running = false;
    // A burn the burner refused at its start runs nothing; its end is already on its way.
    if (!m_burner.isBurning())
        ++m_staleEnds;
}

void AudioCdJob::Abort()
{
    if (!m_running)
        return;
    stopBurn();
    // Waits for the burn to stop; an image it had already put in place goes with it.
    m_burner.Abort();
    // Queued, so Ended reaches listeners after Abort returns, as the burner's own ends do.
    QMetaObject::invokeMethod(
        this,
        [this] {
            emit Ended({WorkerJob::End::Aborted, 0, {}});
        },
        Qt::QueuedConnection);
}

void AudioCdJob::Close()
{
    // Close emits no Ended; a running burn's later end is dropped by finish().
    stopBurn();
    m_burner.Close();
}

QString AudioCdJob::ImageFile() const
{
    return m_burner.imageFile();
}
