#pragma once
// The joiner: joins the rows of its grid, whole files or their ranges, in grid order into one
// file of the target format through the join component, following its events.

#include "tooldialogs/frmToolDialog.h"

#include <QDateTime>

#include <functional>

class cAudioJoin;

class frmJoiner : public frmToolDialog {
    Q_OBJECT
public:
    frmJoiner(const Shape& shape, QWidget* owner);
    ~frmJoiner() override;

    // 0 started, 1 the user answered No to overwriting, 2 Cancel.
    int32_t JoinFiles();
    void DoEndEvents();
    void SetID3Tags(int lRow);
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
    void cAudioJoin1_Done();
    void cAudioJoin1_Error(int32_t code, const QString& text);
    void cAudioJoin1_Aborted();

    cAudioJoin* cAudioJoin1 = nullptr;
    QLineEdit* txtJoinedFileName = nullptr;
    bool m_bItemFailed = false;
    // The file last announced by an "Add" line; kept from job to job.
    int32_t m_lLastFileIndex = 0;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
