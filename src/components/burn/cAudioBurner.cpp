#include "components/burn/cAudioBurner.h"

#include "components/audio/AudioEncoder.h"
#include "components/audio/DiscTrackSource.h"
#include "components/audio/WorkAhead.h"
#include "components/burn/AudioCdImage.h"
#include "components/burn/BurnRules.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr int64_t kCapacityUnitsPerSecond = 153535;

// Tracks decoded ahead of the one being written.
WorkAheadWidth s_decodeAhead;

// The system's reason for a failed file operation.
QString systemReason(const Result<>& failed)
{
    return QString::fromLocal8Bit(strerror(failed.failure().code));
}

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
    // Where tracks decoded ahead wait for their turn.
    virtual QString scratchFolder() const = 0;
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
        if (Result<> opened = m_bin->open(); !opened) {
            // The folder is there: what fails is a new file in it.
            error = burnrules::cannotWriteIntoFolderText(folder, systemReason(opened));
            return false;
        }
        return true;
    }
    bool beginTrack(QString&) override { return true; }
    bool write(const char* data, qint64 size, QString& error) override
    {
        const Result<> written = m_bin->write(data, size);
        if (written)
            return true;
        error =
            burnrules::cannotWriteFileText(m_stem + QStringLiteral(".bin"), systemReason(written));
        return false;
    }
    bool endTrack(QString&) override { return true; }
    QString scratchFolder() const override { return QFileInfo(m_stem).absolutePath(); }
    // Puts the pair in place, the .bin before the .cue that names it; the .cue's path.
    QString commit(const std::vector<int64_t>& trackSectors, QString& error)
    {
        const QString binName = QFileInfo(m_stem).fileName() + QStringLiteral(".bin");
        platform::AtomicFile cue(m_stem + QStringLiteral(".cue"));
        if (Result<> committed = m_bin->commit(); !committed) {
            error = outputWriteError(committed.failure().text);
            return QString();
        }
        Result<> written = cue.open();
        if (written)
            written = cue.write(audiocd::cueSheet(binName, trackSectors));
        if (written)
            written = cue.commit();
        if (!written) {
            error = outputWriteError(written.failure().text);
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
            error = burnrules::cannotWriteFileText(path, m_file.errorString());
            return false;
        }
        m_files << path;
        return true;
    }
    bool write(const char* data, qint64 size, QString& error) override
    {
        if (m_file.write(data, size) == size)
            return true;
        error = burnrules::cannotWriteFileText(m_file.fileName(), m_file.errorString());
        return false;
    }
    bool endTrack(QString& error) override
    {
        const bool ok = m_file.flush();
        m_file.close();
        if (!ok)
            error = burnrules::cannotWriteFileText(m_file.fileName(), m_file.errorString());
        return ok;
    }
    QString scratchFolder() const override { return m_dir.path(); }
    QStringList files() const { return m_files; }

private:
    QTemporaryDir m_dir;
    QFile m_file;
    QStringList m_files;
};

// A track decoded on a thread of its own while earlier ones are written. Its PCM writes and
// percents are recorded in order into a scratch file (a 32-bit head: a write's size, or -1 - a
// percent, then the write's bytes), then played into the target at the track's turn, so that
// the target, the events and the errors, the disc's overflow among them, are those of a decode
// in turn. The file streams; nothing of the track stays in memory. (Where the system allows, the
// scratch file has no name at all, so not even a crash leaves it behind.)
class DecodeAhead {
public:
    DecodeAhead(const QString& path, const QString& folder, const std::atomic<bool>& jobAbort)
        : m_path(path), m_file(folder + QStringLiteral("/.track-XXXXXX.pcm"))
    {
        if (!m_file.open()) {
            m_done = true;
            m_scratchFailed = true;
            return;
        }
        m_thread = std::thread([this, &jobAbort] { decode(jobAbort); });
    }
    ~DecodeAhead()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Waits for the decode; false when its scratch file failed, and the track is to be decoded
    // in turn after all.
    bool ready()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_doneChanged.wait(lock, [this] { return m_done; });
        return !m_scratchFailed;
    }
    // What decodeTrack would have done with `sink`; only after ready().
    bool replay(const audiocd::TrackSink& sink, const std::atomic<bool>& abort, int64_t* frames,
                QString& error)
    {
        if (!m_file.seek(0)) {
            error = audiocd::cannotDecodeText(m_path, m_file.errorString());
            return false;
        }
        // A failed write is the decoder's, told as the file's, except the closing silence's.
        const int64_t padAt = m_ok ? m_frames * 4 : -1;
        int64_t at = 0;
        QByteArray block;
        for (;;) {
            if (abort.load()) {
                error = burnrules::burnCancelledText();
                return false;
            }
            qint32 head = 0;
            const qint64 got = m_file.read(reinterpret_cast<char*>(&head), sizeof head);
            if (got == 0)
                break;
            if (got != qint64(sizeof head)) {
                error = audiocd::cannotDecodeText(m_path, m_file.errorString());
                return false;
            }
            if (head < 0) {
                if (sink.percent)
                    sink.percent(-1 - head);
                continue;
            }
            block.resize(head);
            if (m_file.read(block.data(), head) != head) {
                error = audiocd::cannotDecodeText(m_path, m_file.errorString());
                return false;
            }
            if (!sink.write(block.constData(), head, error)) {
                if (padAt < 0 || at < padAt)
                    error = abort.load() ? burnrules::burnCancelledText()
                                         : audiocd::cannotDecodeText(m_path, error);
                return false;
            }
            at += head;
        }
        if (!m_ok) {
            error = m_error;
            return false;
        }
        *frames = m_frames;
        return true;
    }

private:
    void decode(const std::atomic<bool>& jobAbort)
    {
        const auto put = [this](qint32 head) {
            return m_file.write(reinterpret_cast<const char*>(&head), sizeof head) ==
                   qint64(sizeof head);
        };
        audiocd::TrackSink sink;
        sink.write = [this, &put](const char* data, qint64 size, QString& why) {
            if (m_stop.load()) {
                why = burnrules::burnCancelledText();
                return false;
            }
            // An empty write can neither fail nor overflow the disc.
            if (size <= 0)
                return true;
            if (!put(qint32(size)) || m_file.write(data, size) != size) {
                m_scratchFailed = true;
                why = m_file.errorString();
                return false;
            }
            return true;
        };
        sink.percent = [this, &put](int percent) {
            if (!put(qint32(-1 - percent)))
                m_scratchFailed = true;
        };
        int64_t frames = 0;
        QString error;
        const bool ok = audiocd::decodeTrack(m_path, sink, jobAbort, &frames, error);
        const bool flushed = m_file.flush();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ok = ok;
        m_frames = frames;
        m_error = error;
        if (!flushed)
            m_scratchFailed = true;
        m_done = true;
        m_doneChanged.notify_all();
    }

    const QString m_path;
    QTemporaryFile m_file;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    bool m_ok = false;
    bool m_scratchFailed = false;
    int64_t m_frames = 0;
    QString m_error;
};

// The sectors the files' own headers declare.
int64_t declaredSectors(const QStringList& files)
{
    int64_t declared = 0;
    for (const QString& file : files)
        declared += audiocd::sectorsOf(std::max<int64_t>(audiocd::expectedFrames(file), 0));
    return declared;
}

WorkerJob::Outcome burnFailed(int32_t code, const QString& text)
{
    return WorkerJob::Outcome{WorkerJob::End::Error, code, text};
}

// One track's way into the target: its bytes counted against the disc's room, and what stopped
// it told apart. A write to the output that fails (a full disk) is no fault of the source's.
struct TrackOutput {
    TrackOutput(TrackTarget& target, int64_t usedSectors, int64_t capacitySectors)
        : out(target), used(usedSectors), capacity(capacitySectors)
    {
    }
    TrackTarget& out;
    const int64_t used; // sectors of the tracks before
    const int64_t capacity;
    int64_t trackBytes = 0;
    bool overflow = false;
    QString outputFailure;

    bool write(const char* data, qint64 size, QString& why)
    {
        trackBytes += size;
        const int64_t needed = used + audiocd::sectorsOf(trackBytes / 4);
        if (needed > capacity) {
            overflow = true;
            why = audiocd::doesNotFitText(needed, capacity);
            return false;
        }
        if (out.write(data, size, why))
            return true;
        outputFailure = why;
        return false;
    }
    // The end of a track that could not be written whole; `error` is the decode's reason.
    WorkerJob::Outcome failure(bool aborted, const QString& error) const
    {
        if (aborted)
            return burnFailed(optical::kCancelled, burnrules::burnCancelledText());
        if (!outputFailure.isEmpty())
            return burnFailed(optical::kWriteFailed, outputFailure);
        return burnFailed(overflow ? optical::kDoesNotFit : optical::kUnreadableFile, error);
    }
};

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
    // A disc's track is named by its drive, not by a place in the file system.
    m_files.append(discTrackOf(path) ? path : QFileInfo(path).absoluteFilePath());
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
        const int64_t declared = declaredSectors(files);
        if (declared > capacity)
            return burnFailed(optical::kDoesNotFit, audiocd::doesNotFitText(declared, capacity));

        BinCueTarget image;
        RawTracksTarget raw;
        TrackTarget* out = target.image ? static_cast<TrackTarget*>(&image) : &raw;
        QString error;
        if (target.image ? !image.create(cdName, error) : !raw.create(error))
            return burnFailed(optical::kImageFolder, error);

        const int count = int(files.size());
        const int aheadCount = s_decodeAhead.value();
        // Declared after the targets: on any end the decodes stop and their scratch files go
        // before the end is told.
        std::vector<std::unique_ptr<DecodeAhead>> ahead(static_cast<size_t>(count));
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
            TrackOutput output(*out, used, capacity);
            audiocd::TrackSink sink;
            sink.write = [&output](const char* data, qint64 size, QString& why) {
                return output.write(data, size, why);
            };
            sink.percent = [this, &ctx, track, i, count](int percent) {
                ctx.post([this, percent, track] { emit SubProgress(int16_t(percent), track); });
                ctx.progress((i * 100 + percent) / count);
            };
            // This track's decode ends before the next ones start: never more than aheadCount
            // decodes beside this thread.
            std::unique_ptr<DecodeAhead> decoded = std::move(ahead[size_t(i)]);
            if (decoded && !decoded->ready())
                decoded.reset();
            for (int j = i + 1; j < std::min(count, i + 1 + aheadCount); ++j) {
                // A track of a real drive waits for its turn on the drive.
                if (!ahead[size_t(j)] && !readsAlone(files[j]))
                    ahead[size_t(j)] = std::make_unique<DecodeAhead>(files[j], out->scratchFolder(),
                                                                     ctx.abortFlag());
            }
            int64_t frames = 0;
            if (!out->beginTrack(error))
                return burnFailed(optical::kWriteFailed, error);
            const bool ok =
                decoded ? decoded->replay(sink, ctx.abortFlag(), &frames, error)
                        : audiocd::decodeTrack(files[i], sink, ctx.abortFlag(), &frames, error);
            decoded.reset();
            if (!ok)
                return output.failure(ctx.aborted(), error);
            if (!out->endTrack(error))
                return burnFailed(optical::kWriteFailed, error);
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
                return burnFailed(optical::kWriteFailed, error);
            placeCue(cue);
            ctx.post([this, cue] { m_imageFile = cue; });
            return WorkerJob::Outcome{WorkerJob::End::Done, 0, QString()};
        }

        return writeDriveTracks(ctx, target, raw.files(), speed, closeDisc);
    });
}

void cAudioBurner::placeCue(const QString& cue)
{
    const std::lock_guard<std::mutex> lock(m_placedMutex);
    m_placedCue = cue;
}

WorkerJob::Outcome cAudioBurner::writeDriveTracks(const WorkerJob::Context& ctx,
                                                  const optical::Drive& target,
                                                  const QStringList& trackFiles, int32_t speed,
                                                  bool closeDisc)
{
    const int count = int(trackFiles.size());
    optical::AudioDiscRequest request;
    request.drive = target;
    request.trackFiles = trackFiles;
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
    return burnFailed(result.code, result.text);
}

void cAudioBurner::SetDefaultDecodeAhead(int n)
{
    s_decodeAhead.set(n);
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
