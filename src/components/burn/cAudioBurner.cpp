#include "components/burn/cAudioBurner.h"

#include "components/audio/AudioEncoder.h"
#include "components/burn/AudioCdImage.h"
#include "components/burn/BurnRules.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int64_t kCapacityUnitsPerSecond = 153535;

struct Track {
    QString path;
    int64_t frames = 0;
};

// Where the tracks of a burn go: the image drive's BIN/CUE pair, or one raw file per track for
// libburn to write.
class TrackTarget {
public:
    virtual ~TrackTarget() = default;
    virtual bool beginTrack(QString& error) = 0;
    virtual bool write(const char* data, qint64 size, QString& error) = 0;
    virtual bool endTrack(QString& error) = 0;
};

class BinCueTarget : public TrackTarget {
public:
    // The names are chosen first so neither file of the pair lands on an existing one.
    bool create(const QString& cdName, QString& error)
    {
        const QString folder = optical::imageFolder();
        if (!QDir().mkpath(folder)) {
            error = burnrules::cannotCreateFolderText(folder);
            return false;
        }
        const QString base = audiocd::imageBaseName(cdName);
        for (int n = 1; n < 100000; ++n) {
            const QString stem = folder + QLatin1Char('/') + audiocd::candidateBase(base, n);
            if (QFileInfo::exists(stem + QStringLiteral(".cue")) ||
                QFileInfo::exists(stem + QStringLiteral(".bin")))
                continue;
            m_stem = stem;
            break;
        }
        if (m_stem.isEmpty()) {
            error = burnrules::cannotCreateFolderText(folder);
            return false;
        }
        m_bin = std::make_unique<platform::AtomicFile>(m_stem + QStringLiteral(".bin"));
        if (!m_bin->open()) {
            error = outputWriteError(m_bin->errorString());
            return false;
        }
        return true;
    }
    bool beginTrack(QString&) override { return true; }
    bool write(const char* data, qint64 size, QString& error) override
    {
        if (m_bin->write(data, size))
            return true;
        error = outputWriteError(m_bin->errorString());
        return false;
    }
    bool endTrack(QString&) override { return true; }
    // Puts the pair in place, the .bin before the .cue that names it; the .cue's path.
    QString commit(const std::vector<int64_t>& trackSectors, QString& error)
    {
        const QString binName = QFileInfo(m_stem).fileName() + QStringLiteral(".bin");
        platform::AtomicFile cue(m_stem + QStringLiteral(".cue"));
        if (!m_bin->commit()) {
            error = outputWriteError(m_bin->errorString());
            return QString();
        }
        if (!cue.open() || !cue.write(audiocd::cueSheet(binName, trackSectors)) || !cue.commit()) {
            error = outputWriteError(cue.errorString());
            QFile::remove(m_stem + QStringLiteral(".bin"));
            return QString();
        }
        return cue.target();
    }

private:
    QString m_stem;
    std::unique_ptr<platform::AtomicFile> m_bin;
};

class RawTracksTarget : public TrackTarget {
public:
    bool create(QString& error)
    {
        if (m_dir.isValid())
            return true;
        error = burnrules::cannotCreateFolderText(QDir::tempPath());
        return false;
    }
    bool beginTrack(QString& error) override
    {
        const QString path = m_dir.filePath(QStringLiteral("track%1.raw").arg(m_files.size() + 1));
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            error = outputWriteError(m_file.errorString());
            return false;
        }
        m_files << path;
        return true;
    }
    bool write(const char* data, qint64 size, QString& error) override
    {
        if (m_file.write(data, size) == size)
            return true;
        error = outputWriteError(m_file.errorString());
        return false;
    }
    bool endTrack(QString& error) override
    {
        const bool ok = m_file.flush();
        m_file.close();
        if (!ok)
            error = outputWriteError(m_file.errorString());
        return ok;
    }
    QStringList files() const { return m_files; }

private:
    QTemporaryDir m_dir;
    QFile m_file;
    QStringList m_files;
};

WorkerJob::Outcome failed(int32_t code, const QString& text)
{
    return WorkerJob::Outcome{WorkerJob::End::Error, code, text};
}

} // namespace

cAudioBurner::cAudioBurner(QObject* parent) : QObject(parent)
{
    connect(&m_job, &WorkerJob::finished, this, [this](const WorkerJob::Outcome& outcome) {
        if (outcome.end == WorkerJob::End::Done)
            emit Finished();
        else if (outcome.end == WorkerJob::End::Error)
            emit Error(outcome.code, outcome.text);
        // An aborted burn was stopped by Abort, which promises no event.
    });
}

cAudioBurner::~cAudioBurner()
{
    m_job.stop();
}

int32_t cAudioBurner::DriveCount()
{
    return m_drives.count();
}

QString cAudioBurner::DriveName(int32_t index)
{
    const optical::Drive* d = m_drives.at(index);
    if (d && d->image)
        return d->letter + QStringLiteral(" BIN/CUE image file");
    return m_drives.name(index);
}

int32_t cAudioBurner::SpeedCount(QString& letter)
{
    return m_drives.speedCount(letter);
}

int32_t cAudioBurner::Speed(int32_t index) const
{
    return m_drives.speed(index);
}

int32_t cAudioBurner::DiscSize(const QString& letter)
{
    optical::Drive d;
    if (!m_drives.find(letter, &d))
        return 0;
    if (d.image)
        return int32_t(audiocd::kCdSectors);
    return int32_t(optical::capacityBytes(d) / burnrules::kSectorBytes);
}

int32_t cAudioBurner::DiscCapacity(const QString& letter)
{
    const int64_t sectors = DiscSize(letter);
    return int32_t(sectors * kCapacityUnitsPerSecond / audiocd::kSectorsPerSecond);
}

QString cAudioBurner::DiscState(const QString& letter)
{
    optical::Drive d;
    if (!m_drives.find(letter, &d))
        return burnrules::noSuchDriveText(letter);
    switch (optical::discState(d)) {
    case optical::DiscState::Blank:
        return QString();
    case optical::DiscState::NoDisc:
        return QStringLiteral("No disc in the drive.");
    case optical::DiscState::NotReady:
        return burnrules::driveUnavailableText();
    case optical::DiscState::NotBlank:
        return QStringLiteral("The disc is not blank.");
    }
    return QString();
}

bool cAudioBurner::OpenTray(const QString& letter)
{
    return m_drives.openTray(letter);
}

bool cAudioBurner::CloseTray(const QString& letter)
{
    return m_drives.closeTray(letter);
}

bool cAudioBurner::AddFile(const QString& path)
{
    // Opening it is the one sure test that the engine can decode it.
    if (audiocd::expectedFrames(path) < 0)
        return false;
    m_files.append(QFileInfo(path).absoluteFilePath());
    return true;
}

void cAudioBurner::fail(int32_t code, const QString& text)
{
    // Still an end of its own, after the call returns.
    QMetaObject::invokeMethod(
        this, [this, code, text] { emit Error(code, text); }, Qt::QueuedConnection);
}

void cAudioBurner::Burn(const QString& letter, int32_t speed)
{
    if (m_job.isRunning())
        return; // the running burn's end is still to come
    const QStringList files = m_files;
    m_files.clear(); // the window adds the files anew for every burn
    m_imageFile.clear();
    optical::Drive target;
    if (!m_drives.find(letter, &target)) {
        fail(optical::kNoDrive, burnrules::noSuchDriveText(letter));
        return;
    }
    if (files.isEmpty()) {
        fail(optical::kNothingToBurn, burnrules::nothingToBurnText());
        return;
    }
    const int64_t capacity = target.image ? audiocd::kCdSectors : DiscSize(letter);
    const QString cdName = m_cdName;
    const bool closeDisc = m_closeDisc;
    {
        const std::lock_guard<std::mutex> lock(m_placedMutex);
        m_placedCue.clear();
    }
    m_job.start([this, files, target, capacity, cdName, closeDisc,
                 speed](const WorkerJob::Context& ctx) -> WorkerJob::Outcome {
        // The lengths the files declare tell early that the list cannot fit; the decoded
        // lengths decide.
        int64_t declared = 0;
        for (const QString& file : files)
            declared += audiocd::sectorsOf(std::max<int64_t>(audiocd::expectedFrames(file), 0));
        if (declared > capacity)
            return failed(optical::kDoesNotFit, audiocd::doesNotFitText(declared, capacity));

        BinCueTarget image;
        RawTracksTarget raw;
        TrackTarget* out = target.image ? static_cast<TrackTarget*>(&image) : &raw;
        QString error;
        if (target.image ? !image.create(cdName, error) : !raw.create(error))
            return failed(optical::kImageFolder, error);

        const int count = int(files.size());
        std::vector<int64_t> sectors;
        int64_t used = 0;
        for (int i = 0; i < count; ++i) {
            const int16_t track = int16_t(i + 1);
            // The image takes the track as it is decoded; a drive's tracks are decoded to cache
            // files first, which libburn then writes.
            ctx.post([this, image = target.image] {
                if (image)
                    emit WritingTrack();
                else
                    emit CachingTrack();
            });
            audiocd::TrackSink sink;
            int64_t trackBytes = 0;
            bool overflow = false;
            sink.write = [&](const char* data, qint64 size, QString& why) {
                trackBytes += size;
                const int64_t needed = used + audiocd::sectorsOf(trackBytes / 4);
                if (needed > capacity) {
                    overflow = true;
                    why = audiocd::doesNotFitText(needed, capacity);
                    return false;
                }
                return out->write(data, size, why);
            };
            sink.percent = [this, &ctx, track, i, count](int percent) {
                ctx.post([this, percent, track] { emit SubProgress(int16_t(percent), track); });
                ctx.progress((i * 100 + percent) / count);
            };
            int64_t frames = 0;
            if (!out->beginTrack(error))
                return failed(optical::kWriteFailed, error);
            if (!audiocd::decodeTrack(files[i], sink, ctx.abortFlag(), &frames, error)) {
                if (ctx.aborted())
                    return failed(optical::kCancelled, burnrules::burnCancelledText());
                return failed(overflow ? optical::kDoesNotFit : optical::kUnreadableFile, error);
            }
            if (!out->endTrack(error))
                return failed(optical::kWriteFailed, error);
            sectors.push_back(audiocd::sectorsOf(frames));
            used += sectors.back();
            const int16_t percent = int16_t((i + 1) * 100 / count);
            ctx.post([this, percent, track, image = target.image] {
                if (image)
                    emit ClosingTrack(track);
                emit Progress(percent, track);
            });
        }

        if (target.image) {
            ctx.post([this] { emit ClosingSession(); });
            const QString cue = image.commit(sectors, error);
            if (cue.isEmpty())
                return failed(optical::kWriteFailed, error);
            {
                const std::lock_guard<std::mutex> lock(m_placedMutex);
                m_placedCue = cue;
            }
            ctx.post([this, cue] { m_imageFile = cue; });
            return WorkerJob::Outcome{WorkerJob::End::Done, 0, QString()};
        }

        optical::AudioDiscRequest request;
        request.drive = target;
        request.trackFiles = raw.files();
        request.speed = speed;
        request.closeDisc = closeDisc;
        optical::BurnReports reports;
        reports.abortRequested = [&ctx] { return ctx.aborted(); };
        reports.writingStarted = [this, &ctx] { ctx.post([this] { emit WritingTrack(); }); };
        reports.progress = [this, &ctx, count](int percent) {
            ctx.post([this, percent, count] {
                emit SubProgress(int16_t(percent), int16_t(count));
                emit Progress(int16_t(percent), int16_t(count));
            });
        };
        reports.closing = [this, &ctx] { ctx.post([this] { emit ClosingSession(); }); };
        const optical::BurnResult result = optical::writeAudioDisc(request, reports);
        if (result.end == optical::BurnEnd::Done)
            return WorkerJob::Outcome{WorkerJob::End::Done, 0, QString()};
        return failed(result.code, result.text);
    });
}

void cAudioBurner::stopBurn()
{
    if (!m_job.isRunning())
        return;
    m_job.stop();
    QString cue;
    {
        const std::lock_guard<std::mutex> lock(m_placedMutex);
        cue.swap(m_placedCue);
    }
    if (cue.isEmpty())
        return;
    // Finished just before the stop took hold, unreported: the caller takes it for not made.
    QFile::remove(cue);
    QFile::remove(cue.left(cue.size() - 4) + QStringLiteral(".bin"));
}

void cAudioBurner::Abort()
{
    stopBurn();
}

void cAudioBurner::Close()
{
    stopBurn();
    m_files.clear();
}
