#pragma once
// The CD makers as the application registers them.

#include "tooldialogs/ToolDescriptor.h"

extern const ToolDescriptor kDataCDMakerTool;
extern const ToolDescriptor kAudioCDMakerTool;
