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
