/*
 * Fills a tool dialog from the marked rows of its request: count line, time and size totals,
 * folder name and the rows themselves, which SetUpMarkedRows runs in that order. Each step
 * dereferences request.rows, so it must not be null.
 */
#include "tooldialogs/ToolLaunchSetUp.h"

#include "core/SizeTime.h"
#include "itemlists/ItemsListModel.h"

QString MarkedCountLine(const ToolLaunchRequest& request, const char* suffix)
{
    return QString::number(request.rows->CountMarkedRows()) + QLatin1String(suffix);
}

void SetMarkedTotals(ToolDialogLaunch& tool, const ToolLaunchRequest& request, bool totalSeconds)
{
    // Read once, so the estimate and the shown time agree.
    const int32_t seconds = request.rows->totalSeconds(true);
    if (totalSeconds)
        tool.SetTotalSeconds(seconds);
    // The time goes to the first panel, keyed "Total Size", and the size to the other.
    tool.SetPanelText(QStringLiteral("Total Size"),
                      QStringLiteral("Total Time: ") + FormatSeconds(seconds));
    tool.SetPanelText(QStringLiteral("Total Time"),
                      QStringLiteral("Total Size: ") + request.rows->GetTotalSize(true));
}

void CopyMarkedRows(ToolDialogLaunch& tool, const ToolLaunchRequest& request)
{
    // The dialog's current row becomes whatever the copy returns.
    tool.SetCurrentRow(CopyRowsToToolGrid(*request.rows, tool.Rows(), true));
}

void SetUpMarkedRows(ToolDialogLaunch& tool, const ToolLaunchRequest& request, const char* suffix,
                     bool totalSeconds)
{
    tool.SetCountLine(MarkedCountLine(request, suffix));
    SetMarkedTotals(tool, request, totalSeconds);
    tool.SetFolderName(request.listName);
    CopyMarkedRows(tool, request);
}
