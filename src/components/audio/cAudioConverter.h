#pragma once
// The conversion component: converts one audio file (or a range of it) to one target format on a
// worker thread and reports by signals on the thread that owns it; also measures files for the
// lists, reads their tags and lists the WAV codecs and WMA formats it offers.

#include "components/FormatSettings.h"
#include "components/audio/AudioProbe.h"
#include "components/audio/ConversionJob.h"
#include "components/audio/OutputTargetMembers.h"
#include "platform/Result.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>

// The output format, its settings, the tags of the next outputs and OutputFile are the members
// of OutputTargetMembers.
class cAudioConverter : public QObject, public OutputTargetMembers<ConversionRequest> {
    Q_OBJECT
public:
    // Flag of EnumAcmFormatTags: only the tags the given PCM format converts to.
    static constexpr int32_t ACM_FORMATENUMF_CONVERT = 0x100000;

    explicit cAudioConverter(QObject* parent = nullptr);
    ~cAudioConverter() override;

    QString InputFile() const { return m_request.inputFile; }
    void InputFile(const QString& path) { m_request.inputFile = path; }
    // Seconds. Setting either gives the next Convert a range; Convert uses it up.
    int32_t RangeStart() const { return m_request.rangeStart; }
    void RangeStart(int32_t seconds) { m_request.rangeStart = seconds; }
    int32_t RangeLength() const { return m_request.rangeLength; }
    void RangeLength(int32_t seconds) { m_request.rangeLength = seconds; }

    // Starts a conversion and returns at once; exactly one of Done, Error or Aborted follows.
    void Convert();
    // Ends the running conversion with Aborted; nothing when none runs.
    void Abort();
    // Stops a running conversion and waits for it (no event follows), forgets the opened file.
    void Close();

    // What the next Convert would run, as the properties stand now.
    const ConversionRequest& Request() const { return m_request; }
    // Starts converting `request` on a core of its own while the running conversion goes on, so
    // that a job of many short items keeps every core busy. Each call offers the item after the
    // ones offered before it; at most AheadLimit() of them convert at once, the others wait for
    // a core (the running conversion never waits for them). Nothing of a run ahead is reported
    // and nothing is put in place: a later Convert of exactly its request takes the work over
    // (its events then follow as for any Convert) and throws away the runs offered before it,
    // which the job passed; a run ahead that failed is converted anew by that Convert, so that
    // its error comes from the item being reached. Any other Convert, Abort, Close or DropAhead
    // throws every run ahead away with its temporary file. A request that reads what the
    // running conversion or one ahead writes is not started ahead.
    void ConvertAhead(const ConversionRequest& request);
    void DropAhead();
    // How many items may convert ahead at once; 0 converts nothing ahead. A converter starts
    // with the default: the cores less one, or what SetDefaultAheadLimit gave (-1 restores it).
    static void SetDefaultAheadLimit(int n);
    static int DefaultAheadLimit();
    int AheadLimit() const { return m_aheadLimit; }
    void AheadLimit(int n); // -1: the default
    // The runs ahead converting now (a run that just ended counts until its end is handled).
    int AheadRunning() const;

    // Reads a file's properties from its headers; a failure (ceInputFile) when it cannot be
    // measured.
    Result<> OpenFile(const QString& path);
    void CloseFile();
    int32_t SourceLength() const;     // milliseconds
    int32_t SourceSampleRate() const; // Hz
    int16_t SourceChannels() const;
    int32_t SourceBits() const;
    // Loads the file's tags into the Tag properties (empty where the file has none).
    Result<> ReadTags(const QString& path);
    // "HH:MM:SS" for whole seconds.
    QString SecondsToTime(int32_t seconds) const;

    // Raise AcmFormatTagFound / AcmFormatFound for each entry before returning.
    void EnumAcmFormatTags(int32_t formatTag, int32_t sampleRate, int32_t channels, int32_t bits,
                           int32_t flags);
    void EnumAcmFormats(const QString& formatTag);

    int32_t WmaCodecCount() const;
    QString WmaCodecName(int32_t codecIndex) const;
    int32_t WmaFormatCount(int32_t codecIndex) const;
    QString WmaFormatName(int32_t codecIndex, int32_t formatIndex) const;

    // True from Convert until its end event is raised.
    bool isConverting() const { return m_busy; }

signals:
    void Progress(int32_t percent);
    void Done();
    void Error(int32_t code, const QString& text);
    void Aborted();
    // A setting the encoder could not follow and what it did instead, for the job's log; raised
    // before the conversion's end event.
    void Notice(const QString& text);
    void AcmFormatTagFound(const QString& name);
    void AcmFormatFound(const QString& name);

private:
    struct Run;
    std::unique_ptr<Run> newRun(ConversionRequest request);
    void launch(Run& run);
    // The run ahead of `request` when one can take over its work; the runs before it go.
    std::unique_ptr<Run> takeAhead(const ConversionRequest& request);
    // Starts waiting runs ahead while fewer than the limit convert.
    void startWaiting();
    // The conversion a report of `job` belongs to: the running one or one ahead.
    Run* runOf(quint64 job) const;
    void reportProgress(quint64 job, int percent);
    void reportNotice(quint64 job, const QString& text);
    void releaseNotices(quint64 job);
    void finishJob(quint64 job);
    void stopWorker();
    void clearRange() { m_request.rangeStart = m_request.rangeLength = 0; }

    AudioFileInfo m_source;

    std::unique_ptr<Run> m_run;               // the running conversion, while m_busy
    std::deque<std::unique_ptr<Run>> m_ahead; // the items after it, in the order offered
    int m_aheadLimit;
    quint64 m_lastJob = 0;
    quint64 m_job = 0; // the running conversion; events of older ones are dropped
    bool m_busy = false;
    bool m_abortRequested = false;
    int m_lastPercent = -1;
};
