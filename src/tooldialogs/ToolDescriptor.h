#pragma once
// What a batch tool tells the shared dialog, the launcher and the main window about itself: one
// constant per tool, kept in the tool's own folder and registered once at start-up
// (`ToolDialogLauncher::Register`, which also publishes its `offers`, the main window's commands
// for it). Fields have names and defaults, so a descriptor lists only what sets its tool apart.
// What only one tool shows, it builds in its own dialog class, and its `setUp` fills it.

#include "tooldialogs/ToolDialogServices.h"

#include <memory>

class QWidget;

struct ToolDescriptor {
    BatchTool tool;
    const char* windowName = nullptr; // the tool window's name, also its object name
    const char* title = nullptr;      // caption and title label
    // The "Under a new directory name:" switch and its box (txtUndeForlder) under the
    // destination, which the launch fills with the list's name.
    bool subFolder = true;
    const char* icon = nullptr;     // the window's icon resource
    const char* firstTab = nullptr; // caption of the "Settings" tab
    int firstTabImage = -1;         // its picture, in the main window's menu image list
    const char* action = nullptr;   // caption of the action button
    int widthTwips = 0;
    int heightTwips = 0;
    bool timeLeft = false; // Timer1 and the time-left estimate
    // -1 no pattern list; 0 always entry 0; 1 the stored default, else entry 1.
    int patternAtLoad = -1;
    const char* playCaption = "Play a sound";
    const char* noticeCaption = "Execute external program";
    // Makes the tool's own dialog (a class derived from frmToolDialog) on this descriptor.
    std::unique_ptr<ToolDialogLaunch> (*create)(const ToolDescriptor& tool,
                                                QWidget* owner) = nullptr;
    // Sets the freshly created dialog up from what its command hands it (ToolLaunchSetUp.h has
    // the steps the tools share; `setUpAs` reaches the tool's own class).
    void (*setUp)(ToolDialogLaunch& tool, const ToolLaunchRequest& request) = nullptr;
    // The commands that offer the tool in the main window.
    std::span<const ToolOffer> offers;
};

// The `create` of a tool whose dialog class takes (descriptor, owner).
template <class Dialog>
std::unique_ptr<ToolDialogLaunch> createToolDialog(const ToolDescriptor& tool, QWidget* owner)
{
    return std::make_unique<Dialog>(tool, owner);
}

// The `setUp` of a tool that also fills what only its own dialog class has:
// `.setUp = setUpAs<frmNormaliser, setUpNormaliser>` with
// `void setUpNormaliser(frmNormaliser& tool, const ToolLaunchRequest& request)`.
template <class Dialog, void (*setUp)(Dialog&, const ToolLaunchRequest&)>
void setUpAs(ToolDialogLaunch& tool, const ToolLaunchRequest& request)
{
    setUp(dynamic_cast<Dialog&>(tool), request);
}
