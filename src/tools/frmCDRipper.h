#pragma once
// The CD ripper's window: a view over its job, which rips the marked tracks of the disc in the
// chosen drive one by one to the chosen target format. It shows the drive check, the two bars,
// the log, the overwrite question, abort, and ejects at the end of a job.

#include "jobs/BatchJobLoop.h"
#include "jobs/RipperJob.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/frmToolDialog.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class frmCDRipper : public frmToolDialog {
    Q_OBJECT
public:
    frmCDRipper(const Shape& shape, QWidget* owner);
    ~frmCDRipper() override;

    void FillDevices();
    void cboDevices_Click();
    // The drive of the CD node the window was opened on: the entry of exactly that drive is
    // chosen and its disc read, and the list and its "Open" button are disabled. No match (or no
    // drive) keeps the first entry, whose disc is then read.
    void SelectDrive(const QString& drive);
    void DoEndEvents();
    void SetDestination();
    QString MakeDestFileName(int lRow) const;

    bool ItemFailed() const { return m_job->ItemFailed(); }
    int CurrentRow() const { return m_job->CurrentRow(); }

protected:
    void showEvent(QShowEvent* event) override;
    void cmdConvert_Click() override;
    void cmdAbort_Click() override;
    void ReleaseComponents() override;

private:
    void ShowRowStart(int row);
    void cAudioCDRipper1_Progress(int32_t percent);
    void ShowRowEnd(const ToolJob::Result& result);
    void ShowJobEnd(BatchJobLoop::End end);
    void SetStatus(const QString& text, int32_t vbColor);
    // Reads the chosen entry's disc if no entry has been read since the list was filled.
    void CheckDueDrive();

    QComboBox* cboDevices = nullptr;
    QPushButton* cmdOpenCD = nullptr;
    bool m_driveCheckDue = false;
    QLabel* lblCDStatus = nullptr;
    QCheckBox* chkOpenCDdrive = nullptr;
    PresenterQuestions m_questions;
    RipperJob* m_job = nullptr;
    // The marked tracks of this job: the count its failed tracks are told against.
    int m_markedTracks = 0;
    BusyPointer m_busy;
    // The pattern and format of the running job, fixed at its start so that every output of one
    // job is named for the format it is written in.
    QString m_jobPattern;
    QString m_jobFormat;
};
