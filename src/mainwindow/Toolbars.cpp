/*
 * Builds the main window's toolbars from the command table. The tools toolbar takes each tool
 * command with a positive bar place, sorts them by place and walks them in groups of ten. It adds
 * separators before some groups and returns the host width grown by each separator and button. The
 * top, lists and list toolbars share one set-up and add fixed buttons. The list toolbar drops
 * buttons whose command is not offered or whose feature switch is off. The play buttons get a
 * set-up of their own.
 */
#include "mainwindow/Toolbars.h"

#include "core/AppModes.h"
#include "mainwindow/CommandTable.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

bool on(int32_t featureSwitch)
{
    // Only the value 1 counts as on; 0, 2 and every other value are off.
    return featureSwitch == 1;
}

QString text(const char* s)
{
    return QString::fromLatin1(s);
}

void addSeparator(cToolbar& bar)
{
    // A separator is a button with an empty key and caption, image -1 and the separator style.
    bar.AddButton(QString(), -1, 0, QString(), tbsSeparator);
}

// A button whose tooltip is its key.
void addKeyed(cToolbar& bar, const char* key, const char* caption, int image,
              int32_t style = tbsNormal)
{
    // The key goes both first and last, so it serves as the tooltip and as the command key.
    bar.AddButton(text(key), int16_t(image), 0, text(caption), style, text(key));
}

bool anyOffered(std::initializer_list<const char*> keys)
{
    // True as soon as one key names an offered command; unknown keys are skipped, and an empty
    // list gives false.
    for (const char* key : keys) {
        const CommandRow* row = CommandRowFor(text(key));
        if (row && row->offered())
            return true;
    }
    return false;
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
    // The separators before the groups of ten places, and how much each widens the host; a
    // group not named here follows the one before it without a separator.
    struct GroupLine {
        int group;
        float widens;
    };
    // A group is barPlace / 10, so places 20 to 29 form group 2; groups 1 and above 5 get no
    // separator.
    const GroupLine lines[] = {{2, 1000}, {3, 100}, {4, 1000}, {5, 100}};
    std::vector<const CommandRow*> tools;
    for (const CommandRow& row : CommandRows()) {
        if (row.isTool() && row.barPlace > 0)
            tools.push_back(&row);
    }
    // stable_sort keeps tools with the same place in command-table order.
    std::stable_sort(tools.begin(), tools.end(), [](const CommandRow* a, const CommandRow* b) {
        return a->barPlace < b->barPlace;
    });
    for (auto tool = tools.begin(); tool != tools.end();) {
        const int group = (*tool)->barPlace / 10;
        auto end = tool;
        bool any = false;
        // The whole group is scanned first, so the separator depends on whether any of its tools
        // is offered. A group of only unoffered tools gets no separator and no width.
        for (; end != tools.end() && (*end)->barPlace / 10 == group; ++end)
            any = any || (*end)->offered();
        for (const GroupLine& line : lines) {
            if (line.group == group && any) {
                addSeparator(tlbrRecorder);
                // Example: places 21 and 25 not offered and 28 offered give one separator (+1000)
                // and one button (+1000), 2000 twips in all.
                hostWidthTwips += line.widens;
            }
        }
        // Each button widens the host alike.
        for (; tool != end; ++tool) {
            if (!(*tool)->offered())
                continue;
            addKeyed(tlbrRecorder, (*tool)->key, (*tool)->barCaption, (*tool)->barImage);
            hostWidthTwips += 1000;
        }
    }
    // Returns the width passed in, grown by every separator and shown button.
    return hostWidthTwips;
}

void BuildTopToolbar(cToolbar& tlbrTop, const cToolbar::ImageSource& images)
{
    setUpMenuBar(tlbrTop, images);
    // The Add Files button and its separator appear only when the items-lists switch is exactly 1.
    if (on(g_lShowItemsLists)) {
        tlbrTop.AddButton(text("Add Files(s) to The Items List"), 2, 0, text("  Add File(s)  "),
                          tbsNormal, text("Add"));
        addSeparator(tlbrTop);
    }
    addKeyed(tlbrTop, "Items List", "Items List", 39, tbsDropDown);
    addSeparator(tlbrTop);
    // The main tool's button appears only when MainToolCommand finds a row for g_eMainTool, with
    // that row's main caption and picture.
    if (const CommandRow* main = MainToolCommand(g_eMainTool))
        addKeyed(tlbrTop, main->key, main->mainCaption, main->mainImage);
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
    // Each button shows its command's menu picture.
    auto command = [&](const char* key) {
        // An unknown key adds no button. Unlike the list toolbar, no offered check is made here.
        if (const CommandRow* row = CommandRowFor(text(key)))
            addKeyed(tlbrProjects, row->key, "", row->image);
    };
    command("New Items List");
    command("Rename Items List");
    command("Remove Items List");
    addSeparator(tlbrProjects);
    command("Items List Properties");
    tlbrProjects.ButtonFlag(0, true);
}

void BuildListToolbar(cToolbar& tlbrList, const cToolbar::ImageSource& images)
{
    setUpMenuBar(tlbrList, images);
    // A command's button with its own tooltip and, unless given here, its command's menu
    // picture; a separator where key is nullptr.
    struct ListButton {
        bool present;
        const char* key;
        const char* tooltip;
        // -2 means "take the command's menu picture"; only Add Files overrides it, with image 2.
        int image = -2;
    };
    const ListButton buttons[] = {
        {on(g_lShowItemsLists), "Add Files", "Add File(s)", 2},
        {on(g_lShowItemsLists), nullptr, ""},
        {true, "MarkUnmark All", "Mark/Unmark All"},
        {true, nullptr, ""},
        {true, "Move Up", "Move Item Up"},
        {true, "Move Down", "Move Item Down"},
        {true, nullptr, ""},
        {true, "Move To First", "Move Item To First"},
        {true, "Move To Last", "Move Item To Last"},
        {true, nullptr, ""},
        {true, "Rename Item", "Edit Item"},
        {true, nullptr, ""},
        {true, "Save As", "Save Item As"},
        {true, nullptr, ""},
        {true, "Remove Item", "Remove Item"},
        {true, "Clear the List", "Remove All"},
        {anyOffered({"FreeDB"}), nullptr, ""},
        {true, "FreeDB", "Get FreeDB Information About CD"},
    };
    for (const ListButton& b : buttons) {
        if (!b.present)
            continue;
        if (!b.key) {
            addSeparator(tlbrList);
            continue;
        }
        const CommandRow* row = CommandRowFor(text(b.key));
        // A command missing from the table or not offered adds no button. Separators are decided
        // only by their own present flag.
        if (!row || !row->offered())
            continue;
        // The tooltip goes first and the command key last, with no caption, so these buttons show
        // only pictures.
        tlbrList.AddButton(text(b.tooltip), int16_t(b.image == -2 ? row->image : b.image), 0,
                           QString(), tbsNormal, text(b.key));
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
