#pragma once
// The CD ripper: rips the marked tracks of the disc in the chosen drive one by one to the chosen
// target format, driven by the ripping component's events, with the drive check, the two bars,
// the log, the overwrite question, abort, and the eject at the end of a job.

#include "jobs/BatchJobLoop.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/frmToolDialog.h"

#include <cstdint>

class ToolJob;
class cAudioCDRipper;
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
    // The drive of the CD node the window was opened on: the last entry beginning with it is
    // chosen, and the list and its "Open" button are disabled. No match changes nothing.
    void SelectDrive(const QString& drive);
    void ConvertTracks();
    BatchJobLoop::TaskResult ConvertTask(int lRow);
    void DoEndEvents();
    void SetID3Tags(int lRow);
    void SetDestination();
    QString MakeDestFileName(int lRow) const;
    // Offers a marked row after the running one to the component, to rip while that one runs.
    void RipAhead(int row);

    bool ItemFailed() const { return m_loop.ItemFailedFlag(); }
    int CurrentRow() const { return m_loop.CurrentRow(); }
    // The component, for a launcher that adds a disc image as a drive.
    cAudioCDRipper& Ripper() { return *cAudioCDRipper1; }

protected:
    void cmdConvert_Click() override;
    void cmdAbort_Click() override;
    void ReleaseComponents() override;

private:
    void cAudioCDRipper1_Progress(int32_t percent);
    void cAudioCDRipper1_TrackDone();
    void cAudioCDRipper1_Error(int32_t code, const QString& text);
    void cAudioCDRipper1_Aborted();
    void SetStatus(const QString& text, int32_t vbColor);

    cAudioCDRipper* cAudioCDRipper1 = nullptr;
    QComboBox* cboDevices = nullptr;
    QPushButton* cmdOpenCD = nullptr;
    QLabel* lblCDStatus = nullptr;
    QCheckBox* chkOpenCDdrive = nullptr;
    ToolJob* m_job = nullptr;
    BatchJobLoop m_loop;
    // The marked tracks of this job: the count its failed tracks are told against.
    int m_markedTracks = 0;
    BusyPointer m_busy;
    // The pattern and format of the running job, fixed at its start so that every output of one
    // job is named for the format it is written in.
    QString m_jobPattern;
    QString m_jobFormat;
};
