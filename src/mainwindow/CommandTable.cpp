#include "mainwindow/CommandTable.h"

#include "components/cPopupMenu.h"
#include "core/AppModes.h"

#include <QString>

#include <initializer_list>

namespace {

constexpr int kNoImage = -1;

struct Entry {
    const char* caption;
    const char* key;
    int image;
    bool built;
};

bool on(int32_t featureSwitch)
{
    return featureSwitch == 1;
}

// Adds a root and the entries of its popup that are built; returns the root's index.
int addPopup(cPopupMenu& menu, const char* caption, const char* key,
             std::initializer_list<Entry> entries)
{
    const int root = menu.AddItem(QString::fromLatin1(caption), QString(), 0, 0, kNoImage, false,
                                  true, QString::fromLatin1(key));
    for (const Entry& e : entries) {
        if (e.built)
            menu.AddItem(QString::fromLatin1(e.caption), QString(), 0, root, e.image, false, true,
                         QString::fromLatin1(e.key));
    }
    return root;
}

} // namespace

void AddMenuTree(cPopupMenu& menu)
{
    const char* sep = "-";
    const char* line = "mnuFile(4)";

    addPopup(menu, "File", "mnuFileTop",
             {{"Remove", "Remove", 4, true},
              {sep, line, kNoImage, true},
              {"Exit", "Exit", kNoImage, true}});
    addPopup(menu, "Edit", "mnuEditTop", {});

    // A group's separator comes only with a tool of the group.
    addPopup(menu, "Tools", "Tools",
             {
                 {sep, line, kNoImage, on(g_lShowAudioConverter) || on(g_lShowACMConverter)},
                 {"Audio Converter", "Audio Converter", 60, on(g_lShowAudioConverter)},
                 {"ACM Converter", "ACM Converter", 61, on(g_lShowACMConverter)},
                 {sep, line, kNoImage, on(g_lShowAudioJoiner) || on(g_lShowAudioSplitter)},
                 {"Audio Joiner", "Audio Joiner", 64, on(g_lShowAudioJoiner)},
                 {"Audio Splitter", "Audio Splitter", 63, on(g_lShowAudioSplitter)},
                 {sep, line, kNoImage, on(g_lShowAudioAnalyser) || on(g_lShowAudioRecorder)},
                 {"Audio Analyser", "Audio Analyser", 62, on(g_lShowAudioAnalyser)},
                 {"Audio Recorder", "Audio Recorder", 70, on(g_lShowAudioRecorder)},
                 {sep, line, kNoImage, on(g_lShowAudioCDMaker) || on(g_lShowAudioCDRipper)},
                 {"Audio CD Maker", "Audio CD Maker", 73, on(g_lShowAudioCDMaker)},
                 {"Audio CD Ripper", "Audio CD Ripper", 25, on(g_lShowAudioCDRipper)},
                 {sep, line, kNoImage, on(g_lShowMP3CDMaker) || on(g_lShowWMACDMaker)},
                 {"MP3 CD Maker", "MP3 CD Maker", 72, on(g_lShowMP3CDMaker)},
                 {"WMA CD Maker", "WMA CD Maker", 72, on(g_lShowWMACDMaker)},
                 {sep, line, kNoImage, true},
                 {"MP3 Tags Editor", "MP3 Tags Editor", 6, on(g_lShowMP3TagsEditor)},
                 {sep, line, kNoImage, true},
                 {"Text To Speech", "Text To Speech", 82, on(g_lShowTextToSpeech)},
                 {sep, line, kNoImage, on(g_lShowTextToSpeech)},
                 {"Master Volume", "Master Volume", 79, true},
                 {sep, line, kNoImage, true},
                 {"Notes", "Notes", 8, true},
             });
    addPopup(menu, "Options", "mnuOptionsTop", {});
    addPopup(menu, "Mode", "Mode",
             {{"Transparent", "Transparent", 11, true},
              {"On Top", "On Top", 53, true},
              {sep, line, kNoImage, true},
              {"Minimize", "Minimize", 76, true},
              {"Go to SysTray", "GoSysTray", 77, true},
              {sep, line, kNoImage, true},
              {"Exit", "Exit", 78, true}});

    // These roots are never shown themselves; their popups open through their items.
    const int options = addPopup(menu, "Options", "Options",
                                 {{"General                     ", "General", 9, true},
                                  {sep, "Options Line1", kNoImage, true},
                                  {"Events", "Events", 10, true},
                                  {"View", "View", 11, true},
                                  {sep, "Options Line2", kNoImage, true},
                                  {"ID3 Tags", "ID3 Tags", 18, true},
                                  {sep, "Options Line2", kNoImage, true},
                                  {"Advanced", "Advanced", 59, true}});
    menu.Visible(options, false);
    const int help = addPopup(menu, "Help", "Help",
                              {{"Help Topics     ", "HelpTopic", 12, true},
                               {"Support", "Support", kNoImage, true},
                               {sep, line, kNoImage, true},
                               {"About", "About", 22, true}});
    menu.Visible(help, false);
    const int tray = addPopup(menu, "mnuSysTry", "mnuSysTry",
                              {{"Exit                      ", "RC Exit", 27, true},
                               {sep, "st1", kNoImage, true},
                               {"Hide", "RC Open", kNoImage, true}});
    menu.Visible(tray, false);
    const int player =
        addPopup(menu, "Player", "Player", {{"System Player", "Open Default Player", 38, true}});
    menu.Visible(player, false);
    const int projects =
        addPopup(menu, "mnuProjects", "mnuProjects",
                 {{"New Items List", "New Items List", 48, true},
                  {"Rename Items List", "Rename Items List", 49, true},
                  {"Remove Items List", "Remove Items List", 50, true},
                  {sep, "st4", kNoImage, true},
                  {"Items List Properties", "Items List Properties", 51, true},
                  {"Open Destination Folder", "Open Destination Folder", 4, true}});
    menu.Visible(projects, false);
    const int files = addPopup(menu, "mnuFilesList", "mnuFilesList",
                               {{"Mark/Unmark All", "MarkUnmark All", 74, true},
                                {sep, "st1", kNoImage, true},
                                {"Move Up", "Move Up", 0, true},
                                {"Move Down", "Move Down", 1, true},
                                {sep, "st1", kNoImage, true},
                                {"Move To First", "Move To First", 80, true},
                                {"Move To Last", "Move To Last", 81, true},
                                {sep, "st1", kNoImage, true},
                                {"Edit", "Rename Item", 32, true},
                                {"Save As...", "Save As", 5, true},
                                {sep, "st1", kNoImage, true},
                                {"Audio Analyser", "Audio Analyser", 62, on(g_lShowAudioAnalyser)},
                                {sep, "st1", kNoImage, on(g_lShowAudioAnalyser)},
                                {"Remove Item", "Remove Item", 3, true},
                                {sep, "ClearLine", kNoImage, true},
                                {"Remove All", "Clear the List", 27, true},
                                {sep, "st1", kNoImage, on(g_lShowAudioCDRipper)},
                                {"FreeDB", "FreeDB", 22, on(g_lShowAudioCDRipper)}});
    menu.Visible(files, false);
    addPopup(menu, "mnuAdd", "mnuAdd",
             {{"Add Files", "Add Files", 39, true},
              {sep, "st1", kNoImage, true},
              {"Add Directories", "Add Directories", 4, true}});
}
