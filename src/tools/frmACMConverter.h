#pragma once
// The ACM converter's window: a view over its job, which converts the dialog's rows one by one to
// WAV files coded with the ACM format tag and format chosen in its lists; the job fills the
// lists, either with every tag or with those recommended for one source file.

#include "jobs/BatchJobLoop.h"
#include "jobs/ConverterJob.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/frmToolDialog.h"

#include <QStringList>

class QComboBox;

class frmACMConverter : public frmToolDialog {
    Q_OBJECT
public:
    frmACMConverter(const Shape& shape, QWidget* owner);
    ~frmACMConverter() override;

    void DoEndEvents();
    void SetDestination();
    QString MakeDestFileName(int lRow) const;

    // The codec source list and its text, which the launch hands over.
    void SetCodecSources(const QStringList& entries, const QString& text);
    // The codec choice: a codec source or a tag chosen.
    void cboBestAccordItem_Click();
    void cboTags_Click();

    // This dialog has no target format list.
    void SetTargetFormat(const QString&) override {}

    bool ItemFailed() const { return m_job->ItemFailed(); }
    int CurrentRow() const { return m_job->CurrentRow(); }

protected:
    void cmdConvert_Click() override;
    void cmdAbort_Click() override;
    void ReleaseComponents() override;

private:
    void BuildCodecLists();
    void ShowRowStart(int row);
    void cAudioConverter1_Progress(int32_t percent);
    void ShowRowEnd(const ToolJob::Result& result);
    void ShowJobEnd(BatchJobLoop::End end);

    QComboBox* cboBestAccordItem = nullptr;
    QComboBox* cboTags = nullptr;
    QComboBox* cboFormats = nullptr;
    PresenterQuestions m_questions;
    ConverterJob* m_job = nullptr;
    // The pattern of the running job, fixed at its start so that every output of one job is
    // named alike.
    QString m_jobPattern;
};
