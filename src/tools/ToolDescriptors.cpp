/*
 * Describes the four batch tools to the launcher. Each tool gets an offer that puts it in the main
 * window's menus, toolbar and main tool list, a set-up that fills its dialog from a launch
 * request, and a descriptor with the window's size, captions, creator and set-up. Each descriptor
 * points at its offer array, which lives in this file's anonymous namespace for the whole run. The
 * three typed set-ups are reached through setUpAs with their dialog class, while the joiner's
 * set-up takes the launch interface directly.
 */
#include "tools/ToolDescriptors.h"

#include "tools/frmACMConverter.h"
#include "tools/frmCDRipper.h"
#include "tools/frmJoiner.h"
#include "tools/frmSplitter.h"

#include "core/AppModes.h"
#include "core/SizeTime.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "tooldialogs/ToolLaunchSetUp.h"

namespace {

const ToolOffer kACMConverterOffers[] = {{
    .tool = BatchTool::ACMConverter,
    .key = "ACM Converter",
    .caption = "ACM Converter",
    .image = 61,
    .offeredBy = &g_lShowACMConverter,
    .menuPlace = 11,
    .barPlace = 11,
    .barCaption = "Convert",
    .barImage = 21,
    .mainTool = mtACMConverter,
    .mainCaption = "Converter",
    .mainImage = 61,
    .verb = "convert",
}};

// Beyond the shared marked-row count, totals, folder name, total seconds and rows, the converter
// gets a list of codec sources. "All ACM Codecs" comes first and is followed by the list's files.
// The current row's file is preselected when that row exists; otherwise an empty string is passed.
void setUpACMConverter(frmACMConverter& tool, const ToolLaunchRequest& request)
{
    const ItemsListModel& rows = *request.rows;
    tool.SetCountLine(MarkedCountLine(request, " items to convert."));
    SetMarkedTotals(tool, request, false);
    tool.SetFolderName(request.listName);
    tool.SetTotalSeconds(rows.totalSeconds(true));
    CopyMarkedRows(tool, request);
    // Every file of the list, marked or not, duplicates kept.
    QStringList sources{QStringLiteral("All ACM Codecs")};
    // List rows count from 1 to Rows() inclusive. A list of 3 rows gives the sources "All ACM
    // Codecs" plus three files, four entries in all.
    for (int r = 1; r <= rows.Rows(); ++r)
        sources << rows.text(r, ciFile);
    tool.SetCodecSources(sources, rows.isRow(request.currentRow)
                                      ? rows.text(request.currentRow, ciFile)
                                      : QString());
}

// Of the four offers, only the joiner sets fewestMarked, and it sets it to 2.
const ToolOffer kJoinerOffers[] = {{
    .tool = BatchTool::Joiner,
    .key = "Audio Joiner",
    .caption = "Audio Joiner",
    .image = 64,
    .offeredBy = &g_lShowAudioJoiner,
    .menuPlace = 20,
    .barPlace = 20,
    .barCaption = "Join",
    .barImage = 23,
    .mainTool = mtAudioJoiner,
    .mainCaption = "Join",
    .mainImage = 64,
    .verb = "join",
    .fewestMarked = 2,
}};

// The joiner needs nothing beyond the shared marked-rows set-up, so it takes the launch interface
// itself rather than its dialog class.
void setUpJoiner(ToolDialogLaunch& tool, const ToolLaunchRequest& request)
{
    SetUpMarkedRows(tool, request, " items to join.", false);
}

const ToolOffer kSplitterOffers[] = {{
    .tool = BatchTool::Splitter,
    .key = "Audio Splitter",
    .caption = "Audio Splitter",
    .image = 63,
    .offeredBy = &g_lShowAudioSplitter,
    .menuPlace = 21,
    .barPlace = 21,
    .barCaption = "Splitter",
    .barImage = 22,
    .mainTool = mtAudioSplitter,
    .mainCaption = "Splitter",
    .mainImage = 63,
    .launch = ToolLaunchKind::CurrentRow,
    .verb = "split",
}};

void setUpSplitter(frmSplitter& tool, const ToolLaunchRequest& request)
{
    // The current row is the file to split, marked or not; without one the dialog keeps what
    // its load gave it.
    const ItemsListModel& rows = *request.rows;
    const int current = request.currentRow;
    const bool row = rows.isRow(current);
    if (row) {
        tool.SetCountLine(QStringLiteral("Split: ") + rows.text(current, ciItemName));
        tool.SetPanelText(QStringLiteral("Total Size"),
                          QStringLiteral("Total Time: ") + rows.text(current, ciTime));
        tool.SetPanelText(QStringLiteral("Total Time"),
                          QStringLiteral("Total Size: ") +
                              FormatBytes(double(rows.item(current).bytesSize())));
    }
    // The list's name is passed whether or not a current row exists; only the texts and the row
    // depend on one.
    tool.SetFolderName(request.listName);
    if (row) {
        tool.SetFileToSplit(rows.text(current, ciFile));
        // The splitter's grid gets one copy of the current row, built cell by cell from ciType up
        // to the last column. SetCurrentRow(1) then selects that copy, the dialog's only row.
        ListItem copy;
        for (int c = ciType; c < kListItemColumnCount; ++c)
            copy.setText(c, rows.text(current, c));
        tool.Rows().appendRows({copy});
        tool.SetCurrentRow(1);
    }
}

const ToolOffer kCDRipperOffers[] = {{
    .tool = BatchTool::CDRipper,
    .key = "Audio CD Ripper",
    .caption = "Audio CD Ripper",
    .image = 25,
    .offeredBy = &g_lShowAudioCDRipper,
    .menuPlace = 41,
    .barPlace = 40,
    .barCaption = "CD Ripper",
    .barImage = 25,
    .mainTool = mtAudioCDRipper,
    .mainCaption = "CD Ripper",
    .mainImage = 25,
    .launch = ToolLaunchKind::CDTracks,
    .verb = "rip",
}};

// The count line reuses the converter's " items to convert." text. SetMarkedTotals gets true here,
// where the converter passes false.
void setUpCDRipper(frmCDRipper& tool, const ToolLaunchRequest& request)
{
    tool.SetCountLine(MarkedCountLine(request, " items to convert."));
    SetMarkedTotals(tool, request, true);
    tool.SetFolderName(request.listName);
    // Every track with its mark: the ripper rips the marked ones.
    tool.SetCurrentRow(CopyRowsToToolGrid(*request.rows, tool.Rows(), false));
    // The disc is the one in the node's drive, not the first drive the window lists.
    tool.SelectDrive(request.drive);
}

} // namespace

// timeLeft and patternAtLoad are set only for the converter and the ripper. The joiner alone gives
// its own play-sound and notice captions.
const ToolDescriptor kACMConverterTool = {
    .tool = BatchTool::ACMConverter,
    .windowName = "frmACMConverter",
    .title = "ACM Converter",
    .icon = "replace2",
    .firstTab = "ACM Converter        ",
    .firstTabImage = 61,
    .action = "Convert",
    .widthTwips = 8520,
    .heightTwips = 8295,
    .timeLeft = true,
    .patternAtLoad = 1,
    .create = createToolDialog<frmACMConverter>,
    .setUp = setUpAs<frmACMConverter, setUpACMConverter>,
    .offers = kACMConverterOffers,
};

const ToolDescriptor kJoinerTool = {
    .tool = BatchTool::Joiner,
    .windowName = "frmJoiner",
    .title = "Audio Joiner",
    .icon = "colors",
    .firstTab = "Joiner Options        ",
    .firstTabImage = 64,
    .action = "Join",
    .widthTwips = 8340,
    .heightTwips = 7890,
    .playCaption = "Play sound",
    .noticeCaption = "Notice application ",
    .create = createToolDialog<frmJoiner>,
    .setUp = setUpJoiner,
    .offers = kJoinerOffers,
};

const ToolDescriptor kSplitterTool = {
    .tool = BatchTool::Splitter,
    .windowName = "frmSplitter",
    .title = "Audio Splitter",
    .icon = "cut",
    .firstTab = "Settings        ",
    .firstTabImage = 9,
    .action = "Split",
    .widthTwips = 8685,
    .heightTwips = 7935,
    .create = createToolDialog<frmSplitter>,
    .setUp = setUpAs<frmSplitter, setUpSplitter>,
    .offers = kSplitterOffers,
};

const ToolDescriptor kCDRipperTool = {
    .tool = BatchTool::CDRipper,
    .windowName = "frmCDRipper",
    .title = "Audio CD Ripper",
    .icon = "cd_music",
    .firstTab = "Ripper Options    ",
    .firstTabImage = 25,
    .action = "Rip",
    .widthTwips = 8070,
    .heightTwips = 8010,
    .timeLeft = true,
    .patternAtLoad = 1,
    .create = createToolDialog<frmCDRipper>,
    .setUp = setUpAs<frmCDRipper, setUpCDRipper>,
    .offers = kCDRipperOffers,
};
