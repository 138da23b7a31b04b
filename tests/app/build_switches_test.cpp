// The program under test offers what its build's switches say: the defaults in test_app, every
// tool in test_app_all, whose copy of the switches' file replaces the library's at link time.

#include "core/AppModes.h"

#include <gtest/gtest.h>

TEST(BuildSwitches, TheProgramOffersWhatItsBuildsSwitchesSay)
{
    InitAppModes();
    const struct {
        const char* name;
        int32_t offered;
        int built;
    } switches[] = {
        {"Audio Converter", g_lShowAudioConverter, KORVANE_SHOW_AUDIO_CONVERTER},
        {"ACM Converter", g_lShowACMConverter, KORVANE_SHOW_ACM_CONVERTER},
        {"Audio Joiner", g_lShowAudioJoiner, KORVANE_SHOW_AUDIO_JOINER},
        {"Audio Splitter", g_lShowAudioSplitter, KORVANE_SHOW_AUDIO_SPLITTER},
        {"Audio Analyser", g_lShowAudioAnalyser, KORVANE_SHOW_AUDIO_ANALYSER},
        {"Audio Recorder", g_lShowAudioRecorder, KORVANE_SHOW_AUDIO_RECORDER},
        {"Audio CD Maker", g_lShowAudioCDMaker, KORVANE_SHOW_AUDIO_CD_MAKER},
        {"Audio CD Ripper", g_lShowAudioCDRipper, KORVANE_SHOW_AUDIO_CD_RIPPER},
        {"MP3 CD Maker", g_lShowMP3CDMaker, KORVANE_SHOW_MP3_CD_MAKER},
        {"WMA CD Maker", g_lShowWMACDMaker, KORVANE_SHOW_WMA_CD_MAKER},
        {"MP3 Tags Editor", g_lShowMP3TagsEditor, KORVANE_SHOW_MP3_TAGS_EDITOR},
        {"Text To Speech", g_lShowTextToSpeech, KORVANE_SHOW_TEXT_TO_SPEECH},
        {"Items Lists", g_lShowItemsLists, KORVANE_SHOW_ITEMS_LISTS},
        {"lists tree", g_lShowListsTree, KORVANE_SHOW_LISTS_TREE},
    };
    for (const auto& s : switches)
        EXPECT_EQ(s.offered, s.built) << s.name;
}
