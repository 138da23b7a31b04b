#include "tooldialogs/ToolJob.h"

#include "components/audio/cAudioConverter.h"
#include "core/Formats.h"
#include "settings/FormatRecords.h"

ConverterToolJob::ConverterToolJob(cAudioConverter& converter, QObject* parent)
    : ToolJob(parent), m_converter(converter)
{
    // Queued even where the component would report at once: a window's handler never runs
    // inside the call that started the work.
    connect(&converter, &cAudioConverter::Progress, this, &ToolJob::Progress, Qt::QueuedConnection);
    connect(&converter, &cAudioConverter::Notice, this, &ToolJob::Notice, Qt::QueuedConnection);
    connect(&converter, &cAudioConverter::Done, this, &ToolJob::Done, Qt::QueuedConnection);
    connect(&converter, &cAudioConverter::Error, this, &ToolJob::Error, Qt::QueuedConnection);
    connect(&converter, &cAudioConverter::Aborted, this, &ToolJob::Aborted, Qt::QueuedConnection);
}

void ConverterToolJob::Start()
{
    m_converter.Convert();
}

void ConverterToolJob::Abort()
{
    m_converter.Abort();
}

bool ConverterToolJob::isRunning() const
{
    return m_converter.isConverting();
}

void ConverterToolJob::Close()
{
    m_converter.Close();
}

QString HandOverTargetFormat(cAudioConverter& converter, const QString& caption)
{
    static const char* const kLogNames[] = {"WAV", "ACM WAV", "MP3", "WMA", "OGG", "APE"};
    const int32_t index = TargetFormatIndex(caption);
    converter.OutputFormat(index + 1);
    switch (index) {
    case tfACM: {
        const AcmFormatSettings acm = AcmFormatFromSettings();
        converter.SetAcmFormat(acm.sFormatTag, acm.sFormatName);
        break;
    }
    case tfMP3:
        converter.SetMp3Format(Mp3FormatFromSettings());
        break;
    case tfWMA:
        converter.SetWmaFormat(WmaFormatFromSettings());
        break;
    case tfOGG:
        converter.SetOggFormat(OggFormatFromSettings());
        break;
    case tfAPE:
        converter.SetApeFormat(ApeFormatFromSettings().lCompressionLevel);
        break;
    default:
        converter.SetWavFormat(WavFormatFromSettings());
        break;
    }
    return QLatin1String(kLogNames[index]);
}
