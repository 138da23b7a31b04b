#pragma once
// The one-file converter's job: one whole file converted into another, either a plain WAV file
// with the WAV settings (or the source's own rate and channels) and no tags, or the format a
// target format caption names, with that format's settings and the default tags.

#include "jobs/ToolJob.h"

#include <QString>

#include <functional>
#include <optional>

class cAudioConverter;

class FileConversionJob : public ToolJob {
    Q_OBJECT
public:
    struct Target {
        QString source;
        // Written over when it exists.
        QString destination;
        // None: a plain WAV file. Else a target format caption; one naming no format sets none,
        // and the conversion fails as the converter fails without one.
        std::optional<QString> format;
        // Without a format: 16 bits at the source's own sample rate and channels instead of the
        // WAV settings.
        bool keepSourceFormat = false;
        // A default tag text with its tag tokens replaced; read only with a format.
        std::function<QString(const QString& text)> tagText;
    };

    explicit FileConversionJob(QObject* parent = nullptr);
    ~FileConversionJob() override;

    // What the next Start converts.
    void SetTarget(const Target& target) { m_target = target; }
    // Sets the converter up for the target and converts.
    void Start() override;
    void Abort() override;
    bool isRunning() const override;
    void Close() override;

private:
    void SetDestination();
    void SetID3Tags();

    cAudioConverter* m_converter;
    ConverterToolJob m_conversion;
    Target m_target;
};
