#pragma once
// The batch converter's job and the ACM converter's: the rows converted one by one, each written
// into the job's folder under the name the job's pattern gives it, the next ones converted ahead
// while one runs. The ACM converter's lists of codecs come from here too.

#include "jobs/BatchToolJob.h"
#include "jobs/ConversionRows.h"
#include "jobs/ToolJob.h"

#include <QStringList>

class cAudioConverter;

class ConverterJob : public BatchToolJob {
    Q_OBJECT
public:
    explicit ConverterJob(JobQuestions& questions, QObject* parent = nullptr);
    ~ConverterJob() override;

    // The format of the next job, from a target format caption; returns the format's name for
    // the log line "Destination format: ...".
    QString SetTargetFormat(const QString& caption);
    // ACM WAV, coded with the ACM format tag and format named.
    void SetAcmFormat(const QString& tag, const QString& format);
    // The rows of the next job and where they go.
    void SetTarget(const ConversionRows::Target& target) { m_target = target; }

    // The ACM format tags a PCM source converts to: every tag for CD audio, those the source file
    // `source` converts to, or every tag for the source opened last.
    QStringList AcmTagsForCdAudio();
    QStringList AcmTagsFor(const QString& source);
    QStringList AcmTagsForAnySource();
    // The formats of the ACM format tag named.
    QStringList AcmFormats(const QString& tag);

protected:
    BatchJobLoop::Rows JobRows() override;
    BatchJobLoop::TaskResult StartRow(int row) override;
    void RowsEnded() override;

private:
    QStringList AcmTags(int32_t sampleRate, int32_t channels, int32_t bits, int32_t flags);

    cAudioConverter* m_converter;
    ConverterToolJob m_conversion;
    ConversionRows m_rowWork;
    ConversionRows::Target m_target;
};
