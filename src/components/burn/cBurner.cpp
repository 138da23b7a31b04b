/*
 * Runs the second engine's burns through a BurnJob and spreads the job's signals over this class's
 * finer set of events. The drives are a list fetched from optical::drives and read by index from
 * 0. A burn's request comes from the burn list, the volume name and the chosen file systems;
 * unlike the first engine, Burn does not empty the list, which NewSession does. Initializing is
 * queued just before the job starts, and a missing drive gives a queued Error instead of starting
 * anything.
 */
#include "components/burn/cBurner.h"

#include "components/burn/BurnRules.h"

#include <QFileInfo>

cBurner::cBurner(QObject* parent) : QObject(parent)
{
    connect(&m_job, &BurnJob::fileCount, this,
            [this](int files, int folders) { emit FileCount(files, folders); });
    connect(&m_job, &BurnJob::addingFile, this, &cBurner::AddingFile);
    connect(&m_job, &BurnJob::writingStarted, this, &cBurner::BurnStarted);
    connect(&m_job, &BurnJob::progress, this, [this](int percent) { emit Progress(percent); });
    connect(&m_job, &BurnJob::closing, this, &cBurner::Finalizing);
    connect(&m_job, &BurnJob::finished, this,
            [this](WorkerJob::End end, int32_t code, const QString& text) {
                switch (end) {
                case WorkerJob::End::Done:
                    emit Completed();
                    emit Done();
                    emit End();
                    break;
                case WorkerJob::End::Aborted:
                    emit Canceled();
                    emit Error(QString::number(optical::kCancelled),
                               burnrules::burnCancelledText());
                    break;
                case WorkerJob::End::Error:
                    emit Error(QString::number(code), text);
                    break;
                }
            });
}

cBurner::~cBurner()
{
    // Stops any running burn, waiting and sending no event, before the members go.
    m_job.stop();
}

int32_t cBurner::DriveCount()
{
    // Each call reads the drives anew, so an index taken before may point at another drive
    // afterwards.
    m_drives = optical::drives();
    return int32_t(m_drives.size());
}

bool cBurner::drive(int32_t index, optical::Drive* found)
{
    // Only an empty list is fetched here; a filled one is kept until the next DriveCount, so
    // indexes stay fixed between those calls.
    if (m_drives.empty())
        m_drives = optical::drives();
    // Indexes count from 0; with three drives, 2 is the image drive and 3 is refused.
    if (index < 0 || index >= int32_t(m_drives.size()))
        return false;
    *found = m_drives[size_t(index)];
    return true;
}

QString cBurner::DriveId(int32_t index)
{
    optical::Drive d;
    return drive(index, &d) ? d.letter : QString();
}

QString cBurner::DriveName(int32_t index)
{
    optical::Drive d;
    if (!drive(index, &d))
        return QString();
    // The description leaves out the letter, which DriveId gives.
    return burnrules::driveDescription(d.vendor, d.product, d.address);
}

void cBurner::NewSession()
{
    m_files.clear();
    m_volumeName.clear();
    m_useIso = true;
    m_useJoliet = true;
    m_useUdf = false;
}

bool cBurner::AddFile(QString& path)
{
    const QFileInfo info(path);
    // Names are checked against the list as it stood before this path, so of two files with the
    // same name the first answers true and the second false.
    const bool takeable =
        info.isFile() && info.isReadable() && !burnrules::nameTaken(m_files, path);
    // Kept even when it cannot be burned: the burn then says so instead of leaving it out.
    m_files.append(info.absoluteFilePath());
    return takeable;
}

optical::BurnRequest cBurner::request() const
{
    optical::BurnRequest r;
    r.files = m_files;
    r.volumeName = m_volumeName;
    // The volume name also names the image file on the image drive.
    r.imageName = m_volumeName;
    const burnrules::FileSystems systems =
        burnrules::fileSystemsFor(m_useIso, m_useJoliet, m_useUdf);
    // Only Joliet and Rock Ridge are taken from what fileSystemsFor decides, the ISO 9660 tree
    // being written in every case.
    r.joliet = systems.joliet;
    r.rockRidge = systems.rockRidge;
    r.simulate = m_simulation;
    return r;
}

void cBurner::Burn(int32_t index)
{
    if (m_job.isRunning())
        return;
    optical::BurnRequest r = request();
    if (!drive(index, &r.drive)) {
        // The index, as a number, stands where the other engine puts a drive letter.
        const QString text = burnrules::noSuchDriveText(QString::number(index));
        QMetaObject::invokeMethod(
            this, [this, text] { emit Error(QString::number(optical::kNoDrive), text); },
            Qt::QueuedConnection);
        return;
    }
    // Queued, so Initializing reaches the owner after Burn returns rather than inside it.
    QMetaObject::invokeMethod(this, &cBurner::Initializing, Qt::QueuedConnection);
    m_job.start(r);
}

void cBurner::abort()
{
    m_job.abort();
}

void cBurner::stop()
{
    // Unlike abort, neither Canceled nor Error follows.
    m_job.stop();
}

int64_t cBurner::discCapacity(int32_t index)
{
    optical::Drive d;
    // An index with no drive gives 0, the same as an unknown capacity.
    return drive(index, &d) ? optical::capacityBytes(d) : 0;
}

int64_t cBurner::imageSize() const
{
    const Result<int64_t> bytes = optical::imageBytes(request());
    // Built from the current request, so it follows the list and the file system choices as they
    // stand; a failed build gives -1.
    return bytes ? bytes.value() : -1;
}
