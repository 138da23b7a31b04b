#pragma once
// The CD ripper's job: the marked tracks of the disc in the chosen drive ripped one by one, each
// written into the job's folder under the name the job's pattern gives it; tracks of a disc image
// rip ahead while one runs. The drive list, the drive check and the eject come from here too.

#include "jobs/BatchToolJob.h"
#include "jobs/ConversionRows.h"
#include "jobs/ToolJob.h"

#include <QStringList>

class cAudioCDRipper;

class RipperJob : public BatchToolJob {
    Q_OBJECT
public:
    explicit RipperJob(JobQuestions& questions, QObject* parent = nullptr);
    ~RipperJob() override;

    // The drives, as the list shows them.
    QStringList Devices() const;
    // What the drive at `index` holds once chosen.
    enum class DriveState { NotSelectable, NotAudioCd, NoTracks, AudioCd };
    DriveState SelectDevice(int index);
    int32_t TrackCount() const;
    // The drive the next job rips from.
    void SetDevice(int index);
    void Eject();

    // The format of the next job, from a target format caption; returns the format's name for
    // the log line "Destination format: ...".
    QString SetTargetFormat(const QString& caption);
    // The rows of the next job (the marked ones are its tracks) and where they go.
    void SetTarget(const ConversionRows::Target& target) { m_target = target; }

protected:
    BatchJobLoop::Rows JobRows() override;
    BatchJobLoop::TaskResult StartRow(int row) override;
    void RowsEnded() override;

private:
    void RipAhead(int row);

    cAudioCDRipper* m_ripper;
    RipperToolJob m_rip;
    ConversionRows::Target m_target;
};
