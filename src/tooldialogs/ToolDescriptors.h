#pragma once
// The batch converter as the application registers it.

#include "tooldialogs/ToolDescriptor.h"

extern const ToolDescriptor kAudioConverterTool;
