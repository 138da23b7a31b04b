#include "mainwindow/CommandTable.h"

#include "components/cPopupMenu.h"

#include <initializer_list>

namespace {

using M = frmMain;

// clang-format off
const CommandRow kCommands[] = {
    // The tools.
    {"Audio Converter", &M::AudioConverterCommand, "Audio Converter", 60, &g_lShowAudioConverter,
     "Convert", 19, mtAudioConverter, "Convert", 7},
    {"ACM Converter", &M::ACMConverterCommand, "ACM Converter", 61, &g_lShowACMConverter,
     "Convert", 21, mtACMConverter, "Converter", 61},
    {"Audio Joiner", &M::AudioJoinerCommand, "Audio Joiner", 64, &g_lShowAudioJoiner,
     "Join", 23, mtAudioJoiner, "Join", 64},
    {"Audio Splitter", &M::AudioSplitterCommand, "Audio Splitter", 63, &g_lShowAudioSplitter,
     "Splitter", 22, mtAudioSplitter, "Splitter", 63},
    {"Audio Analyser", &M::AudioAnalyserCommand, "Audio Analyser", 62, &g_lShowAudioAnalyser,
     "Analyser", 20, mtAudioAnalyser, "Editor", 62},
    {"Audio Recorder", &M::AudioRecorderCommand, "Audio Recorder", 70, &g_lShowAudioRecorder,
     "Recorder", 24, mtAudioRecorder, "Recorder", 70},
    {"Audio CD Maker", &M::AudioCDMakerCommand, "Audio CD Maker", 73, &g_lShowAudioCDMaker,
     "Burn", 27, mtAudioCDMaker, "Burn", 73},
    {"Audio CD Ripper", &M::AudioCDRipperCommand, "Audio CD Ripper", 25, &g_lShowAudioCDRipper,
     "CD Ripper", 25, mtAudioCDRipper, "CD Ripper", 25},
    {"MP3 CD Maker", &M::MP3CDMakerCommand, "MP3 CD Maker", 72, &g_lShowMP3CDMaker,
     "Burn MP3", 26, mtMP3CDMaker, "Burn MP3", 72},
    {"WMA CD Maker", &M::WMACDMakerCommand, "WMA CD Maker", 72, &g_lShowWMACDMaker,
     "Burn WMA", 26, mtWMACDMaker, "Burn WMA", 72},
    {"Text To Speech", &M::TextToSpeechCommand, "Text To Speech", 82, &g_lShowTextToSpeech,
     "TTS", 28, mtTextToSpeech, "TTS", 82},
    {"MP3 Tags Editor", &M::MP3TagsEditorCommand, "MP3 Tags Editor", 6, &g_lShowMP3TagsEditor},
    {"Master Volume", &M::MasterVolumeCommand, "Master Volume", 79},
    {"Notes", &M::NotesCommand, "Notes", 8},
    // The lists and their items.
    {"Remove", nullptr, "Remove", 4},
    {"Add Files", &M::AddFilesCommand, "Add Files", 39},
    {"Add Directories", &M::AddDirectoriesCommand, "Add Directories", 4},
    {"New Items List", &M::NewItemsListCommand, "New Items List", 48},
    {"Rename Items List", &M::RenameItemsListCommand, "Rename Items List", 49},
    {"Remove Items List", &M::RemoveItemsListCommand, "Remove Items List", 50},
    {"Items List Properties", &M::ItemsListPropertiesCommand, "Items List Properties", 51},
    {"Open Destination Folder", &M::OpenDestinationFolderCommand, "Open Destination Folder", 4},
    {"MarkUnmark All", &M::MarkUnmarkAllCommand, "Mark/Unmark All", 74},
    {"Move Up", &M::MoveUpCommand, "Move Up", 0},
    {"Move Down", &M::MoveDownCommand, "Move Down", 1},
    {"Move To First", &M::MoveToFirstCommand, "Move To First", 80},
    {"Move To Last", &M::MoveToLastCommand, "Move To Last", 81},
    {"Rename Item", &M::RenameItemCommand, "Edit", 32},
    {"Save As", &M::SaveAsCommand, "Save As...", 5},
    {"Remove Item", &M::RemoveItemCommand, "Remove Item", 3},
    {"Clear the List", &M::ClearTheListCommand, "Remove All", 27},
    {"FreeDB", &M::FreeDBCommand, "FreeDB", 22, &g_lShowAudioCDRipper},
    {"Open Default Player", &M::OpenDefaultPlayerCommand, "System Player", 38},
    // The window and its modes.
    {"Transparent", &M::TransparentCommand, "Transparent", 11},
    {"On Top", &M::OnTopCommand, "On Top", 53},
    {"Minimize", &M::MinimizeCommand, "Minimize", 76},
    {"GoSysTray", &M::GoSysTrayCommand, "Go to SysTray", 77},
    {"Exit", &M::ExitCommand, "Exit", 78},
    {"RC Exit", &M::RCExitCommand, "Exit                      ", 27},
    {"RC Open", &M::RCOpenCommand, "Hide", -1},
    // Options and help.
    {"General", &M::GeneralCommand, "General                     ", 9},
    {"Events", &M::EventsCommand, "Events", 10},
    {"View", &M::ViewCommand, "View", 11},
    {"ID3 Tags", &M::ID3TagsCommand, "ID3 Tags", 18},
    {"Advanced", &M::AdvancedCommand, "Advanced", 59},
    {"HelpTopic", &M::HelpTopicCommand, "Help Topics     ", 12},
    {"Support", &M::SupportCommand, "Support", -1},
    {"About", &M::AboutCommand, "About", 22},
};
// clang-format on

constexpr int kNoImage = -1;
constexpr int kTableImage = -2;

// Builds the popups in order: a root, then its items, each a command of the table or a line.
class TreeBuilder {
public:
    explicit TreeBuilder(cPopupMenu& menu) : m_menu(menu) {}

    // A new popup root; returns its index.
    int popup(const char* caption, const char* key)
    {
        m_root = m_menu.AddItem(QString::fromLatin1(caption), QString(), 0, 0, kNoImage, false,
                                true, QString::fromLatin1(key));
        return m_root;
    }
    // The command's item when it is offered, with its caption and picture from the table unless
    // this place shows another picture.
    void command(const char* key, int image = kTableImage)
    {
        const CommandRow* row = CommandRowFor(QString::fromLatin1(key));
        if (!row || !row->offered())
            return;
        add(row->caption, image == kTableImage ? row->image : image, key);
    }
    // A separator; with commands named, only when one of them is offered.
    void line(const char* key, std::initializer_list<const char*> anyOf = {})
    {
        bool shown = anyOf.size() == 0;
        for (const char* k : anyOf) {
            const CommandRow* row = CommandRowFor(QString::fromLatin1(k));
            shown = shown || (row && row->offered());
        }
        if (shown)
            add("-", kNoImage, key);
    }

private:
    void add(const char* caption, int image, const char* key)
    {
        m_menu.AddItem(QString::fromLatin1(caption), QString(), 0, m_root, image, false, true,
                       QString::fromLatin1(key));
    }
    cPopupMenu& m_menu;
    int m_root = 0;
};

} // namespace

std::span<const CommandRow> CommandRows()
{
    return kCommands;
}

const CommandRow* CommandRowFor(const QString& key)
{
    for (const CommandRow& row : kCommands) {
        if (key == QLatin1String(row.key))
            return &row;
    }
    return nullptr;
}

const CommandRow* MainToolCommand(MainTool tool)
{
    for (const CommandRow& row : kCommands) {
        if (row.mainCaption && row.mainTool == tool)
            return &row;
    }
    return nullptr;
}

void AddMenuTree(cPopupMenu& menu)
{
    const char* line = "mnuFile(4)";
    TreeBuilder b(menu);

    b.popup("File", "mnuFileTop");
    b.command("Remove");
    b.line(line);
    b.command("Exit", kNoImage);
    b.popup("Edit", "mnuEditTop");

    // A group's separator comes only with a tool of the group.
    b.popup("Tools", "Tools");
    b.line(line, {"Audio Converter", "ACM Converter"});
    b.command("Audio Converter");
    b.command("ACM Converter");
    b.line(line, {"Audio Joiner", "Audio Splitter"});
    b.command("Audio Joiner");
    b.command("Audio Splitter");
    b.line(line, {"Audio Analyser", "Audio Recorder"});
    b.command("Audio Analyser");
    b.command("Audio Recorder");
    b.line(line, {"Audio CD Maker", "Audio CD Ripper"});
    b.command("Audio CD Maker");
    b.command("Audio CD Ripper");
    b.line(line, {"MP3 CD Maker", "WMA CD Maker"});
    b.command("MP3 CD Maker");
    b.command("WMA CD Maker");
    b.line(line);
    b.command("MP3 Tags Editor");
    b.line(line);
    b.command("Text To Speech");
    b.line(line, {"Text To Speech"});
    b.command("Master Volume");
    b.line(line);
    b.command("Notes");

    b.popup("Options", "mnuOptionsTop");
    b.popup("Mode", "Mode");
    b.command("Transparent");
    b.command("On Top");
    b.line(line);
    b.command("Minimize");
    b.command("GoSysTray");
    b.line(line);
    b.command("Exit");

    // These roots are never shown themselves; their popups open through their items.
    const int options = b.popup("Options", "Options");
    b.command("General");
    b.line("Options Line1");
    b.command("Events");
    b.command("View");
    b.line("Options Line2");
    b.command("ID3 Tags");
    b.line("Options Line2");
    b.command("Advanced");
    menu.Visible(options, false);

    const int help = b.popup("Help", "Help");
    b.command("HelpTopic");
    b.command("Support");
    b.line(line);
    b.command("About");
    menu.Visible(help, false);

    const int tray = b.popup("mnuSysTry", "mnuSysTry");
    b.command("RC Exit");
    b.line("st1");
    b.command("RC Open");
    menu.Visible(tray, false);

    const int player = b.popup("Player", "Player");
    b.command("Open Default Player");
    menu.Visible(player, false);

    const int projects = b.popup("mnuProjects", "mnuProjects");
    b.command("New Items List");
    b.command("Rename Items List");
    b.command("Remove Items List");
    b.line("st4");
    b.command("Items List Properties");
    b.command("Open Destination Folder");
    menu.Visible(projects, false);

    const int files = b.popup("mnuFilesList", "mnuFilesList");
    b.command("MarkUnmark All");
    b.line("st1");
    b.command("Move Up");
    b.command("Move Down");
    b.line("st1");
    b.command("Move To First");
    b.command("Move To Last");
    b.line("st1");
    b.command("Rename Item");
    b.command("Save As");
    b.line("st1");
    b.command("Audio Analyser");
    b.line("st1", {"Audio Analyser"});
    b.command("Remove Item");
    b.line("ClearLine");
    b.command("Clear the List");
    b.line("st1", {"FreeDB"});
    b.command("FreeDB");
    menu.Visible(files, false);

    b.popup("mnuAdd", "mnuAdd");
    b.command("Add Files");
    b.line("st1");
    b.command("Add Directories");
}
