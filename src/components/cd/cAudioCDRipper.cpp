#include "components/cd/cAudioCDRipper.h"

#include "components/cd/CdSectors.h"
#include "components/cd/DiscTracks.h"

#include "components/audio/AudioPipeline.h"
#include "components/audio/ConversionSteps.h"
#include "components/audio/WorkAhead.h"
#include "components/audio/WorkerJob.h"
#include "platform/AtomicFile.h"

#include <QMetaObject>

#include <cdio/cdio.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace {

using End = WorkerJob::End;
using Outcome = WorkerJob::Outcome;

Outcome failed(int32_t code, const QString& text)
{
    return Outcome{End::Error, code, text};
}

// The sectors of a track that a request wants: from the range's start, for its length or to
// the track's end.
std::optional<Outcome> planSectors(const CdTrack& track, const ConversionRequest& rq,
                                   int32_t& first, int32_t& count)
{
    // An image shorter than its cue sheet ends the disc early.
    if (track.sectors <= 0)
        return failed(reRead,
                      QStringLiteral("Track %1 has no audio on the disc.").arg(track.number));
    const int64_t offset = int64_t(std::max(rq.rangeStart, 0)) * cddrives::kSectorsPerSecond;
    if (offset >= track.sectors)
        return failed(
            ceRange,
            QStringLiteral("The range starts after the end of track %1.").arg(track.number));
    int64_t length = track.sectors - offset;
    if (rq.rangeLength > 0)
        length = std::min<int64_t>(length, int64_t(rq.rangeLength) * cddrives::kSectorsPerSecond);
    first = track.firstLsn + int32_t(offset);
    count = int32_t(length);
    return std::nullopt;
}

// Copies `count` sectors from `first` into the pipeline, reporting whole percents.
ConversionResult copySectors(SectorReader& reader, AudioPipeline& pipeline, int32_t first,
                             int32_t count, const std::atomic<bool>& abort,
                             const std::function<void(int)>& progress)
{
    // A second of audio a read: small enough for a quick abort.
    constexpr int kChunk = cddrives::kSectorsPerSecond;
    std::vector<int16_t> pcm(size_t(kChunk) * cddrives::kSamplesPerSector * 2);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    reader.seek(first);
    ConversionResult r;
    QString error;
    for (int32_t done = 0; done < count;) {
        if (abort.load()) {
            r.outcome = ConversionResult::Aborted;
            return r;
        }
        const int n = std::min(kChunk, count - done);
        if (!reader.read(n, pcm.data(), error)) {
            r.code = reRead;
            r.text = error;
            return r;
        }
        const auto* plane = reinterpret_cast<const uint8_t*>(pcm.data());
        if (!pipeline.feed(&plane, AV_SAMPLE_FMT_S16, 44100, stereo,
                           n * cddrives::kSamplesPerSector, error)) {
            r.code = ceEncoding;
            r.text = error;
            return r;
        }
        done += n;
        progress(int(std::min<int64_t>(99, int64_t(done) * 100 / count)));
    }
    r.outcome = ConversionResult::Completed;
    return r;
}

// Rips one track of a drive into the request's output on the calling thread; on Done the
// finished output, still under its temporary name, is in `finished`.
Outcome ripTrack(const ConversionRequest& rq, const std::optional<CdDrive>& drive,
                 int32_t trackNumber, const std::atomic<bool>& abort,
                 const std::function<void(int)>& progress,
                 const std::function<void(const QString&)>& notice,
                 std::shared_ptr<platform::AtomicFile>& finished)
{
    if (!drive)
        return failed(reDevice, QStringLiteral("No CD drive is selected."));
    if (std::optional<ConversionResult> refused = checkOutputFile(rq.outputFile))
        return failed(refused->code, refused->text);
    QString error;
    std::unique_ptr<AudioEncoder> encoder = createEncoder(rq, error);
    if (!encoder)
        return failed(ceFormat, error);
    // A real drive is read by one job at a time; the claim is let go when the rip ends.
    const cddrives::DriveClaim claim(*drive, cddrives::DriveClaim::kWait);
    if (!claim.held())
        return failed(reDevice, cddrives::DriveClaim::busy(*drive));
    CdIo_t* cdio = cddrives::open(*drive, error);
    if (!cdio)
        return failed(reDevice, error);
    const CdToc toc = cddrives::readToc(cdio);
    const CdTrack* track = toc.track(trackNumber);
    int32_t first = 0;
    int32_t count = 0;
    std::optional<Outcome> refused;
    if (!toc.complete())
        refused = failed(reRead, cddrives::incompleteImage(*drive));
    else if (toc.tracks.empty())
        refused = failed(reNoDisc, QStringLiteral("There is no disc in %1.").arg(drive->letter));
    else if (!track)
        refused = failed(reNoDisc, QStringLiteral("The disc has no track %1.").arg(trackNumber));
    else if (!track->audio)
        refused = failed(reNotAudio,
                         QStringLiteral("Track %1 is a data track, not audio.").arg(trackNumber));
    else
        refused = planSectors(*track, rq, first, count);
    if (refused) {
        cdio_destroy(cdio);
        return *refused;
    }

    ConversionResult result;
    {
        SectorReader reader(cdio, drive->image);
        ConversionEvents events;
        events.notice = notice;
        // The output's length is counted at its own rate, which the encoder decides.
        EncodedOutput output(std::move(encoder), abort);
        const int64_t samples = int64_t(count) * cddrives::kSamplesPerSector;
        if (auto refused = output.prepare(SourceFormat{44100, 2, 16}, events.notice))
            result = *refused;
        else if (auto unopened = output.open(rq.outputFile, rq.tags,
                                             samples * output.spec().sampleRate / 44100))
            result = *unopened;
        else
            result = output.finish(
                copySectors(reader, output.pipeline(), first, count, abort, progress));
    }
    cdio_destroy(cdio);
    switch (result.outcome) {
    case ConversionResult::Completed:
        finished = std::move(result.output);
        return Outcome{End::Done, 0, QString()};
    case ConversionResult::Aborted:
        return Outcome{End::Aborted, 0, QString()};
    case ConversionResult::Failed:
        break;
    }
    return failed(result.code, result.text);
}

} // namespace

// One track ripped ahead on a thread of its own. The thread writes the outcome, the output and
// the percent under the mutex; the rest is touched on the owner's thread only.
struct cAudioCDRipper::AheadRip {
    quint64 id = 0;
    int32_t device = -1;
    int32_t track = 0;
    ConversionRequest request;
    std::optional<CdDrive> drive;
    std::thread thread;
    std::atomic<bool> abort{false};
    bool launched = false;

    std::mutex mutex;
    std::condition_variable cv;
    bool ended = false;
    Outcome outcome;
    std::shared_ptr<platform::AtomicFile> output;
    int lastPercent = 0;
    // The job of the Rip that took this one over: its percents go there from then on.
    const WorkerJob::Context* sink = nullptr;

    ~AheadRip()
    {
        abort.store(true);
        if (thread.joinable())
            thread.join();
        // A finished output nobody took is removed with the last reference to it.
    }
};

namespace {
WorkAheadWidth s_defaultAheadLimit;
}

void cAudioCDRipper::SetDefaultAheadLimit(int n)
{
    s_defaultAheadLimit.set(n);
}

int cAudioCDRipper::DefaultAheadLimit()
{
    return s_defaultAheadLimit.value();
}

int cAudioCDRipper::AheadLimit() const
{
    const QVector<CdDrive> drives = cddrives::list();
    if (m_deviceIndex < 0 || m_deviceIndex >= drives.size() || !drives[m_deviceIndex].image)
        return 0;
    return DefaultAheadLimit();
}

void cAudioCDRipper::RipAhead(int32_t track, const ConversionRequest& request)
{
    if (!m_job->isRunning() || m_job->abortRequested() || AheadLimit() <= 0)
        return;
    for (const auto& run : m_ahead)
        if (run->device == m_deviceIndex && run->track == track && run->request == request)
            return; // offered already
    auto run = std::make_shared<AheadRip>();
    run->id = ++m_lastAhead;
    run->device = m_deviceIndex;
    run->track = track;
    run->request = request;
    const QVector<CdDrive> drives = cddrives::list();
    run->drive = drives[m_deviceIndex];
    m_ahead.push_back(std::move(run));
    startWaiting();
}

void cAudioCDRipper::launch(AheadRip& run)
{
    AheadRip* r = &run;
    const quint64 id = r->id;
    r->launched = true;
    r->thread = std::thread([this, r, id] {
        std::shared_ptr<platform::AtomicFile> output;
        const auto progress = [r](int percent) {
            const std::lock_guard lock(r->mutex);
            r->lastPercent = percent;
            if (r->sink)
                r->sink->progress(percent);
        };
        // The ripper has no notices of its own to pass on.
        const Outcome outcome =
            ripTrack(r->request, r->drive, r->track, r->abort, progress, {}, output);
        {
            const std::lock_guard lock(r->mutex);
            r->outcome = outcome;
            r->output = std::move(output);
            r->ended = true;
        }
        r->cv.notify_all();
        QMetaObject::invokeMethod(
            this, [this, id] { aheadEnded(id); }, Qt::QueuedConnection);
    });
}

void cAudioCDRipper::startWaiting()
{
    const int limit = AheadLimit();
    // A rip that just ended counts until its end is handled and its thread joined.
    const int running = int(std::count_if(m_ahead.begin(), m_ahead.end(), [](const auto& run) {
        return run->launched && run->thread.joinable();
    }));
    int launched = 0;
    for (const auto& run : m_ahead) {
        if (running + launched >= limit)
            return;
        if (!run->launched) {
            launch(*run);
            ++launched;
        }
    }
}

void cAudioCDRipper::aheadEnded(quint64 id)
{
    for (const auto& run : m_ahead) {
        if (run->id != id)
            continue;
        // Kept until a Rip takes it over or it is dropped; its core goes to the next.
        if (run->thread.joinable())
            run->thread.join();
        startWaiting();
        return;
    }
}

std::shared_ptr<cAudioCDRipper::AheadRip>
cAudioCDRipper::takeAhead(int32_t device, int32_t track, const ConversionRequest& request)
{
    const auto found = std::find_if(m_ahead.begin(), m_ahead.end(), [&](const auto& run) {
        return run->device == device && run->track == track && run->request == request;
    });
    if (found == m_ahead.end()) {
        DropAhead();
        return nullptr;
    }
    std::shared_ptr<AheadRip> run = std::move(*found);
    // The tracks offered before this one were passed over (a "No" to their question).
    for (auto it = m_ahead.begin(); it != found; ++it)
        (*it)->abort.store(true);
    m_ahead.erase(m_ahead.begin(), found + 1);
    startWaiting();
    if (!run->launched)
        return nullptr;
    {
        // A track that failed ahead is ripped anew, so that its error is the one it gives now.
        const std::lock_guard lock(run->mutex);
        if (run->ended && run->outcome.end != End::Done)
            return nullptr;
    }
    return run;
}

void cAudioCDRipper::DropAhead()
{
    // All are told to stop before any is waited for.
    for (const auto& run : m_ahead)
        run->abort.store(true);
    m_ahead.clear(); // each stops and is waited for; its file goes with it
}

cAudioCDRipper::cAudioCDRipper(QObject* parent) : QObject(parent), m_job(new WorkerJob(this))
{
    connect(m_job, &WorkerJob::progress, this, [this](int percent) { emit Progress(percent); });
    connect(m_job, &WorkerJob::finished, this, [this](const WorkerJob::Outcome& outcome) {
        onFinished(int(outcome.end), outcome.code, outcome.text);
    });
}

cAudioCDRipper::~cAudioCDRipper()
{
    Close();
}

int32_t cAudioCDRipper::DeviceCount() const
{
    return int32_t(cddrives::list().size());
}

QString cAudioCDRipper::DeviceName(int32_t index) const
{
    const QVector<CdDrive> drives = cddrives::list();
    return index >= 0 && index < drives.size() ? drives[index].name() : QString();
}

QString cAudioCDRipper::DeviceAddress(int32_t index) const
{
    const QVector<CdDrive> drives = cddrives::list();
    return index >= 0 && index < drives.size() ? drives[index].address : QString();
}

int32_t cAudioCDRipper::AddImage(const QString& cuePath)
{
    return cddrives::addImage(cuePath);
}

bool cAudioCDRipper::SelectDevice(int32_t index)
{
    m_selected = -1;
    m_toc = CdToc();
    const QVector<CdDrive> drives = cddrives::list();
    if (index < 0 || index >= drives.size())
        return false;
    QString error;
    if (!cddrives::readToc(drives[index], m_toc, error))
        return false;
    m_selected = index;
    return true;
}

bool cAudioCDRipper::IsAudioCD() const
{
    return m_toc.hasAudio();
}

int32_t cAudioCDRipper::TrackCount() const
{
    return int32_t(m_toc.tracks.size());
}

int32_t cAudioCDRipper::TrackType(int32_t track) const
{
    const CdTrack* t = m_toc.track(track);
    return t ? (t->audio ? 1 : 2) : 0;
}

int32_t cAudioCDRipper::TrackLength(int32_t track) const
{
    const CdTrack* t = m_toc.track(track);
    if (!t)
        return 0;
    const int32_t whole = t->sectors / cddrives::kSectorsPerSecond;
    const int32_t rest = t->sectors % cddrives::kSectorsPerSecond;
    // Halves go to the even second.
    if (rest * 2 > cddrives::kSectorsPerSecond ||
        (rest * 2 == cddrives::kSectorsPerSecond && whole % 2 == 1))
        return whole + 1;
    return whole;
}

bool cAudioCDRipper::isRipping() const
{
    return m_job->isRunning();
}

void cAudioCDRipper::Rip()
{
    if (m_job->isRunning()) {
        // This call still gets its one end event; the running rip goes on.
        QMetaObject::invokeMethod(
            this,
            [this] { emit Error(ceBusy, QStringLiteral("A track is already being ripped.")); },
            Qt::QueuedConnection);
        return;
    }
    // A range serves only the rip it was set for.
    ConversionRequest rq = m_request;
    m_request.rangeStart = m_request.rangeLength = 0;
    const QVector<CdDrive> drives = cddrives::list();
    std::optional<CdDrive> drive;
    if (m_deviceIndex >= 0 && m_deviceIndex < drives.size())
        drive = drives[m_deviceIndex];
    const int32_t trackNumber = m_track;
    m_output.reset();

    m_taken = takeAhead(m_deviceIndex, trackNumber, rq);
    if (m_taken) {
        m_job->start([this, run = m_taken](const WorkerJob::Context& job) {
            std::unique_lock lock(run->mutex);
            // What it did so far shows now, as from a rip just started; the rest as it comes.
            if (run->lastPercent > 0)
                job.progress(run->lastPercent);
            run->sink = &job;
            run->cv.wait(lock, [&run] { return run->ended; });
            run->sink = nullptr;
            const Outcome outcome = run->outcome;
            if (outcome.end == End::Done)
                m_output = std::move(run->output);
            lock.unlock();
            if (run->thread.joinable())
                run->thread.join();
            return outcome;
        });
        return;
    }
    m_job->start([this, rq = std::move(rq), drive, trackNumber](const WorkerJob::Context& job) {
        return ripTrack(
            rq, drive, trackNumber, job.abortFlag(), [&job](int percent) { job.progress(percent); },
            [&job](const QString& text) { job.notice(text); }, m_output);
    });
}

void cAudioCDRipper::onFinished(int end, int32_t code, const QString& text)
{
    std::shared_ptr<platform::AtomicFile> output = std::move(m_output);
    m_output.reset();
    switch (End(end)) {
    case End::Aborted:
        if (output)
            output->abort();
        emit Aborted();
        return;
    case End::Error:
        emit Error(code, text);
        return;
    case End::Done:
        break;
    }
    // Only a complete output replaces the target, in one step.
    if (!output) {
        emit Error(ceOutputFile, QString());
        return;
    }
    if (Result<> committed = output->commit(); !committed) {
        emit Error(ceOutputFile, committed.failure().text);
        return;
    }
    emit Progress(100);
    emit TrackDone();
}

void cAudioCDRipper::Abort()
{
    // The job is stopping: what was ripped ahead for it is not wanted either.
    DropAhead();
    if (m_taken && m_job->isRunning())
        m_taken->abort.store(true);
    m_job->abort();
}

bool cAudioCDRipper::Eject()
{
    const QVector<CdDrive> drives = cddrives::list();
    const int32_t index = m_selected >= 0 ? m_selected : m_deviceIndex;
    if (index < 0 || index >= drives.size())
        return false;
    QString error;
    return cddrives::eject(drives[index], error);
}

void cAudioCDRipper::Close()
{
    DropAhead();
    // A rip taken over waits for its thread, which must stop first.
    if (m_taken)
        m_taken->abort.store(true);
    m_job->stop();
    m_taken.reset();
    m_output.reset();
    m_selected = -1;
    m_toc = CdToc();
    m_request.rangeStart = m_request.rangeLength = 0;
}
