#pragma once
// The MP3/WMA data CD maker: converts (or copies) every row into its own work folder, asks
// whether to burn, and burns the work folder's files with one of the two burning engines, on a
// real drive or on the image drive. Its end-of-job actions come after the burn.

#include "jobs/BatchJobLoop.h"
#include "jobs/ToolJob.h"
#include "tooldialogs/frmToolDialog.h"

#include <QSet>
#include <QStringList>

#include <cstdint>

class FileCopyJob;
class cAudioConverter;
class cAudioDataBurner;
class cBurner;
class BurnToolJob;
class DataCdJob;
class BurnerJob;
class DataBurnerJob;

class frmDataBurner3 : public frmToolDialog {
    Q_OBJECT
public:
    frmDataBurner3(const Shape& shape, QWidget* owner);
    ~frmDataBurner3() override;

    void ConvertTracks();
    BatchJobLoop::TaskResult ConvertTask(int lRow);
    void DoEndEvents();
    void SetID3Tags(int lRow);
    QString MakeDestFileName(int lRow) const;
    // "<data folder>/datacdtmp/".
    static QString GetBurnTempFolder();
    // Deletes the plain files of the work folder; files that cannot go stay.
    static void EraseTempFiles();

    bool ItemFailed() const { return m_failedItems > 0; }
    // The job this window is a view over.
    DataCdJob& Job() { return *m_dataCd; }

protected:
    void cmdConvert_Click() override;
    void cmdAbort_Click() override;
    void ReleaseComponents() override;

private:
    enum class CopyEnd { Running, Done, Aborted };
    void BuildBurnerControls();
    void UpdateFormatControlsEnabled();
    void cmbEngine_Click();
    void cboDrv_Click();
    void FillDrivesV1();
    void FillDrivesV2();
    void FillSpeeds();
    void SetBurnControlsEnabled(bool enabled);
    CopyEnd CopyTracks();
    void CopyFinished(int32_t end, int32_t code, const QString& text);
    void EndOfConversion();
    QString JobFileName(int row);
    bool FitsBeforeConverting();
    bool FitsAfterConverting();
    void DoesNotFit(const QString& text);
    void EraseJobFiles();
    int WrittenItems() const;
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
    void Stage(const QString& text);
    QString RowFile(int row) const;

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
    bool m_bAbort = false;
    // The names this job gave each row, so the burn adds exactly the files it wrote.
    QStringList m_rowNames;
    // The disc names this job has given out (as a disc compares them), so no two rows share one.
    QSet<QString> m_takenNames;
    int m_copyRow = 0;     // the row the copy loop is at, from 1
    QString m_copyName;    // the name the running copy writes
    int m_failedItems = 0; // rows that were meant to be written and were not
    QString m_jobPattern;
    QString m_jobFormat;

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
