#pragma once
// The MP3/WMA data CD maker: a view over its job, which converts (or copies) every row into its
// own work folder, asks whether to burn, and burns the work folder's files with one of the two
// burning engines, on a real drive or on the image drive. Its end-of-job actions come after the
// burn.

#include "jobs/DataCdJob.h"
#include "jobs/ToolJob.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/frmToolDialog.h"

#include <cstdint>

class frmDataBurner3 : public frmToolDialog {
    Q_OBJECT
public:
    frmDataBurner3(const Shape& shape, QWidget* owner);
    ~frmDataBurner3() override;

    void DoEndEvents();
    // "<data folder>/datacdtmp/".
    static QString GetBurnTempFolder();
    // Deletes the plain files of the work folder; files that cannot go stay.
    static void EraseTempFiles();

    bool ItemFailed() const { return m_dataCd->FailedItems() > 0; }
    // The job this window is a view over.
    DataCdJob& Job() { return *m_dataCd; }

protected:
    void cmdConvert_Click() override;
    void cmdAbort_Click() override;
    void ReleaseComponents() override;

private:
    void BuildBurnerControls();
    void UpdateFormatControlsEnabled();
    void cmbEngine_Click();
    void cboDrv_Click();
    // The drive list of an engine (0 the first, 1 the second).
    void FillDrives(int engine);
    void FillSpeeds();
    void SetBurnControlsEnabled(bool enabled);
    // What the job is handed for a run: the rows, the work folder, the format and the
    // choices of this window.
    DataCdJob::Setup JobSetup(const QString& format) const;
    // The disc the controls choose now: drive, engine, speed, CD name and file systems.
    DataCdJob::Disc ChosenDisc() const;

    // The job's signals as the window shows them.
    void ConnectJob();
    void ShowControls(DataCdJob::Controls controls);
    // A row's conversion starts: the row selected, its count and start line; and its end.
    void ShowRowStart(int row);
    void ShowRowEnd(const ToolJob::Result& result);
    void ShowWrittenItems();
    void ShowConversionEnd(bool done);
    void lblErasetempfilesnow_Click();
    // The status line from the job's start on, and the caption with it.
    void Stage(const QString& text);

    // The job this window shows, and who answers its questions.
    DataCdJob* m_dataCd = nullptr;
    PresenterQuestions m_questions{this};

    QComboBox* cmbEngine = nullptr;
    QComboBox* cboDrv = nullptr;
    QComboBox* cboSpeed = nullptr;
    QLabel* lblCDStatus = nullptr;
    QLabel* lblFileSys = nullptr;
    QLabel* lblOpenCDDoor = nullptr;
    QLabel* lblCloseCDDoor = nullptr;
    QLabel* lblRefreshCDInfo = nullptr;
    QLabel* lblCDFormat = nullptr;
    QCheckBox* chkJOLIET = nullptr;
    QCheckBox* chkISO = nullptr;
    QCheckBox* chkUDF = nullptr;
    QCheckBox* chkDoNotConvertSource = nullptr;
    QCheckBox* chkEraseTempfiles = nullptr;
    QCheckBox* chkOpenCDdrive = nullptr;
    QLabel* lblErasetempfilesnow = nullptr;
};
