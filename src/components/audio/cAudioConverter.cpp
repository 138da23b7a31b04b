#include "components/audio/cAudioConverter.h"

#include "components/audio/AudioCatalog.h"
#include "components/audio/WorkAhead.h"
#include "platform/AtomicFile.h"
#include "platform/ClockText.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include <sys/stat.h>

// One conversion on its worker thread. The worker writes `result` before it posts its end; the
// rest is touched on the owner's thread only.
struct cAudioConverter::Run {
    quint64 job = 0;
    ConversionRequest request;
    std::thread thread;
    std::atomic<bool> abort{false};
    ConversionResult result;
    // The source as it was when the run started: a run ahead whose source has changed since is
    // not taken over.
    struct stat source {};
    // Set once the end was posted and the thread joined (a run ahead ends unseen).
    bool ended = false;
    // A run ahead waits for a core until it is launched; one that must not convert ahead (it
    // reads what another run writes) only keeps its place in the order, for the Convert that
    // reaches it.
    bool launched = false;
    bool foregroundOnly = false;
    // Notices of a run ahead, and those that came after it was taken over but before the ones
    // held were passed on: passed on in order when the run becomes the running one.
    QStringList heldNotices;
    bool holdNotices = false;

    ~Run()
    {
        abort.store(true);
        if (thread.joinable())
            thread.join();
        // A completed output nobody took is removed with the last reference to it.
    }
};

namespace {

// Whether `input` is, or may become, the file `output` is written to.
bool readsOutputOf(const QString& input, const QString& output)
{
    const QFileInfo in(input);
    const QFileInfo out(output);
    if (!in.isFile())
        return true; // it may be what a running conversion is about to put in place
    const QString inPath = in.canonicalFilePath();
    const QString outPath = out.exists() ? out.canonicalFilePath() : out.absoluteFilePath();
    if (inPath == outPath)
        return true;
    struct stat a {
    }, b{};
    return stat(QFile::encodeName(inPath).constData(), &a) == 0 &&
           stat(QFile::encodeName(outPath).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// The source file's identity and state: device, inode, size and time of its last change.
bool sourceState(const QString& path, struct stat& st)
{
    return stat(QFile::encodeName(path).constData(), &st) == 0;
}

bool sameState(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

} // namespace

namespace {
WorkAheadWidth s_defaultAheadLimit;
}

void cAudioConverter::SetDefaultAheadLimit(int n)
{
    s_defaultAheadLimit.set(n);
}

int cAudioConverter::DefaultAheadLimit()
{
    return s_defaultAheadLimit.value();
}

void cAudioConverter::AheadLimit(int n)
{
    m_aheadLimit = n < 0 ? DefaultAheadLimit() : n;
    startWaiting();
}

cAudioConverter::cAudioConverter(QObject* parent)
    : QObject(parent), m_aheadLimit(DefaultAheadLimit())
{
}

cAudioConverter::~cAudioConverter()
{
    stopWorker();
    DropAhead();
}

std::unique_ptr<cAudioConverter::Run> cAudioConverter::newRun(ConversionRequest request)
{
    auto run = std::make_unique<Run>();
    run->job = ++m_lastJob;
    run->request = std::move(request);
    return run;
}

void cAudioConverter::launch(Run& run)
{
    Run* r = &run;
    const quint64 job = r->job;
    r->launched = true;
    r->thread = std::thread([this, r, job] {
        ConversionEvents events;
        events.progress = [this, job](int percent) {
            QMetaObject::invokeMethod(
                this, [this, job, percent] { reportProgress(job, percent); }, Qt::QueuedConnection);
        };
        events.notice = [this, job](const QString& text) {
            QMetaObject::invokeMethod(
                this, [this, job, text] { reportNotice(job, text); }, Qt::QueuedConnection);
        };
        r->result = runConversion(r->request, r->abort, events);
        QMetaObject::invokeMethod(
            this, [this, job] { finishJob(job); }, Qt::QueuedConnection);
    });
}

cAudioConverter::Run* cAudioConverter::runOf(quint64 job) const
{
    if (m_busy && m_run && m_run->job == job)
        return m_run.get();
    for (const auto& run : m_ahead)
        if (run->job == job)
            return run.get();
    return nullptr;
}

int cAudioConverter::AheadRunning() const
{
    return int(std::count_if(m_ahead.begin(), m_ahead.end(),
                             [](const auto& run) { return run->launched && !run->ended; }));
}

void cAudioConverter::startWaiting()
{
    int running = AheadRunning();
    for (const auto& run : m_ahead) {
        if (running >= m_aheadLimit)
            return;
        if (!run->launched && !run->foregroundOnly) {
            launch(*run);
            ++running;
        }
    }
}

std::unique_ptr<cAudioConverter::Run> cAudioConverter::takeAhead(const ConversionRequest& request)
{
    const auto found = std::find_if(m_ahead.begin(), m_ahead.end(),
                                    [&](const auto& run) { return run->request == request; });
    if (found == m_ahead.end()) {
        DropAhead();
        return nullptr;
    }
    std::unique_ptr<Run> run = std::move(*found);
    // The items offered before this one were passed over (a "No" to their question).
    for (auto it = m_ahead.begin(); it != found; ++it)
        (*it)->abort.store(true);
    m_ahead.erase(m_ahead.begin(), found + 1);
    startWaiting();
    // Work that failed is done again as the running item, so that its error is the one that item
    // gives; a source changed since the run started is read anew.
    struct stat source {};
    if (!run->launched || (run->ended && run->result.outcome != ConversionResult::Completed) ||
        !sourceState(request.inputFile, source) || !sameState(source, run->source))
        return nullptr;
    return run;
}

void cAudioConverter::Convert()
{
    if (m_busy) {
        // This call still gets its one end event; the running conversion goes on.
        QMetaObject::invokeMethod(
            this,
            [this] { emit Error(ceBusy, QStringLiteral("A conversion is already running.")); },
            Qt::QueuedConnection);
        return;
    }
    // A range serves only the conversion it was set for.
    ConversionRequest request = m_request;
    clearRange();

    m_run = takeAhead(request);
    const bool takeOver = m_run != nullptr;
    if (!takeOver) {
        m_run = newRun(std::move(request));
        launch(*m_run);
    }
    const quint64 job = m_run->job;
    m_job = job;
    m_busy = true;
    m_abortRequested = false;
    m_lastPercent = -1;
    if (takeOver) {
        // What it said so far comes now, as from a conversion just started; an end it already
        // reached follows on a later turn, as a worker's end would.
        QMetaObject::invokeMethod(
            this,
            [this, job] {
                if (!m_busy || !m_run || m_run->job != job)
                    return;
                releaseNotices(job);
                if (m_run->ended)
                    QMetaObject::invokeMethod(
                        this, [this, job] { finishJob(job); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }
}

void cAudioConverter::ConvertAhead(const ConversionRequest& request)
{
    if (m_aheadLimit <= 0 || !m_busy || m_abortRequested)
        return;
    for (const auto& run : m_ahead)
        if (run->request == request)
            return; // offered already
    std::unique_ptr<Run> run = newRun(request);
    const auto writes = [&](const Run& other) {
        return readsOutputOf(request.inputFile, other.request.outputFile);
    };
    run->foregroundOnly = writes(*m_run) ||
                          std::any_of(m_ahead.begin(), m_ahead.end(),
                                      [&](const auto& other) { return writes(*other); }) ||
                          !sourceState(request.inputFile, run->source);
    run->holdNotices = true;
    m_ahead.push_back(std::move(run));
    startWaiting();
}

void cAudioConverter::DropAhead()
{
    // All are told to stop before any is waited for.
    for (const auto& run : m_ahead)
        run->abort.store(true);
    m_ahead.clear(); // each stops and is waited for; its file goes with it
}

void cAudioConverter::reportProgress(quint64 job, int percent)
{
    if (job != m_job || !m_busy || m_abortRequested || percent <= m_lastPercent)
        return;
    // Progress it made ahead, taken over before its notices were passed on: they come first, as
    // from a conversion started now (its notices precede its first percent).
    if (m_run->holdNotices)
        releaseNotices(job);
    m_lastPercent = percent;
    emit Progress(percent);
}

void cAudioConverter::reportNotice(quint64 job, const QString& text)
{
    Run* run = runOf(job);
    if (!run)
        return;
    if (run->holdNotices) {
        run->heldNotices << text;
        return;
    }
    emit Notice(text);
}

void cAudioConverter::releaseNotices(quint64 job)
{
    if (!m_busy || !m_run || m_run->job != job)
        return;
    m_run->holdNotices = false;
    const QStringList held = std::exchange(m_run->heldNotices, QStringList());
    for (const QString& text : held)
        emit Notice(text);
}

void cAudioConverter::finishJob(quint64 job)
{
    for (const auto& run : m_ahead) {
        if (run->job != job)
            continue;
        // Kept until a Convert takes it over or it is dropped; its core goes to the next.
        if (run->thread.joinable())
            run->thread.join();
        run->ended = true;
        startWaiting();
        return;
    }
    if (job != m_job || !m_busy || !m_run)
        return; // Close took care of it
    if (m_run->thread.joinable())
        m_run->thread.join();
    m_run->ended = true;
    releaseNotices(job);
    const ConversionResult result = std::move(m_run->result);
    m_run.reset();
    // The state is idle before the event, so its handler may start the next conversion.
    m_busy = false;
    if (m_abortRequested || result.outcome == ConversionResult::Aborted) {
        if (result.output)
            result.output->abort();
        DropAhead();
        emit Aborted();
        return;
    }
    if (result.outcome == ConversionResult::Failed) {
        emit Error(result.code, result.text);
        return;
    }
    // Only a complete output replaces the target, in one step.
    if (Result<> committed = result.output->commit(); !committed) {
        emit Error(ceOutputFile, committed.failure().text);
        return;
    }
    if (m_lastPercent < 100) {
        m_lastPercent = 100;
        emit Progress(100);
    }
    emit Done();
}

void cAudioConverter::Abort()
{
    // The job is stopping: what was converted ahead for it is not wanted either.
    DropAhead();
    if (!m_busy)
        return;
    m_abortRequested = true;
    m_run->abort.store(true);
}

void cAudioConverter::stopWorker()
{
    if (!m_busy)
        return;
    // Its thread is stopped and joined, and an output finished just before the stop removed.
    m_run.reset();
    m_busy = false; // the events still queued for it are dropped
}

void cAudioConverter::Close()
{
    stopWorker();
    DropAhead();
    CloseFile();
    clearRange();
}

Result<> cAudioConverter::OpenFile(const QString& path)
{
    // A file that cannot be measured leaves every property 0.
    if (probeAudioFile(path, m_source))
        return {};
    return Failure{ceInputFile, QStringLiteral("The file cannot be read as audio: %1").arg(path),
                   FailureSource("cAudioConverter")};
}

void cAudioConverter::CloseFile()
{
    m_source = AudioFileInfo();
}

int32_t cAudioConverter::SourceLength() const
{
    return int32_t(std::min<int64_t>(m_source.lengthMs, INT32_MAX));
}

int32_t cAudioConverter::SourceSampleRate() const
{
    return m_source.sampleRate;
}

int16_t cAudioConverter::SourceChannels() const
{
    return m_source.channels;
}

int32_t cAudioConverter::SourceBits() const
{
    return m_source.bitsPerSample;
}

Result<> cAudioConverter::ReadTags(const QString& path)
{
    AudioTags tags;
    const bool ok = readAudioTags(path, tags);
    m_request.tags = tags;
    if (ok)
        return {};
    return Failure{ceInputFile, QStringLiteral("The tags of %1 cannot be read.").arg(path),
                   FailureSource("cAudioConverter")};
}

QString cAudioConverter::SecondsToTime(int32_t seconds) const
{
    return clockText(std::max(seconds, 0), 2);
}

void cAudioConverter::EnumAcmFormatTags(int32_t formatTag, int32_t sampleRate, int32_t channels,
                                        int32_t bits, int32_t flags)
{
    (void)formatTag;
    (void)bits;
    QStringList names;
    if (flags & ACM_FORMATENUMF_CONVERT) {
        if (sampleRate <= 0 || channels <= 0)
            return;
        names = AudioCatalog::acmTagsForSource(sampleRate, channels);
    } else {
        for (const auto& t : AudioCatalog::acmFormatTags())
            names << t.sName;
    }
    for (const QString& name : names)
        emit AcmFormatTagFound(name);
}

void cAudioConverter::EnumAcmFormats(const QString& formatTag)
{
    const AcmFormatTag* tag = AudioCatalog::findAcmFormatTag(formatTag);
    if (!tag)
        return;
    for (const auto& f : tag->formats)
        emit AcmFormatFound(f.sName);
}

int32_t cAudioConverter::WmaCodecCount() const
{
    return int32_t(AudioCatalog::wmaCodecs().size());
}

QString cAudioConverter::WmaCodecName(int32_t codecIndex) const
{
    const WmaCodec* codec = AudioCatalog::wmaCodecAt(codecIndex);
    return codec ? codec->sName : QString();
}

int32_t cAudioConverter::WmaFormatCount(int32_t codecIndex) const
{
    const WmaCodec* codec = AudioCatalog::wmaCodecAt(codecIndex);
    return codec ? int32_t(codec->formats.size()) : 0;
}

QString cAudioConverter::WmaFormatName(int32_t codecIndex, int32_t formatIndex) const
{
    const WmaFormat* format = AudioCatalog::wmaFormatAt(codecIndex, formatIndex);
    return format ? format->sName : QString();
}
