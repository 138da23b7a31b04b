#pragma once
// The batch tools' launches from the main window: the checks of the selected node, the rows and
// their marks that come before a tool, the request built from the selection, and the tool's
// dialog shown modally, one at a time.

#include "tooldialogs/ToolDialogServices.h"

#include <QPointer>
#include <QString>

#include <functional>

class ItemsListModel;
class QDialog;
class QWidget;

// The launch messages carry trailing blanks that widen their boxes.
QString PaddedMessage(const char* text, int blanks);

// What a launch needs of the window that shows the lists.
struct ToolLaunchHost {
    // The owner of the messages and of the tools' dialogs.
    QWidget* owner = nullptr;
    // The rows shown: the one copy the tools are given.
    ItemsListModel* rows = nullptr;
    // The selected node of the lists tree: its key, and its caption (null without a node).
    std::function<QString()> selectedKey;
    std::function<QString()> selectedCaption;
    // The items grid's current row.
    std::function<int()> currentRow;
    // On a root node: its first list (or drive) opened, when it has one.
    std::function<void()> openFirstChild;
    // The "Audio CDs" root is shown and holds no drive.
    std::function<bool()> noAudioCDDrives;
    // Why no audio CD can be read.
    std::function<void()> sayNoAudioCD;
    // The "Audio CDs" root expanded and its first drive opened; nothing without the root.
    std::function<void()> openFirstDrive;
    // The "Add Files" command.
    std::function<void()> addFiles;
    // A dialog made the window's own.
    std::function<void(QWidget*)> ownDialog;
    // A tool's dialog has closed.
    std::function<void()> toolClosed;
};

class ToolLaunches {
public:
    explicit ToolLaunches(ToolLaunchHost host);

    // A batch tool's command: the checks of its kind, then the tool launched with the request
    // built from the selection. False when it ended before the tool was shown.
    bool LaunchOffered(const ToolOffer& offer);
    // A batch tool's command by its key, offered or not: the switches decide only what the menus
    // and toolbars show. False for a key of no tool.
    bool RunToolCommand(const char* key);
    // The checks of a launch on the marked rows of a list; false when the launch ends there.
    bool ToolLaunchChecks(const QString& noMarks);

private:
    // On a root node: the message, and its first list opened.
    bool ListNodeCheck(const QString& rootMessage);
    bool MarksCheck(const QString& noMarks);
    // The checks of a launch on a CD drive's tracks: a drive node selected (on a list, the
    // message and the first drive opened) and some of its tracks marked.
    bool CDTracksCheck(const QString& noMarks);
    // Creates the tool's dialog, owned by the window, lets the tool set itself up from the
    // request and shows it modally; false without the tool dialogs or when the tool has not
    // registered.
    bool LaunchTool(BatchTool which, const ToolLaunchRequest& request);
    // True, with a message, while a tool dialog launched from here is still open: it works on
    // the rows it was given, so a second launch would leave the user's new marks unseen.
    bool ToolWindowBusy();
    QString SafeListName() const;

    ToolLaunchHost m_host;
    QPointer<QDialog> m_openTool;
    QString m_openToolName;
};
