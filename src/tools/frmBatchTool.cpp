/*
 * Thin wrappers that route the splitter's and joiner's shared job steps to the common helpers,
 * handing over this window, its log and its grid.
 */
#include "tools/frmBatchTool.h"

#include "components/cGrid.h"
#include "core/FileFunctions.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolJobSteps.h"

#include <QPlainTextEdit>
#include <QPushButton>

QString frmBatchTool::CreateID3TagsString(const QString& text) const
{
    TagTokenContext context;
    context.trackNumber = cGrid1->SelectedRow();
    return ::CreateID3TagsString(text, context);
}

void frmBatchTool::BeginJobLog()
{
    SeparateJobLog(txtLog);
}

void frmBatchTool::Balloon(const QString& text)
{
    ShowJobBalloon(text);
}

frmBatchTool::Overwrite frmBatchTool::AskOverwrite(const QString& path)
{
    // Skip keeps the file and goes on; Stop, or any other answer, gives Cancel.
    switch (::AskOverwrite(path, this, [this](const QString& line) { Log(line); })) {
    case OverwriteAnswer::Overwrite:
        return Overwrite::Yes;
    case OverwriteAnswer::Skip:
        return Overwrite::No;
    case OverwriteAnswer::Stop:
        break;
    }
    return Overwrite::Cancel;
}
