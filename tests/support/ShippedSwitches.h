#pragma once
// The feature switches as the shipped program has them (the build options' defaults, see the
// README), for the tests that describe that program whatever switches the build under test was
// given.

#include "core/AppModes.h"

namespace testenv {

inline void useShippedSwitches()
{
    g_lShowAudioConverter = 1;
    g_lShowACMConverter = 0;
    g_lShowAudioJoiner = 0;
    g_lShowAudioSplitter = 0;
    g_lShowAudioAnalyser = 1;
    g_lShowAudioRecorder = 1;
    g_lShowAudioCDMaker = 1;
    g_lShowAudioCDRipper = 0;
    g_lShowMP3CDMaker = 1;
    g_lShowWMACDMaker = 0;
    g_lShowMP3TagsEditor = 1;
    g_lShowTextToSpeech = 0;
    g_lShowItemsLists = 1;
    g_lShowListsTree = 0;
}

} // namespace testenv
