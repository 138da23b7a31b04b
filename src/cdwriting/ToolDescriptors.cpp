/*
 * Describes the two CD makers for the batch-tool launcher and fills each maker's window from a
 * launch request. The data CD maker is one window offered as two commands, MP3 and WMA; its setup
 * takes the title and the written format from whichever command launched it. The audio CD maker's
 * setup also measures the rows against an 80-minute disc. It shows the total in minutes, a bar and
 * a data-size line, and sets the warning before the rows are copied in. Both setups end by copying
 * the marked rows, after the labels and totals are set.
 */
#include "cdwriting/ToolDescriptors.h"

#include "cdwriting/frmCDBurner.h"
#include "cdwriting/frmDataBurner3.h"

#include "core/AppModes.h"
#include "itemlists/ItemsListModel.h"
#include "tooldialogs/ToolLaunchSetUp.h"

#include <cmath>

namespace {

// One maker, two commands: each sets its title and the format it writes.
const ToolOffer kDataCDMakerOffers[] = {
    {
        .tool = BatchTool::DataCDMaker,
        .key = "MP3 CD Maker",
        .caption = "MP3 CD Maker",
        .image = 72,
        .offeredBy = &g_lShowMP3CDMaker,
        .menuPlace = 50,
        .barPlace = 50,
        .barCaption = "Burn MP3",
        .barImage = 26,
        .mainTool = mtMP3CDMaker,
        .mainCaption = "Burn MP3",
        .mainImage = 72,
        .verb = "burn",
        .format = "MP3 - MPEG-1 Audio Layer 3 (*.mp3)",
    },
    {
        .tool = BatchTool::DataCDMaker,
        .key = "WMA CD Maker",
        .caption = "WMA CD Maker",
        .image = 72,
        .offeredBy = &g_lShowWMACDMaker,
        .menuPlace = 51,
        .barPlace = 51,
        .barCaption = "Burn WMA",
        .barImage = 26,
        .mainTool = mtWMACDMaker,
        .mainCaption = "Burn WMA",
        .mainImage = 72,
        .verb = "burn",
        .format = "WMA - Windows Media Audio files (*.wma)",
    },
};

void setUpDataCDMaker(ToolDialogLaunch& tool, const ToolLaunchRequest& request)
{
    // The title comes from the request, so the MP3 and WMA commands open the same window under
    // different titles.
    tool.SetTitle(request.command);
    tool.SetCountLine(MarkedCountLine(request, " items to burn."));
    // Whatever the default target format says, this maker writes its command's format.
    tool.SetTargetFormat(request.format);
    // Totals are set before the rows are copied, which is the same order the audio setup keeps.
    SetMarkedTotals(tool, request, true);
    tool.SetFolderName(request.listName);
    CopyMarkedRows(tool, request);
}

// A single command: unlike the data maker, this offer carries no format, because the disc is
// written as audio.
const ToolOffer kAudioCDMakerOffers[] = {{
    .tool = BatchTool::AudioCDMaker,
    .key = "Audio CD Maker",
    .caption = "Audio CD Maker",
    .image = 73,
    .offeredBy = &g_lShowAudioCDMaker,
    .menuPlace = 40,
    .barPlace = 41,
    .barCaption = "Burn",
    .barImage = 27,
    .mainTool = mtAudioCDMaker,
    .mainCaption = "Burn",
    .mainImage = 73,
    .verb = "burn",
}};

// Takes the burner window itself rather than the general launch, so it can call the window's own
// SetMinutesBar and SetDataSizeText.
void setUpAudioCDMaker(frmCDBurner& tool, const ToolLaunchRequest& request)
{
    // The count line, the panel, the bar and the data-size line all show the same rounded minutes.
    // For example, 4770 seconds is 79.5 and shows as 80, while 4830 seconds is 80.5 and also shows
    // as 80.
    const int32_t seconds = request.rows->totalSeconds(true);
    // Whole minutes, a half going to the even neighbour.
    const int minutes = int(std::nearbyint(seconds / 60.0));
    const QString marked = QString::number(request.rows->CountMarkedRows());
    const QString m = QString::number(minutes);
    tool.SetCountLine(marked + QStringLiteral(" items to burn (") + m +
                      QStringLiteral(" minutes)."));
    tool.SetPanelText(QStringLiteral("Total Size"), m + QStringLiteral(" Min / 80 Min."));
    // Too much music does not stop the launch: the dialog opens with the warning.
    const bool tooBig = seconds / 60.0 > 80;
    // The bar runs to 83, so 81 minutes still moves the bar (red), while 90 minutes stays at full.
    tool.SetMinutesBar(83, minutes, tooBig);
    if (tooBig)
        tool.SetDataSizeText(
            QStringLiteral("Data is to big (more then 80 min). Please remove some tracks."), true);
    else
        tool.SetDataSizeText(QStringLiteral("Data Size: ") + marked + QStringLiteral(" files, ") +
                                 m + QStringLiteral(" Min / 80 Min."),
                             false);
    // The CD's name, as the data CD maker's: the image drive names its pair after it.
    tool.SetFolderName(request.listName);
    CopyMarkedRows(tool, request);
}

} // namespace

// The MP3 and the WMA CD maker: the launch sets the title and the format.
const ToolDescriptor kDataCDMakerTool = {
    .tool = BatchTool::DataCDMaker,
    .windowName = "frmDataBurner3",
    .title = "Audio Data Burner",
    .subFolder = false,
    .icon = "cd_music",
    .firstTab = "Options        ",
    .firstTabImage = 72,
    .action = "Burn",
    .widthTwips = 8175,
    .heightTwips = 8625,
    .timeLeft = true,
    .patternAtLoad = 0,
    .noticeCaption = "Execute external program ",
    .create = createToolDialog<frmDataBurner3>,
    .setUp = setUpDataCDMaker,
    .offers = kDataCDMakerOffers,
};

// Adapted through setUpAs, so setUpAudioCDMaker receives the window as a frmCDBurner.
const ToolDescriptor kAudioCDMakerTool = {
    .tool = BatchTool::AudioCDMaker,
    .windowName = "frmCDBurner",
    .title = "Audio CD Burner",
    .subFolder = false,
    .icon = "cd_music",
    .firstTab = "Burner Options   ",
    .firstTabImage = 73,
    .action = "Burn",
    .widthTwips = 8175,
    .heightTwips = 7320,
    .noticeCaption = "Execute external program ",
    .create = createToolDialog<frmCDBurner>,
    .setUp = setUpAs<frmCDBurner, setUpAudioCDMaker>,
    .offers = kAudioCDMakerOffers,
};
