#include "components/audio/cAudioConverter.h"

#include "components/audio/AudioCatalog.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QMetaObject>

#include <algorithm>

cAudioConverter::cAudioConverter(QObject* parent) : QObject(parent) {}

cAudioConverter::~cAudioConverter()
{
    stopWorker();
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

    const quint64 job = ++m_job;
    m_busy = true;
    m_abortRequested = false;
    m_lastPercent = -1;
    m_abortFlag.store(false);
    m_result = ConversionResult();
    m_runningOutput = request.outputFile;
    m_worker = std::thread([this, job, request = std::move(request)] {
        ConversionEvents events;
        events.progress = [this, job](int percent) {
            QMetaObject::invokeMethod(
                this, [this, job, percent] { reportProgress(job, percent); }, Qt::QueuedConnection);
        };
        events.notice = [this, job](const QString& text) {
            QMetaObject::invokeMethod(
                this, [this, job, text] { reportNotice(job, text); }, Qt::QueuedConnection);
        };
        m_result = runConversion(request, m_abortFlag, events);
        QMetaObject::invokeMethod(
            this, [this, job] { finishJob(job); }, Qt::QueuedConnection);
    });
}

void cAudioConverter::reportProgress(quint64 job, int percent)
{
    if (job != m_job || !m_busy || m_abortRequested || percent <= m_lastPercent)
        return;
    m_lastPercent = percent;
    emit Progress(percent);
}

void cAudioConverter::reportNotice(quint64 job, const QString& text)
{
    if (job != m_job || !m_busy)
        return;
    emit Notice(text);
}

void cAudioConverter::finishJob(quint64 job)
{
    if (job != m_job || !m_busy)
        return; // Close took care of it
    if (m_worker.joinable())
        m_worker.join();
    const ConversionResult result = std::move(m_result);
    m_result = ConversionResult();
    // The state is idle before the event, so its handler may start the next conversion.
    m_busy = false;
    if (m_abortRequested || result.outcome == ConversionResult::Aborted) {
        if (result.output)
            result.output->abort();
        emit Aborted();
        return;
    }
    if (result.outcome == ConversionResult::Failed) {
        emit Error(result.code, result.text);
        return;
    }
    // Only a complete output replaces the target, in one step.
    if (!result.output->commit()) {
        emit Error(ceOutputFile, result.output->errorString());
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
    if (!m_busy)
        return;
    m_abortRequested = true;
    m_abortFlag.store(true);
}

void cAudioConverter::stopWorker()
{
    if (!m_busy)
        return;
    m_abortFlag.store(true);
    if (m_worker.joinable())
        m_worker.join();
    // An output finished just before the stop is not wanted either.
    m_result = ConversionResult();
    m_busy = false;
    ++m_job; // drop the events still queued for it
}

void cAudioConverter::Close()
{
    stopWorker();
    CloseFile();
    clearRange();
}

int32_t cAudioConverter::OpenFile(const QString& path)
{
    // A file that cannot be measured leaves every property 0.
    return probeAudioFile(path, m_source) ? 0 : int32_t(ceInputFile);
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

int32_t cAudioConverter::ReadTags(const QString& path)
{
    AudioTags tags;
    const bool ok = readAudioTags(path, tags);
    m_request.tags = tags;
    return ok ? 0 : int32_t(ceInputFile);
}

QString cAudioConverter::SecondsToTime(int32_t seconds) const
{
    const int32_t s = std::max(seconds, 0);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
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
