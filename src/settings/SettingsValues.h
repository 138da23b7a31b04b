#pragma once
// Program-wide values of the settings. The Options dialog's GetOptions writes the general, events,
// view and default-tag values; the target format dialog's GetOptions writes the format values.
// Everyone else reads them (the few other writers are named at each value).

#include <QString>

#include <cstdint>

// --- section "General" ---
extern int32_t g_lAudioDevice;  // cboDevices: always -1, nothing fills that list
extern QString g_sTargetFormat; // cboTargetFormat caption (also the tools' "Set as default")
extern QString g_sListsFolder;  // txtToPath, ends in "/" (also the Options dialog's OK)
extern bool g_bSelectTheLastItem;
extern bool g_bAutoFreeDB;
extern QString g_sFileNameFormat; // cboFileName caption (also the tools' "Set as default")
extern bool g_bSaveLogWhenExit;
extern bool g_bDisplayMSGWhenExit; // also cleared by the main window's unload timer
extern bool g_bDisplayMSGWhenErase;
extern bool g_bGoToNextItem;
extern bool g_bDisplayPlayer;
extern bool g_bClearOnExit;
extern bool g_bDisplayAudioGraph;
extern bool g_bMenuXPStyle;
extern bool g_bDisplayGridHotTrack;
extern bool g_bDisplayTitle;
extern bool g_bDisplayGridLine;
extern int32_t g_lAppColor;  // picColor, 0x00BBGGRR
extern int32_t g_lTextColor; // picTextColor, 0x00BBGGRR
extern bool g_bDisplayLiveUpdateWindow;
extern bool g_bAutoUpdate;

// --- section "Events" ---
extern bool g_bOpenDestFolder;
extern bool g_bTurnOffComputer;
extern bool g_bPlaySound;
extern QString g_sPlayAtEnd; // full path of the end-of-job sound
extern bool g_bNoticeApp;
extern QString g_sAppNotice; // command line with its tokens unexpanded

// --- section "ID3 Tags" ---
extern bool g_bCopyID3FromSource;
extern QString g_sTagArtist;
extern QString g_sTagSong;
extern QString g_sTagAlbum;
extern QString g_sTagTrack;
extern QString g_sTagGenre;
extern QString g_sTagYear;
extern QString g_sTagComment;

// --- sections "Formats\WAV" ... "Formats\APE" ---
// Booleans here are 16-bit, -1 or 0: the format records take them as they are.
extern int32_t g_lWavSampleRate;
extern int32_t g_lWavBitsPerSample;
extern int32_t g_lWavChannelsIndex;
extern QString g_sAcmFormatTag;
extern QString g_sAcmFormatName;
extern int32_t g_lMp3Bitrate;
extern int32_t g_lMp3Quality;
extern int32_t g_lMp3SampleRate;
extern int32_t g_lMp3ModeIndex;
extern int16_t g_bMp3ErrorProtection;
extern int16_t g_bMp3Original;
extern int16_t g_bMp3Copyright;
extern int16_t g_bMp3StrictIso;
extern int32_t g_lMp3VbrQuality;
extern int32_t g_lMp3VbrMinBitrateIndex;
extern int32_t g_lMp3VbrMaxBitrateIndex;
extern int16_t g_bMp3VbrTag;
extern int16_t g_bMp3VbrForceMinBitrate;
extern int16_t g_bMp3Abr;
extern int32_t g_lMp3AbrBitrate;
extern int32_t g_lWmaCodecIndex;
extern int32_t g_lWmaFormatIndex;
extern int16_t g_bOggQualityOption; // nothing reads it
extern int32_t g_lOggQuality;
extern int16_t g_bOggBitrateOption;
extern int32_t g_lOggNominalBitrate;
extern int32_t g_lApeLevel;
