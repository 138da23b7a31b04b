#pragma once
// The steps a batch tool's launch set-up is made of, over the request its command hands it: the
// marked rows' count line, their totals and the rows themselves.

#include "tooldialogs/ToolDialogServices.h"

#include <QString>

// "<number of marked rows><suffix>".
QString MarkedCountLine(const ToolLaunchRequest& request, const char* suffix);
// The marked rows' time in the first panel, keyed "Total Size", and their size in the other;
// with totalSeconds also the seconds the time-left estimate starts from.
void SetMarkedTotals(ToolDialogLaunch& tool, const ToolLaunchRequest& request, bool totalSeconds);
// The marked rows, without their marks, as the dialog's rows.
void CopyMarkedRows(ToolDialogLaunch& tool, const ToolLaunchRequest& request);
// The set-up most tools share: the count line, the totals, the list's name as the sub folder and
// the marked rows.
void SetUpMarkedRows(ToolDialogLaunch& tool, const ToolLaunchRequest& request, const char* suffix,
                     bool totalSeconds);
