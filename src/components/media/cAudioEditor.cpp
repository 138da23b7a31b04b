/*
 * Implements the waveform editor widget: LoadFile reads the file's format at once, then a first
 * job on the peak worker reads the file through for its exact length and its whole-file peaks, and
 * only when that job is done does the widget count as loaded. Later zooms and resizes ask for the
 * peaks of the visible range, cached under (first, count, columns). Mouse positions map to samples
 * for the selection. Play and SaveSelection both write a WAV range on the save worker; m_saveFor
 * tells onWriteFinished which of them the write was for, and m_stopsPending keeps a Stop from
 * showing up as PlayEnded.
 */
#include "components/media/cAudioEditor.h"

#include "components/audio/AudioSource.h"
#include "components/audio/ConversionSteps.h"
#include "components/audio/FfmpegEncoder.h"
#include "components/audio/WorkerJob.h"
#include "components/media/cPlayer.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <utility>

extern "C" {
#include <libavcodec/codec_id.h>
}

int64_t samplesToMs(int64_t samples, int32_t rate)
{
    // Rounds down, and a rate of 0 or less gives 0: 22049 samples at 44100 Hz is 22049000 / 44100
    // = 499.97, so 499 ms.
    return rate > 0 ? samples * 1000 / rate : 0;
}

int64_t msToSamples(int64_t ms, int32_t rate)
{
    // Adding 500 rounds to the nearest sample: 10 ms at 22050 Hz is (220500 + 500) / 1000 = 221,
    // from 220.5.
    return (ms * rate + 500) / 1000;
}

QString WriteWavRange(const QString& source, const QString& output, int64_t first, int64_t count,
                      const std::atomic<bool>& abort, const std::function<void(int)>& progress,
                      bool* aborted)
{
    if (aborted)
        *aborted = false;
    // Shared by every refusal: it marks an abort for the caller and puts a general text in place
    // of an empty reason.
    const auto failed = [&](const ConversionResult& r) {
        if (aborted)
            *aborted = r.outcome == ConversionResult::Aborted;
        return r.text.isEmpty() ? QStringLiteral("The selection was not saved.") : r.text;
    };
    // The checks run in order (input, output, then output not the source), and the first refusal
    // is returned.
    if (std::optional<ConversionResult> refused = checkInputFile(source))
        return failed(*refused);
    if (std::optional<ConversionResult> refused = checkOutputFile(output))
        return failed(*refused);
    if (std::optional<ConversionResult> refused = checkNotSource(source, output))
        return failed(*refused);
    QString error;
    AudioSource in;
    if (!in.open(source, error))
        return error;
    // The source's own precision, so that PCM samples are written back unchanged; float samples
    // stay float (as integers they would lose their smallest values and be clipped above 1).
    const char* encoder = "pcm_s16le";
    // Float codecs keep their float width, and otherwise the bit count picks the integer encoder:
    // 8 gives pcm_u8, 24 gives pcm_s24le, and any other count keeps pcm_s16le.
    if (in.codecId() == AV_CODEC_ID_PCM_F32LE)
        encoder = "pcm_f32le";
    else if (in.codecId() == AV_CODEC_ID_PCM_F64LE)
        encoder = "pcm_f64le";
    else
        switch (in.bitsPerSample()) {
        case 8:
            encoder = "pcm_u8";
            break;
        case 24:
            encoder = "pcm_s24le";
            break;
        case 32:
            encoder = "pcm_s32le";
            break;
        default:
            break;
        }
    EncodedOutput out(std::make_unique<FfmpegEncoder>(encoder, "wav", 0, 0, 0), abort);
    const SourceFormat format{in.sampleRate(), in.channels(), in.bitsPerSample()};
    if (std::optional<ConversionResult> r = out.prepare(format, {}))
        return failed(*r);
    // The count is passed on as the length to expect.
    if (std::optional<ConversionResult> r = out.open(output, AudioTags(), count))
        return failed(*r);
    SampleRange range;
    range.rate = in.sampleRate();
    // A negative start reads from sample 0, and a negative count gives an empty range.
    range.first = std::max<int64_t>(first, 0);
    range.last = range.first + std::max<int64_t>(count, 0);
    range.expected = count;
    // No seek: positions after a seek are not exact for every codec (ADPCM blocks), and a
    // selection must be exact.
    int64_t taken = 0;
    ConversionResult r = copyRange(in, out.pipeline(), range, abort, progress, taken);
    // An empty selection makes a WAV file without samples, which the format can hold.
    r = out.finish(std::move(r));
    // Anything short of Completed leaves the output as it was, because the file is replaced only
    // by the commit below.
    if (r.outcome != ConversionResult::Completed)
        return failed(r);
    const Result<> committed = r.output->commit();
    return committed ? QString() : committed.failure().text;
}

// Peaks and writes each run on a worker of their own, so a save and a peak scan can run at the
// same time.
cAudioEditor::cAudioEditor(QWidget* parent)
    : QWidget(parent), m_peakJob(new WorkerJob(this)), m_saveJob(new WorkerJob(this)),
      m_player(new cPlayer(this)), m_color1(Qt::darkGreen), m_color2(Qt::green), m_color3(Qt::black)
{
    setObjectName(QStringLiteral("cAudioEditor1"));
    setAccessibleName(QStringLiteral("Waveform"));
    setMinimumHeight(120);
    setMouseTracking(false);
    connect(m_player, &cPlayer::PlayEnded, this, [this] {
        // The file can go only now that the player has stopped with it.
        removePlayFile();
        // The player reports a stop asked for later, as an end: that is no end by itself.
        if (m_stopsPending > 0)
            --m_stopsPending;
        else
            emit PlayEnded();
    });
    connect(m_saveJob, &WorkerJob::progress, this, [this](int percent) {
        // Progress is reported for saves alone, so copying a selection to play raises none.
        if (m_saveFor == SaveFor::Save)
            emit Progress(percent);
    });
    connect(m_saveJob, &WorkerJob::finished, this, &cAudioEditor::onWriteFinished);
    connect(m_peakJob, &WorkerJob::finished, this, [this](const WorkerJob::Outcome& o) {
        // An aborted or stopped scan changes nothing.
        if (o.end == WorkerJob::End::Error) {
            emit Error(aeCannotOpenFile, o.text);
            return;
        }
        if (o.end != WorkerJob::End::Done)
            return;
        // Only the first completed scan selects the whole file and reports FileInfo. The length is
        // rounded to whole seconds, so 150000 samples at 44100 Hz (3.40 s) gives 3.
        if (!m_loaded) {
            m_loaded = true;
            m_selStart = 0;
            m_selEnd = m_total;
            const double seconds = m_rate > 0 ? double(m_total) / m_rate : 0;
            emit FileInfo(m_rate, m_bits, m_channels, int32_t(std::nearbyint(seconds)),
                          int32_t(m_total));
        }
        update();
        // The size may have changed while the peaks were worked out.
        requestPeaks();
        if (peaks())
            emit WaveformReady();
    });
}

cAudioEditor::~cAudioEditor()
{
    // Ends playing and the jobs before the widget's members go.
    Close();
}

void cAudioEditor::setDisplayColor1(const QColor& color)
{
    m_color1 = color;
    update();
}

void cAudioEditor::setDisplayColor2(const QColor& color)
{
    m_color2 = color;
    update();
}

void cAudioEditor::setDisplayColor3(const QColor& color)
{
    m_color3 = color;
    update();
}

void cAudioEditor::LoadFile(const QString& path)
{
    // Close first, so nothing of the previous file stays shown or running.
    Close();
    m_path = path;
    QString error;
    AudioSource source;
    if (!source.open(path, error)) {
        emit Error(aeCannotOpenFile, error);
        return;
    }
    m_rate = source.sampleRate();
    m_channels = source.channels();
    m_bits = source.bitsPerSample();
    // A first pass reads the file through, which gives the exact count of samples; the peaks of
    // the whole file come with it when the header tells the length beforehand.
    const int64_t expected = std::max<int64_t>(source.expectedSamples(), 0);
    const int columns = std::max(width(), 1);
    m_viewStart = 0;
    m_viewLength = expected;
    m_pending = View{0, expected, columns};
    // The worker body sets no members: results reach the widget only through the posted function.
    m_peakJob->start([this, path, expected, columns](const WorkerJob::Context& ctx) {
        PeakColumns peaks(0, expected, columns);
        int64_t total = 0;
        const QString error = ScanPeaks(path, peaks, ctx.abortFlag(), &total);
        if (!error.isEmpty())
            return WorkerJob::Outcome{WorkerJob::End::Error, aeCannotOpenFile, error};
        ctx.post([this, peaks = std::move(peaks), total, expected, columns]() mutable {
            m_total = total;
            m_viewLength = total;
            // Peaks over the header's length are good for the file only when it was right.
            if (expected == total)
                m_peakCache.insert(View{0, total, columns}, std::move(peaks));
        });
        return WorkerJob::Outcome{WorkerJob::End::Done, 0, QString()};
    });
}

const PeakColumns* cAudioEditor::peaks() const
{
    // The key holds the current width, so after a resize this misses until peaks for the new width
    // are cached.
    auto it = m_peakCache.constFind(View{m_viewStart, m_viewLength, std::max(width(), 1)});
    return it == m_peakCache.constEnd() ? nullptr : &it.value();
}

bool cAudioEditor::isBusy() const
{
    return m_peakJob->isRunning() || m_saveJob->isRunning();
}

void cAudioEditor::requestPeaks()
{
    // While a job runs, nothing is started here: the finished handler calls this again.
    if (!m_loaded || m_peakJob->isRunning() || m_total <= 0 || peaks())
        return;
    const View view{m_viewStart, m_viewLength, std::max(width(), 1)};
    const QString path = m_path;
    m_peakJob->start([this, path, view](const WorkerJob::Context& ctx) {
        PeakColumns peaks(view.first, view.count, view.columns);
        const QString error = ScanPeaks(path, peaks, ctx.abortFlag(), nullptr);
        if (!error.isEmpty())
            return WorkerJob::Outcome{WorkerJob::End::Error, aeCannotOpenFile, error};
        ctx.post([this, view, peaks = std::move(peaks)]() mutable {
            m_peakCache.insert(view, std::move(peaks));
        });
        return WorkerJob::Outcome{WorkerJob::End::Done, 0, QString()};
    });
}

void cAudioEditor::showView(int64_t first, int64_t count)
{
    if (!m_loaded || count <= 0)
        return;
    // Clamped to the file: with 1000 samples, first 900 and count 500 give start 900 and length
    // 100.
    m_viewStart = std::clamp<int64_t>(first, 0, m_total);
    m_viewLength = std::min(count, m_total - m_viewStart);
    update();
    requestPeaks();
}

void cAudioEditor::ZoomSelection()
{
    if (m_selEnd > m_selStart)
        showView(m_selStart, m_selEnd - m_selStart);
}

void cAudioEditor::ZoomFull()
{
    showView(0, m_total);
}

void cAudioEditor::setSelection(int64_t start, int64_t end)
{
    // Swapped so that a drag to the left selects the same way as a drag to the right.
    if (start > end)
        std::swap(start, end);
    m_selStart = std::clamp<int64_t>(start, 0, m_total);
    m_selEnd = std::clamp<int64_t>(end, 0, m_total);
    update();
    emit SelectionChanged(int32_t(m_selStart), int32_t(m_selEnd),
                          int32_t(samplesToMs(m_selStart, m_rate)),
                          int32_t(samplesToMs(m_selEnd, m_rate)));
}

int64_t cAudioEditor::sampleAt(int x) const
{
    const int w = std::max(width(), 1);
    // x is clamped to [0, width], so the right edge maps to the end of the view. With width 200
    // and a view of 4000 samples from 1000, x = 50 gives 1000 + 50 * 4000 / 200 = 2000.
    const int64_t offset = int64_t(std::clamp(x, 0, w)) * m_viewLength / w;
    return m_viewStart + offset;
}

void cAudioEditor::mousePressEvent(QMouseEvent* event)
{
    if (!m_loaded || event->button() != Qt::LeftButton)
        return;
    // A non-negative anchor marks a drag in progress; the release sets it back to -1.
    m_anchor = sampleAt(event->position().toPoint().x());
    setSelection(m_anchor, m_anchor);
}

void cAudioEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (m_anchor >= 0 && (event->buttons() & Qt::LeftButton))
        setSelection(m_anchor, sampleAt(event->position().toPoint().x()));
}

void cAudioEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_anchor >= 0 && event->button() == Qt::LeftButton) {
        setSelection(m_anchor, sampleAt(event->position().toPoint().x()));
        m_anchor = -1;
    }
}

void cAudioEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    requestPeaks();
}

void cAudioEditor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_color3);
    const PeakColumns* pk = peaks();
    // Until the peaks are ready, only the background is drawn.
    if (!pk || m_viewLength <= 0)
        return;
    const int w = width();
    const int h = height();
    // The selection behind the waveform.
    const int64_t a = std::max(m_selStart, m_viewStart);
    const int64_t b = std::min(m_selEnd, m_viewStart + m_viewLength);
    if (b > a) {
        const int x0 = int((a - m_viewStart) * w / m_viewLength);
        const int x1 = int((b - m_viewStart) * w / m_viewLength);
        QColor sel = m_color2;
        sel.setAlpha(90);
        // At least one pixel wide, so a very short selection still shows.
        p.fillRect(QRect(x0, 0, std::max(x1 - x0, 1), h), sel);
    }
    p.setPen(m_color1);
    const double mid = h / 2.0;
    for (int x = 0; x < pk->columns() && x < w; ++x) {
        // A column that received no sample still has min above max, so it is skipped.
        if (pk->min(x) > pk->max(x))
            continue;
        // Values from -1 to 1 map to the full height: 1 gives the top row, -1 the bottom.
        const int top = int(mid - pk->max(x) * mid);
        const int bottom = int(mid - pk->min(x) * mid);
        p.drawLine(x, top, x, std::max(bottom, top));
    }
}

int32_t cAudioEditor::Play()
{
    if (!m_loaded || m_total <= 0)
        return aeCannotOpenFile;
    Stop();
    // With nothing selected (start equal to end), the whole file plays.
    const int64_t first = m_selEnd > m_selStart ? m_selStart : 0;
    const int64_t count = m_selEnd > m_selStart ? m_selEnd - m_selStart : m_total;
    // The player plays files from their start: the selection goes to a file of its own first.
    // A long selection takes a while to copy; the copy runs on the save worker and playing
    // starts when it ends. Stop, Abort or Close end the copy.
    m_playFile = QDir::tempPath() + QStringLiteral("/korvane-play-") +
                 QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".wav");
    // Fails while the save worker is busy, for example with a running save.
    if (!startWrite(SaveFor::Play, m_path, m_playFile, first, count)) {
        removePlayFile();
        return aeCannotOpenFile;
    }
    return 0;
}

void cAudioEditor::Pause()
{
    m_player->Pause();
}

void cAudioEditor::Resume()
{
    m_player->Resume();
}

bool cAudioEditor::IsPaused() const
{
    return m_player->IsPaused();
}

void cAudioEditor::Stop()
{
    // Only a copy made to play is stopped; a save goes on.
    if (m_saveFor == SaveFor::Play) {
        // The copy stops between two blocks: waited for, so that its file can go now.
        m_saveJob->stop();
        m_saveFor = SaveFor::Nothing;
    }
    if (m_player->IsPlaying()) {
        // Counted so that the PlayEnded this stop causes is swallowed by the handler.
        ++m_stopsPending;
        m_player->Stop();
    }
    removePlayFile();
}

void cAudioEditor::removePlayFile()
{
    if (!m_playFile.isEmpty() && !m_player->IsPlaying()) {
        QFile::remove(m_playFile);
        m_playFile.clear();
    }
}

bool cAudioEditor::startWrite(SaveFor purpose, const QString& source, const QString& output,
                              int64_t first, int64_t count)
{
    // The arguments are captured by value, because the job runs after this call returns.
    const bool started = m_saveJob->start([=](const WorkerJob::Context& ctx) {
        bool aborted = false;
        const QString error = WriteWavRange(
            source, output, first, count, ctx.abortFlag(), [&ctx](int p) { ctx.progress(p); },
            &aborted);
        // Checked before the text, because an abort also returns a reason.
        if (aborted)
            return WorkerJob::Outcome{WorkerJob::End::Aborted, 0, QString()};
        if (!error.isEmpty())
            return WorkerJob::Outcome{WorkerJob::End::Error, aeSave, error};
        ctx.progress(100);
        return WorkerJob::Outcome{WorkerJob::End::Done, 0, QString()};
    });
    if (started)
        m_saveFor = purpose;
    return started;
}

void cAudioEditor::onWriteFinished(const WorkerJob::Outcome& end)
{
    // Reset before any signal, so a handler can start another write at once.
    const SaveFor purpose = std::exchange(m_saveFor, SaveFor::Nothing);
    if (purpose == SaveFor::Play) {
        if (end.end != WorkerJob::End::Done) {
            removePlayFile();
            emit Error(aeCannotOpenFile, end.text);
            emit PlayEnded();
        } else if (m_player->Play(m_playFile, -1) != cPlayer::plOK) {
            removePlayFile();
            emit Error(aeNoSoundOutput, QStringLiteral("The selection cannot be played."));
            emit PlayEnded();
        } else {
            emit PlayStarted();
        }
        return;
    }
    // A copy for playing that Stop ended has already set the purpose to Nothing, so its end is
    // ignored.
    if (purpose != SaveFor::Save)
        return;
    switch (end.end) {
    case WorkerJob::End::Done:
        emit SaveDone();
        break;
    case WorkerJob::End::Aborted:
        emit SaveStopped();
        break;
    case WorkerJob::End::Error:
        emit Error(end.code, end.text);
        break;
    }
}

void cAudioEditor::SaveSelection()
{
    const int32_t rate = m_rate;
    const QString source = m_saveSource.isEmpty() ? m_path : m_saveSource;
    const QString output = m_outputFile;
    // The millisecond setters, not the mouse selection, choose the range, and the loaded file's
    // rate converts it even when another source is set: 1500 ms at 44100 Hz gives sample 66150.
    const int64_t first = msToSamples(std::max(m_selStartMs, 0), rate);
    const int64_t count = msToSamples(std::max(m_selLengthMs, 0), rate);
    // With no rate, both positions came out 0 and are not used.
    if (rate <= 0) {
        emit Error(aeSave, QStringLiteral("No file is loaded."));
        return;
    }
    if (!startWrite(SaveFor::Save, source, output, first, count))
        emit Error(aeSave, QStringLiteral("A save is already running."));
}

void cAudioEditor::Abort()
{
    Stop();
    // Unlike Stop, this also ends a running save.
    m_saveJob->abort();
}

void cAudioEditor::Close()
{
    // Stop comes first so that the play file is removed while the player can still be asked about
    // it. The path and the format fields keep their values.
    Stop();
    m_player->Close();
    m_saveJob->abort();
    m_peakJob->stop();
    m_peakCache.clear();
    m_loaded = false;
    m_total = 0;
    m_viewStart = 0;
    m_viewLength = 0;
    m_selStart = 0;
    m_selEnd = 0;
    m_anchor = -1;
    update();
}
