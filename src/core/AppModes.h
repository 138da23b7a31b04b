#pragma once
// The program's identity, appearance values and feature switches: fixed here, set once at
// start-up by InitAppModes, read everywhere.

#include <QString>

#include <cstdint>

extern QString g_sProductName;
extern QString g_sVersion;
extern QString g_sFullVersion;
extern QString g_sCompanyName;
extern QString g_sProductDescription;
extern QString g_sHomePage;
extern QString g_sSiteRoot;
extern QString g_sSupportPage;

extern QString g_sBackColor;
extern QString g_sBackPicture;
extern QString g_sToolbarPicture;
extern QString g_sTitlePicture;

// Feature switches: 1 offers the tool, anything else hides it (readers test for 1).
extern int32_t g_lShowAudioConverter;
extern int32_t g_lShowACMConverter;
extern int32_t g_lShowAudioJoiner;
extern int32_t g_lShowAudioSplitter;
extern int32_t g_lShowAudioAnalyser;
extern int32_t g_lShowAudioRecorder;
extern int32_t g_lShowAudioCDMaker;
extern int32_t g_lShowAudioCDRipper;
extern int32_t g_lShowMP3CDMaker;
extern int32_t g_lShowWMACDMaker;
extern int32_t g_lShowMP3TagsEditor;
extern int32_t g_lShowTextToSpeech;
extern int32_t g_lShowItemsLists;
extern int32_t g_lShowListsTree;

enum MainTool : int32_t {
    mtAudioConverter,
    mtAudioJoiner,
    mtAudioSplitter,
    mtAudioAnalyser,
    mtAudioRecorder,
    mtAudioCDMaker,
    mtAudioCDRipper,
    mtACMConverter,
    mtMP3CDMaker,
    mtWMACDMaker,
    mtTextToSpeech,
};
extern MainTool g_eMainTool;

void InitAppModes();

// "Korvane 3.1": the caption of the splash window and of every message box naming no title.
QString AppTitle();

// The registry key of the product's settings: "SOFTWARE\Velmora\Korvane".
QString ProductKeyRoot();

// True only while the main window's unload runs: the Options and target format dialogs then
// close for real instead of hiding.
extern bool g_bExiting;
