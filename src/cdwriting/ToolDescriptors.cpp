#include "cdwriting/ToolDescriptors.h"

#include "cdwriting/frmCDBurner.h"
#include "cdwriting/frmDataBurner3.h"

// The MP3 and the WMA CD maker: the launch sets the title and the format.
const ToolDescriptor kDataCDMakerTool = {
    .tool = BatchTool::DataCDMaker,
    .windowName = "frmDataBurner3",
    .title = "Audio Data Burner",
    .folderBox = "txtCDName",
    .dataCdFormat = true,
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
};

const ToolDescriptor kAudioCDMakerTool = {
    .tool = BatchTool::AudioCDMaker,
    .windowName = "frmCDBurner",
    .title = "Audio CD Burner",
    .folderBox = nullptr,
    .minutesBar = true,
    .icon = "cd_music",
    .firstTab = "Burner Options   ",
    .firstTabImage = 73,
    .action = "Burn",
    .widthTwips = 8175,
    .heightTwips = 7320,
    .noticeCaption = "Execute external program ",
    .create = createToolDialog<frmCDBurner>,
};
