#pragma once
// The main window's commands, one row each: the command key, the handler the dispatcher runs,
// the caption and picture of its menu item, the feature switch that offers it and, for a tool,
// its buttons on the tools toolbar and as the main tool. The menu tree, the toolbars, the
// dispatcher and the window's command actions all read this one table; the menus and toolbars add
// only where each command sits.
//
// The batch tools' rows come from the offers their folders publish (ToolDialogServices.h); the
// other rows are the main window's own.
//
// The menu object stays the register of the keys: a command that is not offered has no item, so
// its key finds no index and its command cannot run.

#include "core/AppModes.h"
#include "mainwindow/frmMain.h"
#include "tooldialogs/ToolDialogServices.h"

#include <QString>

#include <cstdint>
#include <span>

class cPopupMenu;

struct CommandRow {
    const char* key;
    // nullptr: the key runs only the dispatcher's frame.
    frmMain::CommandHandler handler;
    const char* caption; // of its menu item
    int image;           // in the menu image list; -1 for none
    // The switch that offers it (offered when it is 1); nullptr: always offered.
    const int32_t* offeredBy = nullptr;
    // A tool: its button on the tools toolbar (image in the toolbar's own list) and its large
    // button on the top toolbar when it is the main tool. No tool: barCaption is nullptr.
    const char* barCaption = nullptr;
    int barImage = -1;
    MainTool mainTool = mtAudioConverter;
    const char* mainCaption = nullptr;
    int mainImage = -1;
    // Places in the Tools popup and on the tools toolbar: ascending, in groups of ten (a
    // separator stands before a group). 0: placed by the menu tree itself, or not there.
    int menuPlace = 0;
    int barPlace = 0;
    // A batch tool's command: what it offers; the dispatcher launches the tool through it.
    const ToolOffer* offer = nullptr;

    bool offered() const { return !offeredBy || *offeredBy == 1; }
    bool isTool() const { return barCaption != nullptr; }
};

// Every row: the tools in their Tools-popup order, then the main window's other commands.
std::span<const CommandRow> CommandRows();
// The row of a key, compared exactly; nullptr for a key of no command.
const CommandRow* CommandRowFor(const QString& key);
// The row of the main tool; nullptr for a value outside the enumeration (no main-tool button).
const CommandRow* MainToolCommand(MainTool tool);

// Adds every root and item in build order and hides the roots that are only shown through their
// items. The caller sets the owner, font, style and image list first.
void AddMenuTree(cPopupMenu& menu);
