/*
 * Converts one whole file through a converter it owns, driven by a conversion wrapper whose
 * progress, notices and end it passes on as its own. Start reads the target stored by SetTarget,
 * so SetTarget must come first. With a format, Start applies that format and the default tags from
 * the settings; without one, it applies WAV. It then hands over source and destination and starts
 * the wrapper, which also serves Abort, isRunning and Close.
 */
#include "jobs/FileConversionJob.h"

#include "components/audio/cAudioConverter.h"
#include "jobs/RowOutput.h"
#include "settings/Settings.h"

FileConversionJob::FileConversionJob(QObject* parent)
    : ToolJob(parent), m_converter(new cAudioConverter(this)), m_conversion(*m_converter)
{
    // The conversion's reports are queued already; they pass on as they come.
    connect(&m_conversion, &ToolJob::Progress, this, &ToolJob::Progress);
    connect(&m_conversion, &ToolJob::Notice, this, &ToolJob::Notice);
    connect(&m_conversion, &ToolJob::Ended, this, &ToolJob::Ended);
}

FileConversionJob::~FileConversionJob()
{
    Close();
}

void FileConversionJob::Start()
{
    if (m_target.format) {
        SetDestination();
        SetID3Tags();
    } else {
        // The WAV settings are applied first, so the keepSourceFormat override below replaces them
        // rather than being replaced.
        ApplyTargetFormat(*m_converter, TargetFormatCaption(tfWAV));
        // A rate and channels of 0 are the source's own to the WAV encoder.
        if (m_target.keepSourceFormat)
            m_converter->SetWavFormat(WavFormatSettings{0, 0, 16});
    }
    // The whole file.
    m_converter->InputFile(m_target.source);
    m_converter->OutputFile(m_target.destination);
    m_conversion.Start();
}

void FileConversionJob::SetDestination()
{
    // A caption that names no format leaves the converter's format as it was.
    if (NamedTargetFormat(*m_target.format))
        ApplyTargetFormat(*m_converter, *m_target.format);
}

void FileConversionJob::SetID3Tags()
{
    const TagSettings& tags = appSettings().tags;
    m_converter->TagAlbum(m_target.tagText(tags.sTagAlbum));
    m_converter->TagArtist(m_target.tagText(tags.sTagArtist));
    m_converter->TagComment(m_target.tagText(tags.sTagComment));
    m_converter->TagGenre(m_target.tagText(tags.sTagGenre));
    m_converter->TagTitle(m_target.tagText(tags.sTagSong));
    m_converter->TagTrack(m_target.tagText(tags.sTagTrack));
    m_converter->TagYear(m_target.tagText(tags.sTagYear));
}

void FileConversionJob::Abort()
{
    m_conversion.Abort();
}

bool FileConversionJob::isRunning() const
{
    return m_conversion.isRunning();
}

void FileConversionJob::Close()
{
    m_conversion.Close();
}
