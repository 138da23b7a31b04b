#pragma once
// The batch tools of this folder as the application registers them.

#include "tooldialogs/ToolDescriptor.h"

extern const ToolDescriptor kACMConverterTool;
extern const ToolDescriptor kJoinerTool;
extern const ToolDescriptor kSplitterTool;
extern const ToolDescriptor kCDRipperTool;
