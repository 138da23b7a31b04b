#pragma once
// The audio CD maker: burns the dialog's rows, unconverted, as an audio CD through its job over
// the audio burner component, on a real drive or the image drive, with the drive and speed lists,
// the disc information of the chosen drive, the tray buttons and the end-of-job actions.

#include "jobs/ToolJob.h"
#include "tooldialogs/frmToolDialog.h"

class AudioCdJob;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

class frmCDBurner : public frmToolDialog {
    Q_OBJECT
public:
    frmCDBurner(const Shape& shape, QWidget* owner);
    ~frmCDBurner() override;

    // The launcher hands the list's name: the image drive names its pair after it.
    void SetFolderName(const QString& name) override { m_cdName = name; }
    // The minutes bar against its maximum, red for too much music, and the line under it.
    void SetMinutesBar(int maximum, int value, bool tooBig);
    void SetDataSizeText(const QString& text, bool bold);
    void DoEndEvents();
    bool ItemFailed() const { return m_bItemFailed; }

    // The number before " Min" for a capacity the component reports.
    static int16_t CapacityMinutes(int32_t capacity);
    // "7056 KB/s (40x)".
    static QString SpeedText(int32_t speed);

protected:
    void cmdConvert_Click() override;
    void cmdAbort_Click() override;
    void ReleaseComponents() override;

private:
    void BuildBurnerOptions();
    void FillDrives();
    void FillSpeeds();
    void cboDrv_Click();
    void cmdOpenCD_Click();
    void cmdClose_Click();
    // The folder showing the selected drive's files, or empty after saying why there is none.
    QString DriveRoot(bool endOfJob);
    QString DriveLetter() const;
    void Log(const QString& message);
    void Stage(const QString& text);

    void ConnectJob();
    void TrackReached(int32_t track);
    void BurnEnded(const ToolJob::Result& result);

    // The job answers the drive and disc questions, and burns.
    AudioCdJob* m_job = nullptr;
    QComboBox* cboDrv = nullptr;
    QComboBox* cboSpeed = nullptr;
    QPushButton* cmdOpenCD = nullptr;
    QPushButton* cmdClose = nullptr;
    QProgressBar* prgSize = nullptr;
    QLabel* lblDataSize = nullptr;
    QLabel* lblDiskSize = nullptr;
    QLabel* lblDiskCapacity = nullptr;
    QLabel* lblState = nullptr;
    QLabel* lblBrowse = nullptr;
    QCheckBox* chkOpenCDdrive = nullptr;
    bool m_bItemFailed = false;
    QString m_cdName;
    int32_t m_lastTrack = 0;
};
