/*
 * Defines the audio converter's descriptor and its one main-window offer, which
 * ToolDialogLauncher::Register stores and publishes. The offer keeps the default MarkedRows launch
 * and fewestMarked of 1, so its command hands the tool the marked rows, and setUpConverter fills
 * the dialog from them.
 */
#include "tooldialogs/ToolDescriptors.h"

#include "tooldialogs/frmConverter.h"

#include "core/AppModes.h"
#include "tooldialogs/ToolLaunchSetUp.h"

namespace {
const ToolOffer kConverterOffers[] = {{
    .tool = BatchTool::AudioConverter,
    .key = "Audio Converter",
    .caption = "Audio Converter",
    .image = 60,
    .offeredBy = &g_lShowAudioConverter,
    .menuPlace = 10,
    .barPlace = 10,
    .barCaption = "Convert",
    .barImage = 19,
    .mainTool = mtAudioConverter,
    .mainCaption = "Convert",
    .mainImage = 7,
    .verb = "convert",
}};

void setUpConverter(ToolDialogLaunch& tool, const ToolLaunchRequest& request)
{
    // The count line reads, for three marked rows, "3 items to convert."; true also seeds the
    // time-left estimate that the descriptor's timeLeft turns on.
    SetUpMarkedRows(tool, request, " items to convert.", true);
}
} // namespace

const ToolDescriptor kAudioConverterTool = {
    .tool = BatchTool::AudioConverter,
    .windowName = "frmConverter",
    .title = "Audio Converter",
    .icon = "replace2",
    .firstTab = "Converter        ",
    .firstTabImage = 7,
    .action = "Convert",
    .widthTwips = 8175,
    .heightTwips = 7515,
    .timeLeft = true,
    .patternAtLoad = 1,
    .noticeCaption = "Execute external program ",
    .create = createToolDialog<frmConverter>,
    .setUp = setUpConverter,
    .offers = kConverterOffers,
};
