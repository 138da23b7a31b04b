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

    // A new job's lines follow the previous job's after an empty line.
    void BeginJobLog();
    void Balloon(const QString& text);
    // Logs "File already exists." and asks whether to overwrite `path`; logs "Overwrite it..." on
    // Yes.
    Overwrite AskOverwrite(const QString& path);
};
