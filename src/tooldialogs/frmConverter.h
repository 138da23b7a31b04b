#pragma once
// The batch converter: converts the dialog's rows one by one to the chosen target format, driven
// by the conversion component's events, with the two bars, the log, the overwrite question,
// abort, and the "Done." and "Aborted." ends.

#include "jobs/BatchJobLoop.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/frmToolDialog.h"

#include <cstdint>
#include <utility>

class cAudioConverter;
class QTimer;
class ToolJob;

class frmConverter : public frmToolDialog {
    Q_OBJECT
public:
    frmConverter(const Shape& shape, QWidget* owner);
    ~frmConverter() override;

    // The job's members every batch tool has.
    void ConvertTracks();
    void DoEndEvents();
    BatchJobLoop::TaskResult ConvertTask(int lRow);
    void SetID3Tags(int lRow);
    QString CreateID3TagsString(const QString& text) const;
    void SetDestination();
    QString MakeDestFileName(int lRow) const;

    bool ItemFailed() const { return m_loop.ItemFailedFlag(); }
    int CurrentRow() const { return m_loop.CurrentRow(); }

protected:
    void cmdConvert_Click() override;
    void cmdAbort_Click() override;
    void ReleaseComponents() override;

private:
    void cAudioConverter1_Progress(int32_t percent);
    void ShowProgress();
    void cAudioConverter1_Done();
    void cAudioConverter1_Error(int32_t code, const QString& text);
    void cAudioConverter1_Aborted();
    TagTokenContext TagContext() const;
    TagTokenContext TagContext(int row) const;
    // Lets the component convert `row`, one of the next items, while the current one converts.
    void ConvertAhead(int row);

    cAudioConverter* cAudioConverter1 = nullptr;
    ToolJob* m_job = nullptr;
    BatchJobLoop m_loop;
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
