#include "jobs/ConverterJob.h"

#include "components/audio/cAudioConverter.h"
#include "itemlists/ItemsListModel.h"
#include "jobs/RowOutput.h"

namespace {
// ACM format tag of PCM, the source the lists describe.
constexpr int32_t kPcmTag = 1;
} // namespace

ConverterJob::ConverterJob(JobQuestions& questions, QObject* parent)
    : BatchToolJob(questions, parent), m_converter(new cAudioConverter(this)),
      m_conversion(*m_converter), m_rowWork(*m_converter, m_conversion)
{
    SetItem(m_conversion);
}

ConverterJob::~ConverterJob()
{
    Close();
}

QString ConverterJob::SetTargetFormat(const QString& caption)
{
    return ApplyTargetFormat(*m_converter, caption);
}

void ConverterJob::SetAcmFormat(const QString& tag, const QString& format)
{
    m_converter->OutputFormat(2);
    m_converter->SetAcmFormat(tag, format);
}

BatchJobLoop::Rows ConverterJob::JobRows()
{
    return m_rowWork.LoopRows(m_target, m_target.rows ? m_target.rows->Rows() : 0);
}

BatchJobLoop::TaskResult ConverterJob::StartRow(int row)
{
    if (const auto refused = m_rowWork.PrepareRow(m_target, row, Questions(),
                                                  [this](const QString& line) { emit Log(line); }))
        return *refused;
    // An abort confirmed while this row was being prepared stops the job before it converts.
    if (m_loop.AbortRequested())
        return BatchJobLoop::TaskResult::Stop;
    m_conversion.Start();
    return BatchJobLoop::TaskResult::Started;
}

void ConverterJob::RowsEnded()
{
    // Rows converted ahead that the job did not take (a "No" to their question, a stop) go.
    m_rowWork.DropAhead();
}

QStringList ConverterJob::AcmTags(int32_t sampleRate, int32_t channels, int32_t bits, int32_t flags)
{
    // The enumeration reports each tag before it returns.
    QStringList tags;
    const QMetaObject::Connection found =
        connect(m_converter, &cAudioConverter::AcmFormatTagFound, this,
                [&tags](const QString& name) { tags << name; });
    m_converter->EnumAcmFormatTags(kPcmTag, sampleRate, channels, bits, flags);
    disconnect(found);
    return tags;
}

QStringList ConverterJob::AcmTagsForCdAudio()
{
    return AcmTags(44100, 2, 16, 0);
}

QStringList ConverterJob::AcmTagsFor(const QString& source)
{
    // Whether the file opens is not looked at: the lists follow what the converter reports.
    m_converter->OpenFile(source);
    return AcmTags(m_converter->SourceSampleRate(), m_converter->SourceChannels(),
                   m_converter->SourceBits(), cAudioConverter::ACM_FORMATENUMF_CONVERT);
}

QStringList ConverterJob::AcmTagsForAnySource()
{
    return AcmTags(m_converter->SourceSampleRate(), m_converter->SourceChannels(),
                   m_converter->SourceBits(), 0);
}

QStringList ConverterJob::AcmFormats(const QString& tag)
{
    QStringList formats;
    const QMetaObject::Connection found =
        connect(m_converter, &cAudioConverter::AcmFormatFound, this,
                [&formats](const QString& name) { formats << name; });
    m_converter->EnumAcmFormats(tag);
    disconnect(found);
    return formats;
}
