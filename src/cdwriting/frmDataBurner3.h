#pragma once
// The MP3/WMA data CD maker: converts (or copies) every row into its own work folder, asks
// whether to burn, and burns the work folder's files with one of the two burning engines, on a
// real drive or on the image drive. Its end-of-job actions come after the burn.

#include "jobs/BatchJobLoop.h"
#include "jobs/DataCdJob.h"
#include "jobs/ToolJob.h"
#include "tooldialogs/frmToolDialog.h"

#include <cstdint>

class FileCopyJob;
class cAudioConverter;
class cAudioDataBurner;
class cBurner;
class BurnToolJob;
class BurnerJob;
class DataBurnerJob;

class frmDataBurner3 : public frmToolDialog {
    Q_OBJECT
public:
    frmDataBurner3(const Shape& shape, QWidget* owner);
    ~frmDataBurner3() override;

    void ConvertTracks();
    void DoEndEvents();
    // "<data folder>/datacdtmp/".
    static QString GetBurnTempFolder();
    // Deletes the plain files of the work folder; files that cannot go stay.
    static void EraseTempFiles();

    bool ItemFailed() const { return m_dataCd->FailedItems() > 0; }
    // The job this window is a view over.
    DataCdJob& Job() { return *m_dataCd; }

protected:
    // The format is the one its command writes: choosing another in the format dialog leaves
    // the stored default alone.
    bool EditedFormatIsDefault() const override { return false; }
    void cmdConvert_Click() override;
    void cmdAbort_Click() override;
    void ReleaseComponents() override;

private:
    void BuildBurnerControls();
    void UpdateFormatControlsEnabled();
    void cmbEngine_Click();
    void cboDrv_Click();
    void FillDrivesV1();
    void FillDrivesV2();
    void FillSpeeds();
    void SetBurnControlsEnabled(bool enabled);
    // What the job is handed for a run: the rows, the work folder, the format and the
    // choices of this window.
    DataCdJob::Setup JobSetup(const QString& format) const;
    // The disc the controls choose now: drive, CD name and the second engine's file systems.
    DataCdJob::Disc ChosenDisc() const;
    // A row's conversion starts: the row selected, its count and start line.
    void ShowRowStart(int row);
    void CopyFinished(int32_t end, int32_t code, const QString& text);
    void ShowWrittenItems();
    void EndOfConversion();
    void DoesNotFit(const QString& text);
    void BurnWithEngineV1();
    void BurnWithEngineV2();
    void BurnFailed(const QString& text);
    void NothingToBurn();
    void lblErasetempfilesnow_Click();

    void cAudioConverter1_Progress(int32_t percent);
    void cAudioConverter1_Done();
    void cAudioConverter1_Error(int32_t code, const QString& text);
    void cAudioConverter1_Aborted();
    // The window's lines and bars over a burn, worded as that engine's burn has them.
    void ConnectBurnJob(BurnToolJob* job, bool secondEngine);
    void BurnEnded(const BurnToolJob& job, bool secondEngine, const ToolJob::Result& result);
    // The status line from the end of the conversion on, and the caption with it.
    void Stage(const QString& text);

    cAudioConverter* cAudioConverter1 = nullptr;
    cAudioDataBurner* cAudioDataBurner1 = nullptr;
    cBurner* cBurner1 = nullptr;
    FileCopyJob* m_copy = nullptr;
    // The job this window shows, and its parts: the conversion and its rows, the copy, the burn
    // on each engine.
    DataCdJob* m_dataCd = nullptr;
    ToolJob* m_job = nullptr;
    BatchJobLoop* m_loop = nullptr;
    DataBurnerJob* m_burnV1 = nullptr;
    BurnerJob* m_burnV2 = nullptr;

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
