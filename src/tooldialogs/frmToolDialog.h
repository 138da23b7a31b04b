#pragma once
// The window every batch tool dialog is built on: the title strip, the counters and two progress
// bars, the "Settings", "Events" and "Log" tabs, the action, abort and exit buttons, the status
// bar and the hidden items grid. It carries the controls around the destination, the target
// format, the file-name pattern and the end-of-job switches, which every tool shares; a tool
// derives from it and adds its own controls and its job.

#include "jobs/BatchJobLoop.h"
#include "jobs/ToolJob.h"
#include "tooldialogs/EndOfJob.h"
#include "tooldialogs/ToolDescriptor.h"
#include "tooldialogs/ToolDialogServices.h"

#include <QDialog>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>

class ItemsListModel;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTimer;
class BatchToolJob;
class cGrid;
class cStatusBar;

class frmToolDialog : public QDialog, public ToolDialogLaunch {
    Q_OBJECT
public:
    // What a member of the family carries beyond the common controls, and how it differs.
    using Shape = ToolDescriptor;

    frmToolDialog(const Shape& shape, QWidget* owner);
    ~frmToolDialog() override;

    // --- what the launcher sets ---
    QDialog* dialog() override { return this; }
    void SetTitle(const QString& title) override;
    void SetCountLine(const QString& text) override;
    void SetTotalSeconds(int32_t seconds) override { g_ltmrItemSecsTotal = seconds; }
    int32_t TotalSeconds() const override { return g_ltmrItemSecsTotal; }
    void SetPanelText(const QString& key, const QString& text) override;
    void SetFolderName(const QString& name) override;
    void SetTargetFormat(const QString& format) override;
    ItemsListModel& Rows() override { return *m_rows; }
    void SetCurrentRow(int row) override;
    // Through the descriptor's set-up; a tool without one takes nothing.
    void SetUpFrom(const ToolLaunchRequest& request) override;

    // --- shared members of the tool dialogs ---
    void cTabControl1_TabClick(int tab);
    void CheckUnderFolderEna();
    // "" or the sub-folder name followed by "/".
    QString GetSubFolderPart() const;
    // The end-of-job switches as the Events tab shows them now.
    EventsWhenDone EventSwitches() const;

    // Handlers of the settings and events controls.
    void cmdSelectPath_Click();
    void lblOpenDestinationDestinationFolder_Click();
    void txtToPath_Click();
    void lblSetAsDefaultDestination_Click();
    void lblSetAsDefaultFormat_Click();
    void cboTargetFormat_Click();
    void cmdEditTargetFormat_Click();
    void lblEventsSettings_Click();
    void cboFileName_Click();
    void lblSetAsDefaultFileName_Click();
    void lblParameters_Click();

protected:
    // A tool's job: the action and abort buttons, and the estimate's tick.
    virtual void cmdConvert_Click() {}
    virtual void cmdAbort_Click() {}
    // While a job runs (the action button disabled), asks whether to abort it; true for Yes,
    // unless the job ended while the question was open: an ended job is not aborted.
    bool ConfirmAbort();
    void Timer1_Timer();
    // Makes the window and the shared controls that span it (title strip, bars, tab control and
    // its panels, status bar) wider by `pixels`, the right-hand controls moving along: for a
    // member whose own panel controls need more room than the shared width gives.
    void WidenBy(int pixels);
    // For a tool's own rows above the shared ones on the Settings panel: moves the panel's rows
    // down by `twips`.
    void MakeRoomAtTop(int twips);
    // A tool's own Settings controls, made after the shared ones but drawn above them, put
    // before them: first among the panel's controls and in the Tab key's order.
    void PutFirstInSettings(std::initializer_list<QWidget*> own);
    // Closing is refused while the action button is disabled (a job runs).
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;
    // The tool releases its component here, once the close is granted.
    virtual void ReleaseComponents() {}

    // Steps of a job the tools share, whatever their component.
    // The action and exit buttons, enabled while no job runs.
    void SetIdle(bool idle);
    // The log tab shown, as a job starts.
    void ShowLogTab();
    void Log(const QString& message);
    // A cell of the dialog's rows; empty for a row that is not there.
    QString Cell(int row, int column) const;
    // The folder the boxes name now: the destination (one typed without its closing "/" still
    // names the folder, not a prefix) and the sub folder when one is asked for; empty when the
    // destination names no folder.
    QString OutputFolder() const;
    // The ticked sub folder of the job's folder, created; a failure shows when its files cannot
    // be written.
    void CreateSubFolder();
    // A destination box that names no folder (empty, or a path relative to wherever the program
    // was started) is refused with a message (true), so that nothing is written into, created in
    // or opened from a folder the user did not choose.
    bool RefuseMissingDestination();
    // Before a job starts: takes the output folder the job writes into, creates and opens at its
    // end, once; the boxes stay free to edit while it runs. False, after the refusal's message,
    // when the destination names no folder.
    bool TakeJobFolder();
    // The folder taken by the last TakeJobFolder.
    const QString& JobFolder() const { return m_jobFolder; }
    // Asks whether to abort the running job; on Yes aborts the job's running item, or keeps it
    // from starting its next one, says so in the tray and stops the estimate. True for Yes.
    bool AbortJob(BatchToolJob& job);
    // A pass over the rows begins: the total bar for `rows` items, the buttons of a running job
    // and the estimate's tick.
    void BeginJobPass(int rows);
    // An item starts: its file's name on the label, the count line over the bars, and the log
    // line "Start to <verb>: <name>...".
    void ShowItemStart(int row, const QString& fileName, const QString& verb);
    // An item's percent on the two bars (rows count from 1).
    void ShowItemPercent(int32_t percent, int row);
    // An item finished: the log line and the label, and its seconds counted as done.
    void ShowItemDone();
    // An item failed: its error line on the log, the label and the caption.
    void ShowItemError(int32_t code, const QString& text);
    // The component reported the item aborted: the buttons back, the log line and the label.
    void ShowItemAborted();
    // An item's end as a tool of rows shows it: done, failed (the buttons back until the job
    // goes on), or aborted (and the caption says so).
    void ShowItemEnd(const ToolJob::Result& result);
    // The end of a job that ran through its `rows`: the tray, the label and the caption say
    // "Done." and how many of its `items` failed, the bars are full and no time is left.
    void ShowJobDone(int rows, int failed, int items);
    // The end of an aborted job: the label, the caption and the tray.
    void ShowJobAborted();
    // No job runs any more: the estimate stops and shows no time left.
    void EndTimeLeft();
    // The end-of-job input of the sound, the destination and the command line.
    EndOfJobInput JobEndInput() const;
    // The end-of-job actions of the ticked boxes; the turn-off only when no item failed.
    void RunEndEvents(bool itemFailed);

    const Shape& m_shape;

    QFrame* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblFilesToConvert = nullptr;
    QLabel* lblTimeLeft = nullptr;
    QProgressBar* prgTotal = nullptr;
    QLabel* lblCurrentTrack = nullptr;
    QProgressBar* prgCurrnet = nullptr;
    QTabBar* cTabControl1 = nullptr;
    QFrame* m_tabClient = nullptr;
    QFrame* TabSettings = nullptr;
    QFrame* TabEvents = nullptr;
    QFrame* TabLog = nullptr;
    QPushButton* cmdConvert = nullptr;
    QPushButton* cmdAbort = nullptr;
    QPushButton* cmdExit = nullptr;
    cStatusBar* cStatusBar1 = nullptr;
    cGrid* cGrid1 = nullptr;
    QTimer* Timer1 = nullptr;

    // Settings tab.
    QLabel* lblSetAsDefaultFormat = nullptr;
    QComboBox* cboTargetFormat = nullptr;
    QPushButton* cmdEditTargetFormat = nullptr;
    QLabel* lblSetAsDefaultDestination = nullptr;
    QLabel* lblOpenDestinationDestinationFolder = nullptr;
    QComboBox* txtToPath = nullptr;
    QPushButton* cmdSelectPath = nullptr;
    QCheckBox* chkCreateSubFolder = nullptr;
    // txtUndeForlder, or the box of a tool's own that takes the list's name in its place.
    QLineEdit* m_folderBox = nullptr;
    QLabel* lblSetAsDefaultFileName = nullptr;
    QLabel* lblParameters = nullptr;
    QComboBox* cboFileName = nullptr;
    QCheckBox* chkOverWrite = nullptr;

    // Events tab.
    QCheckBox* chkPlaySound = nullptr;
    QCheckBox* chkOpenDestFolder = nullptr;
    QCheckBox* chkTurnOffComputer = nullptr;
    QCheckBox* chkNoticeApp = nullptr;
    QLabel* lblEventsSettings = nullptr;

    // Log tab.
    QPlainTextEdit* txtLog = nullptr;

    ItemsListModel* m_rows = nullptr;

public:
    int32_t g_ltmrItemSecsTotal = 0;

protected:
    int32_t g_ltmrCurItemSecs = 0;
    int32_t g_ltmrSces = 0;
    int32_t g_ltmrItemSecs = 0;
    int32_t g_ltmrUpToItemSecs = 0;

private:
    QString m_jobFolder;

    void Form_Load();
    void BuildProgressArea();
    void BuildTabControl();
    void BuildButtons();
    void BuildGrid();
    void BuildLogPanel();
    void ApplyLook();
    void PlaceTabs();
    void LoadChoices();
    void BuildSettingsPanel();
    void BuildEventsPanel();
    void HideTabPanels();
    void LoadFileNameFormats();
    void EventsFromSettings();
    bool mayClose() const;
};

// Creates the batch tool dialogs for the main window from the registered tools.
class ToolDialogLauncher : public ToolDialogServices {
public:
    ToolDialogLauncher();
    // Each tool registers its descriptor at start-up, which also offers it in the main window's
    // menus and toolbars; a later registration of the same tool replaces the earlier one.
    void Register(const ToolDescriptor& tool);
    std::unique_ptr<ToolDialogLaunch> CreateToolDialog(BatchTool tool, QWidget* owner) override;

private:
    // A map keeps each descriptor where it is: the dialogs refer to theirs.
    std::map<BatchTool, ToolDescriptor> m_tools;
};
