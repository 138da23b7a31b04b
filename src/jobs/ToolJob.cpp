/*
 * Adapts the converter and ripper components to ToolJob. Each constructor wires the component's
 * progress signal and its three end signals to the job, all queued. The four virtuals pass
 * straight through to the component's own start, abort, state and close calls.
 */
#include "jobs/ToolJob.h"

#include "components/audio/cAudioConverter.h"
#include "components/cd/cAudioCDRipper.h"

ConverterToolJob::ConverterToolJob(cAudioConverter& converter, QObject* parent)
    : ToolJob(parent), m_converter(converter)
{
    connect(&converter, &cAudioConverter::Progress, this, &ToolJob::Progress, Qt::QueuedConnection);
    connect(&converter, &cAudioConverter::Notice, this, &ToolJob::Notice, Qt::QueuedConnection);
    forwardEnds(&converter, &cAudioConverter::Done, &cAudioConverter::Error,
                &cAudioConverter::Aborted);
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

RipperToolJob::RipperToolJob(cAudioCDRipper& ripper, QObject* parent)
    : ToolJob(parent), m_ripper(ripper)
{
    connect(&ripper, &cAudioCDRipper::Progress, this, &ToolJob::Progress, Qt::QueuedConnection);
    // The ripper's done signal is TrackDone, so one Ended follows each ripped track. No Notice is
    // connected for the ripper.
    forwardEnds(&ripper, &cAudioCDRipper::TrackDone, &cAudioCDRipper::Error,
                &cAudioCDRipper::Aborted);
}

void RipperToolJob::Start()
{
    m_ripper.Rip();
}

void RipperToolJob::Abort()
{
    m_ripper.Abort();
}

bool RipperToolJob::isRunning() const
{
    return m_ripper.isRipping();
}

void RipperToolJob::Close()
{
    m_ripper.Close();
}
