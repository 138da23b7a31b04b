#pragma once
// The splitter: cuts one source file into consecutive parts of equal length and converts each
// part, as a range of the source, to its own file of the target format, part after part, driven
// by the conversion component's events.

#include "jobs/ToolJob.h"
#include "tooldialogs/frmToolDialog.h"

#include "tools/SplitParts.h"

#include <memory>
#include <vector>

class cAudioConverter;
class QLineEdit;
class QRadioButton;

// What the splitter asks of the conversion component beyond format and tags: the source's length,
// and one range of the source written to one file per Start.
class SplitterEngine : public ToolJob {
    Q_OBJECT
public:
    using ToolJob::ToolJob;
    // Milliseconds; 0 when the file cannot be measured.
    virtual int32_t SourceLength(const QString& path) = 0;
    // The range (whole seconds) and the output of the next Start.
    virtual void SetPart(const QString& input, int32_t start, int32_t length,
                         const QString& output) = 0;
};

class frmSplitter : public frmToolDialog {
    Q_OBJECT
public:
    // Without an engine the splitter converts through its own conversion component.
    frmSplitter(const Shape& shape, QWidget* owner, std::unique_ptr<SplitterEngine> engine = {});
    ~frmSplitter() override;

    // The file to split, which the launch hands over.
    void SetFileToSplit(const QString& path) { g_sFileToSplit = path; }
    QString FileToSplit() const { return g_sFileToSplit; }
    // The box of the chosen mode enabled, the other's disabled.
    void UpdateSplitModeInputs();

    void ConvertTracks();
    // 0 started, 1 the user answered No to overwriting, 2 Cancel.
    int32_t ConvertTask();
    void DoEndEvents();
    void SetID3Tags(int lRow);
    void SetDestination();

    int32_t PartIndex() const { return m_lPartIndex; }
    int32_t PartLength() const { return m_lPartLength; }
    bool ItemFailed() const { return m_bItemFailed; }

protected:
    void cmdConvert_Click() override;
    void cmdAbort_Click() override;
    void ReleaseComponents() override;

private:
    void cAudioConverter1_Progress(int32_t percent);
    void cAudioConverter1_Done();
    void cAudioConverter1_Error(int32_t code, const QString& text);
    void cAudioConverter1_Aborted();
    void NextPart();
    QString SourceName() const;
    void BuildSplitModes();

    QRadioButton* ptnSplitByParts = nullptr;
    QRadioButton* ptnSplitBySecs = nullptr;
    QLineEdit* txtSplitParts = nullptr;
    QLineEdit* txtSplitSecs = nullptr;
    QString g_sFileToSplit;
    cAudioConverter* cAudioConverter1 = nullptr;
    std::unique_ptr<SplitterEngine> m_engine;
    // The parts of the running job, in order; the index picks the current one.
    std::vector<SplitPart> m_parts;
    int32_t m_lPartIndex = 0;
    int32_t m_lPartStart = 0;
    int32_t m_lPartLength = 0;
    int32_t m_lSourceLength = 0;
    bool m_bItemFailed = false;
    int32_t m_failedParts = 0;
    // Set by a confirmed abort, so a part being prepared is not started after it.
    bool m_abortRequested = false;
    // The format caption of the running job: every part is named for the format it is written in.
    QString m_jobFormat;
};
