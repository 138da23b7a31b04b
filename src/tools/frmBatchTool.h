#pragma once
// What the splitter and the joiner share around their jobs: the log, the tray balloon, the
// overwrite and abort questions, the end-of-job actions and the tags of a row.

#include "tooldialogs/frmToolDialog.h"

class frmBatchTool : public frmToolDialog {
    Q_OBJECT
public:
    using frmToolDialog::frmToolDialog;

    // Tag text with "[DATE]", "[TIME]", "[TRACK_NUM]" (the grid's selected row), "[PROG_NAME]",
    // "[PROG_VERSION]" and "[YEAR]" filled.
    QString CreateID3TagsString(const QString& text) const;

protected:
    // The answers of the overwrite question.
    enum class Overwrite { Yes, No, Cancel };

    void Log(const QString& message);
    // A new job's lines follow the previous job's after an empty line.
    void BeginJobLog();
    void Balloon(const QString& text);
    // The destination text, ending in "/", followed by the sub-folder part.
    QString OutputFolder() const;
    // The ticked sub-folder, created; a failure shows when its files cannot be written.
    void CreateSubFolder();
    // Logs "File already exists." and asks whether to overwrite `path`; logs "Overwrite it..." on
    // Yes.
    Overwrite AskOverwrite(const QString& path);
    // The end-of-job actions of the ticked boxes; the turn-off only when no item failed.
    void RunEndEvents(bool itemFailed);
    // The action and exit buttons, enabled while no job runs.
    void SetIdle(bool idle);
};
