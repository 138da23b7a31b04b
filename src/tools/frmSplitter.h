#pragma once
// The splitter's window: plans the parts of one source file and shows its job, which converts
// each part, as a range of the source, to its own file of the target format, part after part.

#include "jobs/SplitterJob.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/frmToolDialog.h"

#include "tools/SplitParts.h"

class QLineEdit;
class QRadioButton;

class frmSplitter : public frmToolDialog {
    Q_OBJECT
public:
    frmSplitter(const Shape& shape, QWidget* owner);
    ~frmSplitter() override;

    // The file to split, which the launch hands over.
    void SetFileToSplit(const QString& path) { g_sFileToSplit = path; }
    QString FileToSplit() const { return g_sFileToSplit; }
    // The box of the chosen mode enabled, the other's disabled.
    void UpdateSplitModeInputs();

    void DoEndEvents();
    void SetDestination();

    bool ItemFailed() const { return m_job->ItemFailed(); }

protected:
    void cmdConvert_Click() override;
    void cmdAbort_Click() override;
    void ReleaseComponents() override;

private:
    void ShowPartStart();
    void cAudioConverter1_Progress(int32_t percent);
    void ShowPartEnd(const ToolJob::Result& result);
    void ShowJobEnd(BatchJobLoop::End end);
    QString SourceName() const;
    void BuildSplitModes();

    QRadioButton* ptnSplitByParts = nullptr;
    QRadioButton* ptnSplitBySecs = nullptr;
    QLineEdit* txtSplitParts = nullptr;
    QLineEdit* txtSplitSecs = nullptr;
    QString g_sFileToSplit;
    PresenterQuestions m_questions;
    SplitterJob* m_job = nullptr;
    // The format caption of the running job: every part is named for the format it is written in.
    QString m_jobFormat;
};
