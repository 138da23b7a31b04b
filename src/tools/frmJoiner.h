#pragma once
// The joiner's window: a view over its job, which joins the rows of its grid, whole files or
// their ranges, in grid order into one file of the target format.

#include "jobs/JoinerJob.h"
#include "tooldialogs/frmToolDialog.h"

#include <QDateTime>

#include <functional>

class frmJoiner : public frmToolDialog {
    Q_OBJECT
public:
    frmJoiner(const Shape& shape, QWidget* owner);
    ~frmJoiner() override;

    // Hands the rows to the job and starts the join, unless its name is unusable or the
    // existing joined file is not to be replaced.
    void JoinFiles();
    void DoEndEvents();
    void SetDestination();

    // The joined file's name from the pattern: "[source_extension]", "[dest_extension]", "[time]"
    // and "[date]" filled, in this order, exact case; other text stays.
    QString ExpandJoinedFileName(const QString& pattern) const;
    bool ItemFailed() const { return m_bItemFailed; }
    // The clock of the name's "[time]" and "[date]".
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

protected:
    void cmdConvert_Click() override;
    void cmdAbort_Click() override;
    void ReleaseComponents() override;

private:
    void cAudioJoin1_Progress(int32_t index, int32_t percent);
    void ShowJobEnd(const ToolJob::Result& result);
    void ShowJobError(int32_t code, const QString& text);

    JoinerJob* m_job = nullptr;
    QLineEdit* txtJoinedFileName = nullptr;
    bool m_bItemFailed = false;
    // The file last announced by an "Add" line; kept from job to job.
    int32_t m_lLastFileIndex = 0;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
