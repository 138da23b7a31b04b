#pragma once
// The "File Copy" window of the "Save As" command: the two paths, a progress bar and a state word;
// it copies once, 100 ms after its caller enables tmrStart, and closes itself when done.

#include <QDialog>
#include <QPointer>

#include <memory>

class FileCopyClass;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

class frmFileCopy : public QDialog {
    Q_OBJECT
public:
    explicit frmFileCopy(QWidget* parent = nullptr);
    ~frmFileCopy() override;

    QString g_sSourceFile;
    QString g_sDestFile;

    QFrame* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblFrom = nullptr;
    QLabel* lblTo = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblState = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdExit = nullptr;
    QTimer* Timer1 = nullptr;   // 1000 ms: the bar follows the copy
    QTimer* tmrStart = nullptr; // 100 ms, one tick: starts the copy
    QTimer* tmrEnd = nullptr;   // 100 ms, one tick: closes the window after a copy

    void Form_Load();
    // Starts the copy with the progress display and returns; the copy runs on a worker and its
    // end shows "Ready" (or reports the failure, leaving the old destination as it was) and
    // emits copyEnded.
    void FileCopyEx(const QString& sSource, const QString& sDest);
    // Whether the last copy of this window succeeded.
    bool LastCopySucceeded() const { return m_bLastCopyOk; }

    void done(int result) override;

signals:
    void copyEnded(bool succeeded);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1_Timer();
    void tmrStart_Timer();
    void tmrEnd_Timer();
    void cmdOK_Click();
    void cmdExit_Click();
    bool Copying() const;
    void CopyEnded(bool succeeded);

    std::unique_ptr<FileCopyClass> m_oCopy; // lives from the start to the end of a copy
    QThread* m_worker = nullptr;            // the copy's thread while it runs
    bool m_bLastCopyOk = false;
};

extern QPointer<frmFileCopy> g_frmFileCopy;
