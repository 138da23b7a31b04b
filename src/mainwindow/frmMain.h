#pragma once
// The main window. It carries the menu object with every popup, the toolbars, the status panels,
// the tray icon, the title strip, the lists tree and the grids, the one command dispatcher and the
// unload sequence, and it is composed of parts that keep their own state: the list shown
// (ListSession), the preview player (PreviewPlayer) and the batch tools' launches (ToolLaunches).

#include "mainwindow/MainLayout.h"
#include "mainwindow/MainWindowServices.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QVector>

#include <memory>
#include <optional>

class ListSession;
class ToolLaunches;
class DiscPoll;
struct DiscState;
class PreviewPlayer;
class QAction;
class ItemsListModel;
class QFrame;
class QLabel;
class QProgressBar;
class QStandardItemModel;
class QSystemTrayIcon;
class QTimer;
class QUrl;
class QVariant;
class QTreeWidgetItem;
class cAudioCDRipper;
struct AudioTags;
class cDropFrame;
class cGrid;
class cTreeView;
class cPopupMenu;
class cStatusBar;
class cToolbar;
class cToolbarHost;
class frmFreeDB;
struct FreeDbTrack;
struct ToolOffer;

class frmMain : public QMainWindow, public MainWindowServices {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    void Form_Load();
    // False when the user answered No to the exit question.
    bool Form_Unload();
    void Form_Terminate();
    // The one dispatcher: every menu item, toolbar button and status panel ends here with the
    // index of the menu item that carries its command key (0: no item, nothing runs).
    void m_cMenu_Click(int index);
    // Whether a command ran to its end (the info grid of the selected row is then refreshed) or
    // stopped early, went to the tray or closed the window.
    enum class CommandEnd { Finished, Ended };
    using CommandHandler = CommandEnd (frmMain::*)();
    // Runs a command by its key, as the toolbars and other callers do.
    void RunCommand(const QString& key);
    // The action of a command key: the command table's caption and picture, hidden while the
    // command is not offered; triggering it runs the command as its menu item does. nullptr
    // for a key of no command.
    QAction* CommandAction(const QString& key) const;

    // On-top and transparent modes, with their check marks in the menu.
    void SetOnTop(bool bOnTop);
    void SetTransparent(bool bTransparent);
    // The one-line summary of the notes file; nothing when it cannot be read.
    std::optional<QString> GetNotesToStatus() const;
    void RefreshNotesStatus();

    // Toolbar and status bar events.
    void tlbrTop_ButtonClick(int index);
    void tlbrTop_ButtonDropDown(int index);
    void tlbrProjects_ButtonClick(int index);
    void tlbrList_ButtonClick(int index);
    void tlbrRecorder_ButtonClick(int index);
    void tlbrRecorder_ButtonDropDown(int index);
    void cStatusBar1_PanelClick(int index);

private:
    cPopupMenu* m_cMenu = nullptr;
    QFrame* picTitle = nullptr;
    QLabel* lblTitle = nullptr;
    cToolbarHost* cToolbarHost1 = nullptr;
    cToolbarHost* tlbrProjectsHost = nullptr;
    cToolbarHost* cToolbarHostRecorder = nullptr;
    cToolbarHost* cToolbarHostPlayer = nullptr;
    cToolbarHost* rbrList = nullptr;
    cToolbar* tlbrTop = nullptr;
    cToolbar* tlbrProjects = nullptr;
    cToolbar* tlbrList = nullptr;
    cToolbar* tlbrRecorder = nullptr;
    cToolbar* tlbrPlayButtons = nullptr;
    cStatusBar* cStatusBar1 = nullptr;
    QSystemTrayIcon* cSysTray = nullptr;

public:
    // The commands of the dispatcher (frmMain_commands.cpp), one per command key. The batch
    // tools' commands run from their offers; this runs a batch tool's command by its key,
    // offered or not.
    CommandEnd RunToolCommand(const char* key);
    CommandEnd AudioAnalyserCommand();
    CommandEnd AudioRecorderCommand();
    CommandEnd TextToSpeechCommand();
    CommandEnd AddFilesCommand();
    CommandEnd AddDirectoriesCommand();
    CommandEnd NewItemsListCommand();
    CommandEnd RenameItemsListCommand();
    CommandEnd RemoveItemsListCommand();
    CommandEnd ItemsListPropertiesCommand();
    CommandEnd OpenDestinationFolderCommand();
    CommandEnd SaveAsCommand();
    CommandEnd RenameItemCommand();
    CommandEnd MarkUnmarkAllCommand();
    CommandEnd RemoveItemCommand();
    CommandEnd ClearTheListCommand();
    CommandEnd MoveUpCommand();
    CommandEnd MoveDownCommand();
    CommandEnd MoveToFirstCommand();
    CommandEnd MoveToLastCommand();
    CommandEnd TransparentCommand();
    CommandEnd MinimizeCommand();
    CommandEnd GoSysTrayCommand();
    CommandEnd ExitCommand();
    CommandEnd FreeDBCommand();
    CommandEnd OnTopCommand();
    CommandEnd MasterVolumeCommand();
    CommandEnd EventsCommand();
    CommandEnd ViewCommand();
    CommandEnd GeneralCommand();
    CommandEnd ID3TagsCommand();
    CommandEnd AdvancedCommand();
    CommandEnd AboutCommand();
    CommandEnd MP3TagsEditorCommand();
    CommandEnd NotesCommand();
    CommandEnd HelpTopicCommand();
    CommandEnd SupportCommand();
    // A page of the help (a file, possibly with a section) or a web address, in the desktop's
    // browser; a missing page or no program to show it is said.
    void ShowHelpAddress(const QUrl& address);
    CommandEnd RCExitCommand();
    CommandEnd RCOpenCommand();
    CommandEnd OpenDefaultPlayerCommand();

    // The CD-database window while it is loaded (nullptr otherwise): hidden after a lookup, it
    // serves the next one.
    frmFreeDB* FreeDBWindow() const;
    // Loads it, with its entries going into the rows shown.
    frmFreeDB* LoadFreeDBWindow();
    // A track's entry into its row (track n is row n); the last one names the drive's node
    // after the disc, and true says the lookup is complete.
    bool ApplyFreeDBTrack(const FreeDbTrack& entry);

private:
    QPointer<frmFreeDB> g_frmFreeDB;

public:
    // Set when the preparation of the analyser's input was aborted; the analyser then stays shut.
    bool g_bAbortedAudioEditor = false;

    // The tray icon (frmMain_tray.cpp). A click of type 1 hides the window to the tray or brings
    // it back, type 2 asks for the tray popup; other types do nothing.
    void cSysTray1_TrayClick(int32_t type);
    // Into the tray from any state ("Go to SysTray", the start in the tray). Without a tray the
    // hidden window could never come back, so it is minimised instead.
    void PutInTray();
    // Back in front from any state: out of the tray at the normal size as the tray click brings
    // it, out of the task bar at the size it had; raised and activated.
    void BringToFront();
    bool InTray() const { return m_bInTray; }
    // 0 normal, 1 minimised, 2 maximised.
    int WindowState() const;

    // What the settings dialogs call (frmMain_settings.cpp).
    void setTree() override;
    void ShowFirstList() override;
    void Form_Resize() override;
    void ApplyGridDisplay(bool hotTrack, bool gridLines) override;
    void SetTitleColor(int32_t vbColor) override;
    void SetTitleTextColor(int32_t vbColor) override;
    QString GetNoticAppParameters() override;
    void ShowBalloonTip(const QString& text, const QString& title, int iconType,
                        int seconds) override;

    // Layout (frmMain_layout.cpp). One pass places every region from the window's size and the
    // display settings; it runs at load, on every resize and when the Options dialog is confirmed.
    // The regions are the surface's children of the same names: the lists tree, the items grid,
    // the info grid, the caption strips and the empty-list notice take their places as soon as
    // the window carries them.
    void applyLayout();
    void SetAppView();

private:
    QWidget* m_surface = nullptr;
    QFrame* froTreeControl = nullptr;
    QFrame* picList = nullptr;
    QFrame* froControl = nullptr;
    QFrame* picPlayer = nullptr;
    QFrame* picResizer = nullptr;

public:
    // The splitter's drop rules, x in twips in the receiving control's own coordinates; each
    // sets the tree's width and lays the window out again.
    void cTreeView1_DragDrop(double x);
    void cGrid1_DragDrop(double x);
    // What the last pass placed, in twips.
    const mainlayout::Regions& LayoutRegions() const { return m_layout; }

    // Start-up and shut-down (frmMain.cpp).
    // The window size in twips from the two stored texts: a missing value gives the default, a
    // text that is no whole number 0, and a width below 3000 or a height below 1000 the fallback.
    static QSize StoredWindowSize(const QVariant& width, const QVariant& height);
    void RestoreWindowSize();
    // The command line after the program name, handled once about 200 ms after the load.
    void SetCommandLine(const QString& text) { m_sCommandLine = text; }
    enum class CommandLineAction { None, AddFiles, AddAudioCD };
    static CommandLineAction CommandLineActionFor(const QString& text);
    void tmrCommandLine_Timer();
    // A command line a later start of the program handed over: the window comes back (out of
    // the tray, restored and raised) and the command line runs through the timer as this start's
    // own did, after the one pending or running, never inside its dialog.
    void RunHandedCommandLine(const QString& text);

private:
    QTimer* tmrCommandLine = nullptr;
    QStringList m_handedCommandLines;
    bool m_bRunningCommandLine = false;
    void StartNextHandedCommandLine();

public:
    // "-addfiles": the "Add Files" command on the list shown at start-up.
    void AddFilesFromCommandLine();
    // "-addaudiocd": the first CD drive that holds a disc; drive nodes exist only when the CD
    // ripper is offered.
    void AddAudioCDFromCommandLine();
    // The dialogs the main window opens are its own: centred on it, no task-bar entry.
    void OwnDialog(QWidget* dialog) override;
    // --- the lists tree, the items grid and the information grid (frmMain_lists.cpp) ---
private:
    cTreeView* cTreeView1 = nullptr;
    cGrid* cGrid1 = nullptr;
    cGrid* cGridInfo = nullptr;
    QLabel* lblListName = nullptr;
    cDropFrame* picEmptyMsg = nullptr;
    QLabel* lblEmptylist = nullptr;
    QLabel* lblAddorDrag = nullptr;
    QProgressBar* prgStatus = nullptr;
    QTreeWidgetItem* g_oItemsListsNode = nullptr;
    // The rows of the list shown: the one copy that the grid views and every operation changes,
    // held by the list session.
    ItemsListModel* m_items = nullptr;

public:
    void cTreeView1_NodeClick(QTreeWidgetItem* node);
    void cTreeView1_AfterLabelEdit(QTreeWidgetItem* node, const QString& NewString, bool& Cancel);
    // The list name over the grid: opens the properties of the list shown.
    void lblListName_Click();
    void cGrid1_MouseUp(Qt::MouseButton button, int x, int y);
    void cGrid1_DblClick();
    // Space on the grid or a mark cell's accessible toggle: the marks of those rows (from 1).
    void cGrid1_ToggleMarks(const QVector<int>& rows);
    // Files dropped on the grid (or handed over by a tool): added to the list shown, or, while it
    // is read, once it is shown.
    void cGrid1_OLEDragDrop(const QStringList& paths);
    void cGrid1_SelectionChange();
    void cGridInfo_DblClick();
    // The item properties dialog on a row, which becomes the current one; the grid follows the
    // rows the dialog moves to.
    void ShowItemProperties(int row);
    // Writes the grid into the selected list's file; false (and said) when it could not be.
    bool SaveGridToFile();
    void DisplayGridInfoStatusBar();
    void DoClearTheList();
    // "Clear the 'Items List' on exit": the selected list and its file emptied without a question.
    void ClearListOnExit();
    // Writes the list's file empty and empties the grid; false (and said) when it could not.
    bool EmptyListFile(const QString& key);
    void AddFiles();
    // True while a list is being read in the background.
    bool IsLoadingList() const;
    QString SelectedNodeKey() const;
    // Opens a folder with the desktop, offering to create it when it is missing.
    void OpenDestFolder(const QString& sDir);

    // --- the CD drives under "Audio CDs", shown as lists of tracks (frmMain_audiocd.cpp) ---
private:
    cAudioCDRipper* cAudioCDRipper1 = nullptr;
    QTreeWidgetItem* g_oAudioCDsNode = nullptr;
    // Polls the selected drive for a disc arriving or leaving; runs only while a drive is shown.
    QTimer* tmrCDs = nullptr;
    // Reads what the drives hold for the poll, off the window's thread.
    DiscPoll* m_discPoll = nullptr;

public:
    void LoadAudioCDTracks(const QString& drive);
    int32_t FindCDDriveIndex();
    // Starts the poll's reading; its answer is applied when it comes (ApplyDiscPoll).
    void tmrCDs_Timer();
    // A disc arriving in the drive shown is loaded, one leaving it emptied; a drive found empty
    // gets its letter back as its caption.
    void ApplyDiscPoll(const QVector<DiscState>& discs);
    // "-addaudiocd": opens the first drive that holds a disc with tracks, or says there is none.
    void SelectFirstAudioCD();
    // Adds the nodes of the drives listed since the tree was built (audio CDs the image drive
    // wrote meanwhile).
    void AddNewAudioCDNodes();
    // The "Audio CDs" root has a drive under it.
    bool HasAudioCDDrives() const;
    // Why no audio CD can be read: no disc in the drives, or no drive and no image at all.
    void SayNoAudioCD();
    void cAudioCDRipper1_Error(int32_t code, const QString& text);

    // --- the preview player (PreviewPlayer.cpp; the window's side in frmMain_player.cpp) ---
private:
    PreviewPlayer* m_player = nullptr;

public:
    // nullptr until the window has loaded.
    PreviewPlayer* Preview() const { return m_player; }
    // The play button's arrow: the Player popup.
    void tlbrPlayButtons_ButtonDropDown(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildMenus();
    void BuildCommandActions();
    QHash<QString, QAction*> m_commandActions;
    void BuildToolbars();
    void BuildStatusBar();
    void BuildTray();
    void SetOpenCaption(const QString& caption);
    void HideToTray();
    void RestoreFromTray();
    void TrayWindowStateChanged();
    bool m_bInTray = false;
    // Opens the Options dialog modally on the page of that key.
    CommandEnd ShowOptionsPage(const QString& pageKey);
    // The popup that holds the item keyed anchorKey, under a button of a toolbar.
    void ShowPopupUnder(const cToolbar* toolbar, int buttonIndex, const QString& anchorKey);
    // Gives each drop-down button the popup its arrow opens.
    void AttachPopupMenus();
    // The dispatcher's frame: the preview stops before every command, and the info grid of the
    // selected row is refreshed after one that ran to its end.
    void StopPreview();
    void GetFileInfoToGridInfo();
    // The player's side of the window (frmMain_player.cpp).
    void BuildPlayer();
    // After an item played to its end: the next marked row below the current one is selected
    // and its Play pressed.
    void PlayNextMarkedRow();
    // A press of the button of that key on the tools toolbar, when it carries one.
    void PressToolsButton(const char* key);
    void BuildLayoutSurface();
    bool m_bUnloaded = false;
    mainlayout::Regions m_layout = mainlayout::DesignRegions();
    QString m_sCommandLine;

    // The CD drives (frmMain_audiocd.cpp): the ripper and the poll, then the nodes of setTree.
    void BuildAudioCDs();
    void AddAudioCDNodes();
    void ShowAudioCDNode(QTreeWidgetItem* node);
    // True while a drive's tracks are being written into the grid.
    bool m_bLoadingCD = false;

    // The lists area (frmMain_lists.cpp).
    void BuildListsArea();
    void SetupItemsGrid();
    void SetupInfoGrid();
    void OnListLoaded(bool shown);
    void ShowEmptyState();
    // namedByUser: chosen in the open dialog, where every name is added or said not to be.
    void AddPathsToList(const QStringList& paths, bool namedByUser);
    // The list shown without its widgets: reading, writing, adding. Files and "Add Files" that
    // arrive while the list is still being read wait there, in their order, and are carried out
    // once it is shown; those for a list no longer selected are dropped with a word in the
    // status bar.
    ListSession* m_list = nullptr;
    bool WaitForListShown(const QStringList& paths);
    void RunPendingAdds();
    void ClearItemsList();
    void RemoveSelectedItems();
    void RemoveItemsList();
    void SetAllMarks(bool mark);
    CommandEnd MoveCurrentRow(int move);
    bool ListRowsShown() const;
    // The list has rows shown or records kept for files not found.
    bool ListHoldsRecords() const;
    // A list or a drive's tracks are in the grid, complete: rows can be marked and moved.
    bool RowsShown() const;
    // The default tags of the settings, as they stand (tokens unexpanded).
    static AudioTags DefaultTags();
    QStandardItemModel* m_info = nullptr;
    QTimer* tmrRemove = nullptr;
    QString m_sRemoveAction;

    // The batch tools' launches (ToolLaunches.cpp), which the dispatcher runs from the tools'
    // offers.
    std::unique_ptr<ToolLaunches> m_launches;
    void BuildToolLaunches();
    CommandEnd LaunchOffered(const ToolOffer& offer);
};

extern frmMain* g_frmMain;
