#include "mainwindow/Toolbars.h"

#include "core/AppModes.h"

#include <initializer_list>

namespace {

bool on(int32_t featureSwitch)
{
    return featureSwitch == 1;
}

QString text(const char* s)
{
    return QString::fromLatin1(s);
}

void addSeparator(cToolbar& bar)
{
    bar.AddButton(QString(), -1, 0, QString(), tbsSeparator);
}

// A button whose tooltip is its key.
void addKeyed(cToolbar& bar, const char* key, const char* caption, int image,
              int32_t style = tbsNormal)
{
    bar.AddButton(text(key), int16_t(image), 0, text(caption), style, text(key));
}

// The set-up that the top, lists and list toolbars share.
void setUpMenuBar(cToolbar& bar, const cToolbar::ImageSource& images)
{
    bar.SetupValueA(2);
    bar.SetupValueB(0);
    bar.SetupFlagC(true);
    bar.SetImageList(images);
    bar.CreateToolbar(16, false, true, true);
}

} // namespace

float BuildToolsToolbar(cToolbar& tlbrRecorder, const cToolbar::ImageSource& images,
                        float hostWidthTwips)
{
    tlbrRecorder.SetupValueA(2);
    tlbrRecorder.SetImageList(images);
    tlbrRecorder.CreateToolbar(26, false, true, true);
    struct ToolButton {
        bool present;
        const char* key; // nullptr: a separator
        const char* caption;
        int image;
        float widens;
    };
    const ToolButton buttons[] = {
        {on(g_lShowAudioConverter), "Audio Converter", "Convert", 19, 1000},
        {on(g_lShowACMConverter), "ACM Converter", "Convert", 21, 1000},
        {on(g_lShowAudioJoiner) || on(g_lShowAudioSplitter), nullptr, "", -1, 1000},
        {on(g_lShowAudioJoiner), "Audio Joiner", "Join", 23, 1000},
        {on(g_lShowAudioSplitter), "Audio Splitter", "Splitter", 22, 1000},
        {on(g_lShowAudioRecorder) || on(g_lShowAudioAnalyser), nullptr, "", -1, 100},
        {on(g_lShowAudioAnalyser), "Audio Analyser", "Analyser", 20, 1000},
        {on(g_lShowAudioRecorder), "Audio Recorder", "Recorder", 24, 1000},
        {on(g_lShowAudioCDRipper) || on(g_lShowAudioCDMaker), nullptr, "", -1, 1000},
        {on(g_lShowAudioCDRipper), "Audio CD Ripper", "CD Ripper", 25, 1000},
        {on(g_lShowAudioCDMaker), "Audio CD Maker", "Burn", 27, 1000},
        {on(g_lShowMP3CDMaker) || on(g_lShowWMACDMaker), nullptr, "", -1, 100},
        {on(g_lShowMP3CDMaker), "MP3 CD Maker", "Burn MP3", 26, 1000},
        {on(g_lShowWMACDMaker), "WMA CD Maker", "Burn WMA", 26, 1000},
        {on(g_lShowTextToSpeech), "Text To Speech", "TTS", 28, 1000},
    };
    for (const ToolButton& b : buttons) {
        if (!b.present)
            continue;
        if (b.key)
            addKeyed(tlbrRecorder, b.key, b.caption, b.image);
        else
            addSeparator(tlbrRecorder);
        hostWidthTwips += b.widens;
    }
    return hostWidthTwips;
}

void BuildTopToolbar(cToolbar& tlbrTop, const cToolbar::ImageSource& images)
{
    setUpMenuBar(tlbrTop, images);
    if (on(g_lShowItemsLists)) {
        tlbrTop.AddButton(text("Add Files(s) to The Items List"), 2, 0, text("  Add File(s)  "),
                          tbsNormal, text("Add"));
        addSeparator(tlbrTop);
    }
    addKeyed(tlbrTop, "Items List", "Items List", 39, tbsDropDown);
    addSeparator(tlbrTop);
    const MainToolButton main = MainToolButtonFor(g_eMainTool);
    if (main.commandKey)
        addKeyed(tlbrTop, main.commandKey, main.caption, main.iconIndex);
    addKeyed(tlbrTop, "Tools", "Tools", 19, tbsDropDown);
    addSeparator(tlbrTop);
    addKeyed(tlbrTop, "Options", "Options", 9, tbsDropDown);
    addSeparator(tlbrTop);
    tlbrTop.AddButton(text("Modes"), 45, 0, text("Mode"), tbsDropDown, text("Mode"));
    addKeyed(tlbrTop, "Help", "Help", 12, tbsDropDown);
    tlbrTop.ButtonFlag(0, true);
}

void BuildProjectsToolbar(cToolbar& tlbrProjects, const cToolbar::ImageSource& images)
{
    setUpMenuBar(tlbrProjects, images);
    addKeyed(tlbrProjects, "New Items List", "", 48);
    addKeyed(tlbrProjects, "Rename Items List", "", 49);
    addKeyed(tlbrProjects, "Remove Items List", "", 50);
    addSeparator(tlbrProjects);
    addKeyed(tlbrProjects, "Items List Properties", "", 51);
    tlbrProjects.ButtonFlag(0, true);
}

void BuildListToolbar(cToolbar& tlbrList, const cToolbar::ImageSource& images)
{
    setUpMenuBar(tlbrList, images);
    struct ListButton {
        bool present;
        const char* key; // nullptr: a separator
        const char* tooltip;
        int image;
    };
    const ListButton buttons[] = {
        {on(g_lShowItemsLists), "Add Files", "Add File(s)", 2},
        {on(g_lShowItemsLists), nullptr, "", -1},
        {true, "MarkUnmark All", "Mark/Unmark All", 74},
        {true, nullptr, "", -1},
        {true, "Move Up", "Move Item Up", 0},
        {true, "Move Down", "Move Item Down", 1},
        {true, nullptr, "", -1},
        {true, "Move To First", "Move Item To First", 80},
        {true, "Move To Last", "Move Item To Last", 81},
        {true, nullptr, "", -1},
        {true, "Rename Item", "Edit Item", 32},
        {true, nullptr, "", -1},
        {true, "Save As", "Save Item As", 5},
        {true, nullptr, "", -1},
        {true, "Remove Item", "Remove Item", 3},
        {true, "Clear the List", "Remove All", 27},
        {on(g_lShowAudioCDRipper), nullptr, "", -1},
        {on(g_lShowAudioCDRipper), "FreeDB", "Get FreeDB Information About CD", 22},
    };
    for (const ListButton& b : buttons) {
        if (!b.present)
            continue;
        if (b.key)
            tlbrList.AddButton(text(b.tooltip), int16_t(b.image), 0, QString(), tbsNormal,
                               text(b.key));
        else
            addSeparator(tlbrList);
    }
    tlbrList.SetupFlagD(true);
    tlbrList.ButtonFlag(0, true);
}

void BuildPlayButtons(cToolbar& tlbrPlayButtons, const cToolbar::ImageSource& images)
{
    tlbrPlayButtons.SetupValueA(2);
    tlbrPlayButtons.SetupValueB(0);
    tlbrPlayButtons.SetImageList(images);
    tlbrPlayButtons.CreateToolbar(24, false, false, true);
    // Its arrow opens the Player popup ("System Player").
    addKeyed(tlbrPlayButtons, "Play", "", 0, tbsDropDown);
    addKeyed(tlbrPlayButtons, "Pause", "", 1, tbsCheck);
    addKeyed(tlbrPlayButtons, "Stop", "", 2);
}
