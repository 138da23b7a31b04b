#pragma once
// The batch converter's window: a view over its job, which converts the dialog's rows one by one
// to the chosen target format. It shows the two bars, the log, the overwrite question, abort,
// and the "Done." and "Aborted." ends.

#include "jobs/BatchJobLoop.h"
#include "jobs/ConverterJob.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/frmToolDialog.h"

#include <cstdint>
#include <utility>

class QTimer;

class frmConverter : public frmToolDialog {
    Q_OBJECT
public:
    frmConverter(const Shape& shape, QWidget* owner);
    ~frmConverter() override;

    void DoEndEvents();
    QString CreateID3TagsString(const QString& text) const;
    void SetDestination();
    QString MakeDestFileName(int lRow) const;

    bool ItemFailed() const { return m_job->ItemFailed(); }
    int CurrentRow() const { return m_job->CurrentRow(); }

protected:
    void cmdConvert_Click() override;
    void cmdAbort_Click() override;
    void ReleaseComponents() override;

private:
    void ShowRowStart(int row);
    void cAudioConverter1_Progress(int32_t percent);
    void ShowProgress();
    void ShowRowEnd(const ToolJob::Result& result);
    void ShowJobEnd(BatchJobLoop::End end);
    TagTokenContext TagContext() const;
    TagTokenContext TagContext(int row) const;

    PresenterQuestions m_questions;
    ConverterJob* m_job = nullptr;
    BusyPointer m_busy;
    // A percent heard but not drawn yet: the bars and title follow at most once per frame of the
    // screen, since a progress bar repaints at once on every new value.
    int32_t m_pendingPercent = 0;
    QTimer* m_progressFrame = nullptr;
    // The pattern and format of the running job, fixed at its start so that every output of one
    // job is named for the format it is written in.
    QString m_jobPattern;
    QString m_jobFormat;
};
