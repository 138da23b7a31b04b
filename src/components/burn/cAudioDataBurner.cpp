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
    m_job.stop();
}

int32_t cAudioDataBurner::DriveCount()
{
    m_drives = optical::drives();
    return int32_t(m_drives.size());
}

QString cAudioDataBurner::DriveName(int32_t index)
{
    if (m_drives.empty())
        m_drives = optical::drives();
    if (index < 1 || index > int32_t(m_drives.size()))
        return QString();
    const optical::Drive& d = m_drives[size_t(index - 1)];
    return d.letter + QLatin1Char(' ') +
           burnrules::driveDescription(d.vendor, d.product, d.address);
}

bool cAudioDataBurner::drive(const QString& letter, optical::Drive* found)
{
    const QChar wanted = burnrules::letterOf(letter);
    for (const optical::Drive& d : m_drives) {
        if (!wanted.isNull() && burnrules::letterOf(d.letter) == wanted) {
            *found = d;
            return true;
        }
    }
    return optical::findDrive(letter, found);
}

int32_t cAudioDataBurner::SpeedCount(QString& letter)
{
    m_speeds.clear();
    optical::Drive d;
    if (drive(letter, &d))
        m_speeds = burnrules::speedList(optical::writeSpeeds(d));
    return int32_t(m_speeds.size());
}

int32_t cAudioDataBurner::Speed(int32_t index) const
{
    if (index < 1 || index > int32_t(m_speeds.size()))
        return 0;
    return m_speeds[size_t(index - 1)];
}

bool cAudioDataBurner::IsDriveReady(const QString& letter)
{
    optical::Drive d;
    if (!drive(letter, &d))
        return false;
    const optical::DiscState state = optical::discState(d);
    return state == optical::DiscState::Blank || state == optical::DiscState::NotBlank;
}

bool cAudioDataBurner::IsDiscEmpty(const QString& letter)
{
    optical::Drive d;
    return drive(letter, &d) && optical::discState(d) == optical::DiscState::Blank;
}

bool cAudioDataBurner::AddFile(QString& path)
{
    const QFileInfo info(path);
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
    r.imageName = m_volumeLabel;
    r.publisherId = m_publisherId;
    r.applicationId = m_applicationId;
    r.joliet = true;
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
    const bool known = drive(letter, &r.drive);
    // The window adds the files anew for every burn.
    m_files.clear();
    if (!known) {
        // Still an end of its own, after this call returns.
        r.files.clear();
        const QString text = burnrules::noSuchDriveText(letter);
        QMetaObject::invokeMethod(
            this, [this, text] { emit Message(optical::kNoDrive, text); }, Qt::QueuedConnection);
        return;
    }
    m_job.start(r);
}

bool cAudioDataBurner::OpenTray(const QString& letter)
{
    optical::Drive d;
    return drive(letter, &d) && optical::openTray(d);
}

bool cAudioDataBurner::CloseTray(const QString& letter)
{
    optical::Drive d;
    return drive(letter, &d) && optical::closeTray(d);
}

void cAudioDataBurner::Close()
{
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
    return drive(letter, &d) ? optical::capacityBytes(d) : 0;
}

int64_t cAudioDataBurner::imageSize() const
{
    return optical::imageBytes(request(), nullptr);
}
