/*
 * Holds the main window's command rows and builds the popup menu from them. On the first call to
 * CommandRows, the batch tools' offers and the fixed table are merged once into one vector. Tools
 * with a menu place come first in it, sorted by place, and the lookups scan that vector in order.
 * AddMenuTree then adds roots and items in sequence through TreeBuilder. TreeBuilder asks each row
 * whether it is offered and skips both the items and the conditional separators of commands that
 * are not.
 */
#include "mainwindow/CommandTable.h"

#include "components/cPopupMenu.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

using M = frmMain;

// clang-format off
const CommandRow kCommands[] = {
    // The tools that are not batch tools; the batch tools' rows come from their offers.
    {"Audio Analyser", &M::AudioAnalyserCommand, "Audio Analyser", 62, &g_lShowAudioAnalyser,
     "Analyser", 20, mtAudioAnalyser, "Editor", 62, 30, 30},
    {"Audio Recorder", &M::AudioRecorderCommand, "Audio Recorder", 70, &g_lShowAudioRecorder,
     "Recorder", 24, mtAudioRecorder, "Recorder", 70, 31, 31},
    {"Text To Speech", &M::TextToSpeechCommand, "Text To Speech", 82, &g_lShowTextToSpeech,
     "TTS", 28, mtTextToSpeech, "TTS", 82, 0, 60},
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
// This sentinel differs from kNoImage (-1). A caller can therefore ask for no picture explicitly,
// while the default takes the row's own image.
constexpr int kTableImage = -2;

// Builds the popups in order: a root, then its items, each a command of the table or a line.
class TreeBuilder {
public:
    explicit TreeBuilder(cPopupMenu& menu) : m_menu(menu) {}

    // A new popup root; returns its index.
    int popup(const char* caption, const char* key)
    {
        // Every popup root is added with parent 0. Its returned index becomes m_root, the parent
        // of every item added until the next popup call.
        m_root = m_menu.AddItem(QString::fromLatin1(caption), QString(), 0, 0, kNoImage, false,
                                true, QString::fromLatin1(key));
        return m_root;
    }
    // The command's item when it is offered, with its caption and picture from the table unless
    // this place shows another picture.
    void command(const char* key, int image = kTableImage)
    {
        const CommandRow* row = CommandRowFor(QString::fromLatin1(key));
        // An unknown key, or a command whose switch is not 1, adds nothing. The menu then holds no
        // index for that key, so the command cannot be dispatched.
        if (!row || !row->offered())
            return;
        // For example, command("Exit", kNoImage) in File gives Exit no picture, while
        // command("Exit") in Mode keeps the table's image 78.
        add(row->caption, image == kTableImage ? row->image : image, key);
    }
    // The tools placed in the popup, each group of ten places after a separator that shows
    // when a tool of the group is offered.
    void placedTools(const char* lineKey)
    {
        const std::span<const CommandRow> rows = CommandRows();
        // This relies on placed rows standing first in CommandRows, ascending by menuPlace. The
        // loop stops at the first row whose place is 0.
        for (auto row = rows.begin(); row != rows.end() && row->menuPlace > 0;) {
            // Audio Analyser (place 30) and Audio Recorder (31) both fall in group 3. The inner
            // loop finds where group 3 ends and whether either of them is offered.
            const int group = row->menuPlace / 10;
            auto end = row;
            bool any = false;
            for (; end != rows.end() && end->menuPlace > 0 && end->menuPlace / 10 == group; ++end)
                any = any || end->offered();
            // At most one separator per group, and it goes before the group's items. A group whose
            // tools are all switched off leaves no stray line.
            if (any)
                add("-", kNoImage, lineKey);
            // command() checks each row again, so only the offered tools of the group get items.
            for (; row != end; ++row)
                command(row->key);
        }
    }
    // A separator; with commands named, only when one of them is offered.
    void line(const char* key, std::initializer_list<const char*> anyOf = {})
    {
        // An empty list starts shown. Otherwise shown turns true at the first named key whose row
        // exists and is offered, so unknown keys alone never show the line.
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
        // A separator is just an item captioned "-". Several separators may therefore share one
        // key, such as "st1" or "Options Line2".
        m_menu.AddItem(QString::fromLatin1(caption), QString(), 0, m_root, image, false, true,
                       QString::fromLatin1(key));
    }
    cPopupMenu& m_menu;
    int m_root = 0;
};

// The row keeps a pointer to the offer, which must stay valid as long as the rows do. The handler
// stays nullptr; the dispatcher launches the tool through the offer instead.
CommandRow rowOf(const ToolOffer& offer)
{
    return {.key = offer.key,
            .handler = nullptr,
            .caption = offer.caption,
            .image = offer.image,
            .offeredBy = offer.offeredBy,
            .barCaption = offer.barCaption,
            .barImage = offer.barImage,
            .mainTool = MainTool(offer.mainTool),
            .mainCaption = offer.mainCaption,
            .mainImage = offer.mainImage,
            .menuPlace = offer.menuPlace,
            .barPlace = offer.barPlace,
            .offer = &offer};
}

std::vector<CommandRow> buildRows()
{
    // The tools placed in the popup, in their order; then the rest in the table's order.
    std::vector<CommandRow> placed;
    std::vector<CommandRow> rest;
    for (const ToolOffer* offer : toolOffers())
        (offer->menuPlace > 0 ? placed : rest).push_back(rowOf(*offer));
    for (const CommandRow& row : kCommands)
        (row.menuPlace > 0 ? placed : rest).push_back(row);
    // For example, offers placed 10 and 40 with the table's 30 and 31 sort to 10, 30, 31, 40.
    // stable_sort keeps equal places in insertion order.
    std::stable_sort(placed.begin(), placed.end(), [](const CommandRow& a, const CommandRow& b) {
        return a.menuPlace < b.menuPlace;
    });
    // Every unplaced row follows all placed ones, which is what placedTools' stop at the first
    // place 0 depends on.
    placed.insert(placed.end(), rest.begin(), rest.end());
    return placed;
}

} // namespace

std::span<const CommandRow> CommandRows()
{
    // The offers are published as the program starts, before any window asks.
    static const std::vector<CommandRow> rows = buildRows();
    return rows;
}

const CommandRow* CommandRowFor(const QString& key)
{
    // A linear scan. If two rows share a key, the one earlier in CommandRows order is returned.
    for (const CommandRow& row : CommandRows()) {
        if (key == QLatin1String(row.key))
            return &row;
    }
    return nullptr;
}

const CommandRow* MainToolCommand(MainTool tool)
{
    for (const CommandRow& row : CommandRows()) {
        // The mainCaption test is needed because mainTool defaults to mtAudioConverter for every
        // row, tool or not. Without it, a plain command could match that value.
        if (row.mainCaption && row.mainTool == tool)
            return &row;
    }
    return nullptr;
}

void AddMenuTree(cPopupMenu& menu)
{
    // Most separators of the File, Tools, Mode and Help popups share this one key.
    const char* line = "mnuFile(4)";
    TreeBuilder b(menu);

    b.popup("File", "mnuFileTop");
    b.command("Remove");
    b.line(line);
    b.command("Exit", kNoImage);
    // The Edit root gets no items here.
    b.popup("Edit", "mnuEditTop");

    // A group's separator comes only with a tool of the group.
    b.popup("Tools", "Tools");
    // The placed tools come first in Tools. The plain separator after them shows even when no tool
    // was offered.
    b.placedTools(line);
    b.line(line);
    b.command("MP3 Tags Editor");
    b.line(line);
    b.command("Text To Speech");
    // This line appears only when Text To Speech is offered. A hidden TTS therefore leaves no two
    // separators next to each other around Master Volume.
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
    // Like the FreeDB line below, this one shows only with its command. Switching either off
    // leaves no doubled separator.
    b.line("st1", {"Audio Analyser"});
    b.command("Remove Item");
    b.line("ClearLine");
    b.command("Clear the List");
    b.line("st1", {"FreeDB"});
    b.command("FreeDB");
    menu.Visible(files, false);

    // Unlike the roots above it, this root is not passed to Visible here.
    b.popup("mnuAdd", "mnuAdd");
    b.command("Add Files");
    b.line("st1");
    b.command("Add Directories");
}
