#include "tools/ToolDescriptors.h"

#include "tools/frmACMConverter.h"
#include "tools/frmCDRipper.h"
#include "tools/frmJoiner.h"
#include "tools/frmSplitter.h"

const ToolDescriptor kACMConverterTool = {
    .tool = BatchTool::ACMConverter,
    .windowName = "frmACMConverter",
    .title = "ACM Converter",
    .codecSources = true,
    .icon = "replace2",
    .firstTab = "ACM Converter        ",
    .firstTabImage = 61,
    .action = "Convert",
    .widthTwips = 8520,
    .heightTwips = 8295,
    .timeLeft = true,
    .patternAtLoad = 1,
    .create = createToolDialog<frmACMConverter>,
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
};

const ToolDescriptor kSplitterTool = {
    .tool = BatchTool::Splitter,
    .windowName = "frmSplitter",
    .title = "Audio Splitter",
    .splitModes = true,
    .icon = "cut",
    .firstTab = "Settings        ",
    .firstTabImage = 9,
    .action = "Split",
    .widthTwips = 8685,
    .heightTwips = 7935,
    .create = createToolDialog<frmSplitter>,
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
};
