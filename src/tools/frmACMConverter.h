#pragma once
// The ACM converter: converts the dialog's rows one by one to WAV files coded with the ACM format
// tag and format chosen in its lists, which the conversion component fills, either with every
// tag or with those recommended for one source file.

#include "jobs/BatchJobLoop.h"
#include "tooldialogs/frmToolDialog.h"

#include <QStringList>

class cAudioConverter;
class QComboBox;
class ToolJob;

class frmACMConverter : public frmToolDialog {
    Q_OBJECT
public:
    frmACMConverter(const Shape& shape, QWidget* owner);
    ~frmACMConverter() override;

    // The job's members every batch tool has.
    void ConvertTracks();
    void DoEndEvents();
    BatchJobLoop::TaskResult ConvertTask(int lRow);
    void SetDestination();
    QString MakeDestFileName(int lRow) const;

    // The codec source list and its text, which the launch hands over.
    void SetCodecSources(const QStringList& entries, const QString& text);
    // The codec choice: a codec source or a tag chosen.
    void cboBestAccordItem_Click();
    void cboTags_Click();

    // This dialog has no target format list.
    void SetTargetFormat(const QString&) override {}

    bool ItemFailed() const { return m_loop.ItemFailedFlag(); }
    int CurrentRow() const { return m_loop.CurrentRow(); }

protected:
    void cmdConvert_Click() override;
    void cmdAbort_Click() override;
    void ReleaseComponents() override;

private:
    void BuildCodecLists();
    void cAudioConverter1_Progress(int32_t percent);
    void cAudioConverter1_Done();
    void cAudioConverter1_Error(int32_t code, const QString& text);
    void cAudioConverter1_Aborted();

    QComboBox* cboBestAccordItem = nullptr;
    QComboBox* cboTags = nullptr;
    QComboBox* cboFormats = nullptr;
    cAudioConverter* cAudioConverter1 = nullptr;
    ToolJob* m_job = nullptr;
    BatchJobLoop m_loop;
    // The pattern of the running job, fixed at its start so that every output of one job is
    // named alike.
    QString m_jobPattern;
};
