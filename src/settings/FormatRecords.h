#pragma once
// The format parameter records a tool hands to its conversion component, built afresh at each
// hand-over from the program-wide format values (every field starts at 0).

#include "components/FormatSettings.h"

WavFormatSettings WavFormatFromSettings();
AcmFormatSettings AcmFormatFromSettings();
Mp3FormatSettings Mp3FormatFromSettings();
WmaFormatSettings WmaFormatFromSettings();
OggFormatSettings OggFormatFromSettings();
ApeFormatSettings ApeFormatFromSettings();
