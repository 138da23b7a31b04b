/*
 * Relays a BurnJob's signals as the data burner's own events and builds each burn's request from
 * the settings and the burn list. Drive lookups, tray moves and disc queries go to DriveChoice and
 * the optical functions. Burn hands a request to the job only while no burn runs; a letter with no
 * drive is answered with a queued Message instead. The job's finished signal becomes exactly one
 * Finished or Message, and an abort is reported as the cancelled Message.
 */
#include "components/burn/cAudioDataBurner.h"

#include "components/burn/BurnRules.h"

#include <QFileInfo>

cAudioDataBurner::cAudioDataBurner(QObject* parent) : QObject(parent)
{
    connect(&m_job, &BurnJob::writingStarted, this, &cAudioDataBurner::BurnStarted);
    connect(&m_job, &BurnJob::progress, this,
            [this](int percent) { emit Progress(int16_t(percent)); });
    connect(&m_job, &BurnJob::closing, this, &cAudioDataBurner::ClosingSession);
    connect(&m_job, &BurnJob::finished, this,
            [this](WorkerJob::End end, int32_t code, const QString& text) {
                switch (end) {
                case WorkerJob::End::Done:
                    emit Finished();
                    break;
                case WorkerJob::End::Aborted:
                    emit Message(optical::kCancelled, burnrules::burnCancelledText());
                    break;
                case WorkerJob::End::Error:
                    emit Message(code, text);
                    break;
                }
            });
}

cAudioDataBurner::~cAudioDataBurner()
{
    // Stops any running burn before the members go, with no event, as Close does.
    m_job.stop();
}

int32_t cAudioDataBurner::DriveCount()
{
    return m_drives.count();
}

QString cAudioDataBurner::DriveName(int32_t index)
{
    return m_drives.name(index);
}

int32_t cAudioDataBurner::SpeedCount(QString& letter)
{
    return m_drives.speedCount(letter);
}

int32_t cAudioDataBurner::Speed(int32_t index) const
{
    return m_drives.speed(index);
}

bool cAudioDataBurner::IsDriveReady(const QString& letter)
{
    optical::Drive d;
    if (!m_drives.find(letter, &d))
        return false;
    const optical::DiscState state = optical::discState(d);
    // Only Blank and NotBlank count as ready; any other state the drive reports is not.
    return state == optical::DiscState::Blank || state == optical::DiscState::NotBlank;
}

bool cAudioDataBurner::IsDiscEmpty(const QString& letter)
{
    optical::Drive d;
    return m_drives.find(letter, &d) && optical::discState(d) == optical::DiscState::Blank;
}

bool cAudioDataBurner::AddFile(QString& path)
{
    const QFileInfo info(path);
    // A duplicate name is refused here rather than at burn time; the list keeps absolute paths, so
    // a later change of the working folder does not move the files.
    if (!info.isFile() || !info.isReadable() || burnrules::nameTaken(m_files, path))
        return false;
    m_files.append(info.absoluteFilePath());
    return true;
}

optical::BurnRequest cAudioDataBurner::request() const
{
    optical::BurnRequest r;
    r.files = m_files;
    r.volumeName = m_volumeLabel;
    // The volume label also names the image file on the image drive.
    r.imageName = m_volumeLabel;
    r.publisherId = m_publisherId;
    r.applicationId = m_applicationId;
    r.joliet = true;
    // The session option is true for an open disc, so closeDisc is its negation; m_fileSystem is
    // never read, since every value gives the same tree.
    r.closeDisc = !m_sessionOption;
    r.simulate = m_simulation;
    return r;
}

void cAudioDataBurner::Burn(const QString& letter, int32_t speed)
{
    if (m_job.isRunning())
        return; // the running burn's end is still to come
    optical::BurnRequest r = request();
    r.speed = speed;
    // The drive is looked up before the list is emptied, and the list goes either way, so even a
    // failed Burn needs the files added again.
    const bool known = m_drives.find(letter, &r.drive);
    // The window adds the files anew for every burn.
    m_files.clear();
    if (!known) {
        // Still an end of its own, after this call returns.
        r.files.clear();
        const QString text = burnrules::noSuchDriveText(letter);
        // The text is captured by value; the lambda runs on this object's thread once its event
        // loop turns.
        QMetaObject::invokeMethod(
            this, [this, text] { emit Message(optical::kNoDrive, text); }, Qt::QueuedConnection);
        return;
    }
    m_job.start(r);
}

bool cAudioDataBurner::OpenTray(const QString& letter)
{
    return m_drives.openTray(letter);
}

bool cAudioDataBurner::CloseTray(const QString& letter)
{
    return m_drives.closeTray(letter);
}

void cAudioDataBurner::Close()
{
    // stop rather than abort: the job waits and sends no end, where abort ends with the cancelled
    // Message.
    m_job.stop();
    m_files.clear();
}

void cAudioDataBurner::abort()
{
    m_job.abort();
}

int64_t cAudioDataBurner::discCapacity(const QString& letter)
{
    optical::Drive d;
    // A letter with no drive gives 0, the same answer as an unknown capacity.
    return m_drives.find(letter, &d) ? optical::capacityBytes(d) : 0;
}

int64_t cAudioDataBurner::imageSize() const
{
    const Result<int64_t> bytes = optical::imageBytes(request());
    // The size is computed from the request as it stands now, so it follows the current burn list
    // and label; a failed build gives -1.
    return bytes ? bytes.value() : -1;
}
