// The main window's one dispatcher, its commands and the toolbar events that lead to them.

#include "mainwindow/frmMain.h"

#include "components/cGrid.h"
#include "components/cPopupMenu.h"
#include "components/cStatusBar.h"
#include "components/cToolbar.h"
#include "components/cTreeView.h"
#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "core/WindowModes.h"
#include "id3/frmMP3TagsEditor.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "itemlists/ListNodes.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/PreviewPlayer.h"
#include "mainwindow/ToolLaunches.h"
#include "mainwindow/WaitPointer.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmFreeDB.h"
#include "mainwindow/frmNotes.h"
#include "platform/DesktopOpener.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "recording/RecordingServices.h"
#include "settings/frmOptions.h"
#include "tooldialogs/ToolDialogServices.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QUrl>

namespace {
// Takes the window off the top or puts it there. Changing the flag hides and shows the window
// again, so it is changed only when it differs, and a window in the tray stays hidden: it keeps
// the mode for when it comes back.
void applyOnTop(QWidget* window, bool onTop)
{
    if (bool(window->windowFlags() & Qt::WindowStaysOnTopHint) == onTop)
        return;
    if (window->isVisible())
        SetWindowOnTop(window, onTop);
    else
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

// A window that a command opens must not be covered by the main window: it leaves the top while
// the "On Top" check mark stays as it was.
void leaveOnTop(QWidget* window)
{
    applyOnTop(window, false);
}

// The desktop's mixers, the first one installed is started.
const char* const kMixers[] = {"pavucontrol", "pavucontrol-qt"};
} // namespace

QAction* frmMain::CommandAction(const QString& key) const
{
    return m_commandActions.value(key);
}

void frmMain::m_cMenu_Click(int index)
{
    StopPreview();
    if (index == 0)
        return;
    const QString key = m_cMenu->ItemKey(index);
    // "Remove", "Add Directories" and the root and separator keys run nothing but the tail.
    // A batch tool's command launches its tool as its offer says.
    if (const CommandRow* row = CommandRowFor(key); row && (row->handler || row->offer)) {
        const CommandEnd end = row->offer ? LaunchOffered(*row->offer) : (this->*row->handler)();
        if (end == CommandEnd::Ended)
            return;
    }
    GetFileInfoToGridInfo();
}

void frmMain::RunCommand(const QString& key)
{
    m_cMenu_Click(m_cMenu->IndexForKey(key));
}

// --- batch tool launches ---

void frmMain::BuildToolLaunches()
{
    ToolLaunchHost host;
    host.owner = this;
    host.rows = m_items;
    host.selectedKey = [this] { return SelectedNodeKey(); };
    host.selectedCaption = [this] {
        QTreeWidgetItem* node = cTreeView1->SelectedItem();
        return node ? node->text(0) : QString();
    };
    host.currentRow = [this] { return cGrid1->SelectedRow(); };
    host.openFirstChild = [this] {
        QTreeWidgetItem* node = cTreeView1->SelectedItem();
        if (node && node->childCount() > 0)
            cTreeView1_NodeClick(node->child(0));
    };
    host.noAudioCDDrives = [this] { return g_oAudioCDsNode && !HasAudioCDDrives(); };
    host.sayNoAudioCD = [this] { SayNoAudioCD(); };
    host.openFirstDrive = [this] {
        if (!g_oAudioCDsNode)
            return;
        g_oAudioCDsNode->setExpanded(true);
        if (g_oAudioCDsNode->childCount() > 0)
            cTreeView1_NodeClick(g_oAudioCDsNode->child(0));
    };
    host.addFiles = [this] { RunCommand(QStringLiteral("Add Files")); };
    host.ownDialog = [this](QWidget* dialog) { OwnDialog(dialog); };
    // The Audio CD Maker may have burned a disc to the image drive: it can be read now.
    host.toolClosed = [this] { AddNewAudioCDNodes(); };
    m_launches = std::make_unique<ToolLaunches>(std::move(host));
}

frmMain::CommandEnd frmMain::LaunchOffered(const ToolOffer& offer)
{
    return m_launches && m_launches->LaunchOffered(offer) ? CommandEnd::Finished
                                                          : CommandEnd::Ended;
}

frmMain::CommandEnd frmMain::RunToolCommand(const char* key)
{
    return m_launches && m_launches->RunToolCommand(key) ? CommandEnd::Finished : CommandEnd::Ended;
}

frmMain::CommandEnd frmMain::AudioAnalyserCommand()
{
    if (!m_launches || !m_launches->ToolLaunchChecks(PaddedMessage("Mark the item to edit.", 29)))
        return CommandEnd::Ended;
    RecordingServices* tools = recordingServices();
    if (!tools)
        return CommandEnd::Ended;
    setCursor(Qt::WaitCursor);
    AudioEditorLaunch* editor = tools->LoadAudioEditor(this);
    g_bAbortedAudioEditor = false;
    // The current row, marked or not: the marks check only asks that some row is marked.
    const int current = cGrid1->SelectedRow();
    const QString item = m_items->isRow(current) ? m_items->text(current, ciFile) : QString();
    QString fileToEdit = item;
    bool prepared = true;
    if (GetLastExtension(item).toUpper() != QLatin1String("WAV")) {
        fileToEdit = platform::DataFolder() + QStringLiteral("/tmpeditor.wav");
        // Whatever an earlier preparation left must not pass for this item's sound.
        QFile::remove(fileToEdit);
        std::unique_ptr<AudioEditorProcLaunch> proc = tools->LoadAudioEditorProc(this);
        // The analyser's "File Information" and waveform are the item's own: its copy keeps the
        // item's rate and channels instead of taking the WAV settings.
        proc->KeepSourceFormat(true);
        proc->ConvertFile(item, fileToEdit);
        unsetCursor();
        platform::presenter().execModal(proc->dialog());
        if (proc->outcome() == AudioEditorProcLaunch::Outcome::Aborted)
            g_bAbortedAudioEditor = true;
        // A failed conversion was shown in the preparation window; nothing is opened then.
        prepared = proc->outcome() == AudioEditorProcLaunch::Outcome::Done;
    }
    if (!g_bAbortedAudioEditor && prepared) {
        editor->SetWavFile(fileToEdit);
        editor->LoadFile(fileToEdit);
        editor->dialog()->setWindowTitle(m_items->text(current, ciItemName));
        unsetCursor();
        platform::presenter().execModal(editor->dialog());
        // Closed, it is unloaded; one that was not shown stays loaded for the next time.
        tools->UnloadAudioEditor();
    }
    unsetCursor();
    return CommandEnd::Finished;
}

// The recorder and text to speech need no list: they add their files to it themselves.
frmMain::CommandEnd frmMain::AudioRecorderCommand()
{
    RecordingServices* tools = recordingServices();
    if (!tools)
        return CommandEnd::Ended;
    setCursor(Qt::WaitCursor);
    std::unique_ptr<QDialog> recorder = tools->LoadMicRecorder(this);
    unsetCursor();
    platform::presenter().execModal(recorder.get());
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::TextToSpeechCommand()
{
    RecordingServices* tools = recordingServices();
    if (!tools)
        return CommandEnd::Ended;
    // The main window keeps the hourglass until text to speech has closed.
    setCursor(Qt::WaitCursor);
    std::unique_ptr<QDialog> speech = tools->LoadWaveTTS(this);
    platform::presenter().execModal(speech.get());
    unsetCursor();
    return CommandEnd::Finished;
}

// The list and item commands are in frmMain_lists.cpp.

// --- window, options and help commands ---

frmMain::CommandEnd frmMain::TransparentCommand()
{
    const int item = m_cMenu->IndexForKey(QStringLiteral("Transparent"));
    SetTransparent(!m_cMenu->Checked(item));
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::MinimizeCommand()
{
    showMinimized();
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::GoSysTrayCommand()
{
    PutInTray();
    return CommandEnd::Ended;
}

frmMain::CommandEnd frmMain::ExitCommand()
{
    // Once the window has closed nothing of it may be touched; kept open, the command finishes.
    return close() ? CommandEnd::Ended : CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::FreeDBCommand()
{
    leaveOnTop(this);
    // Only the tracks of a CD drive node can be looked up. An empty list has nothing to look up;
    // a root or a list with rows is told where to look, unless there is nowhere.
    const QString key = SelectedNodeKey();
    if (!IsCDNode(key)) {
        if (g_oAudioCDsNode && !HasAudioCDDrives())
            SayNoAudioCD();
        else if (m_items->Rows() > 0 || IsMainNode(key))
            platform::MsgBox(PaddedMessage("Select the CD drive to get the information about.", 18),
                             platform::vbOKOnly | platform::vbInformation, QString(), this);
        return CommandEnd::Ended;
    }
    if (m_items->Rows() == 0) {
        SayNoAudioCD();
        return CommandEnd::Ended;
    }
    setCursor(Qt::WaitCursor);
    // A window hidden after the last lookup is used again as it is.
    if (!g_frmFreeDB)
        LoadFreeDBWindow();
    if (g_frmFreeDB->GetFreeDB(key) && g_frmFreeDB)
        platform::presenter().execModal(g_frmFreeDB);
    unsetCursor();
    return CommandEnd::Finished;
}

frmFreeDB* frmMain::FreeDBWindow() const
{
    return g_frmFreeDB.data();
}

frmFreeDB* frmMain::LoadFreeDBWindow()
{
    auto* window = new frmFreeDB(this);
    g_frmFreeDB = window;
    connect(window, &frmFreeDB::trackFound, this, [this, window](const FreeDbTrack& entry) {
        if (ApplyFreeDBTrack(entry))
            window->Unload();
    });
    connect(window, &frmFreeDB::unloaded, this, [this, window] {
        if (g_frmFreeDB == window)
            g_frmFreeDB = nullptr;
    });
    window->Form_Load();
    return window;
}

bool frmMain::ApplyFreeDBTrack(const FreeDbTrack& entry)
{
    ItemsListModel& rows = *m_items;
    if (rows.Rows() == 0)
        return false;
    const int16_t track = entry.track;
    // The title stays as the database gives it: the tools that name files after an item turn
    // its folder separators into "-" (ExpandFileNamePattern).
    rows.setText(track, ciItemName, entry.title + QStringLiteral(".cda"));
    rows.setText(track, ciTagArtist, entry.artist);
    rows.setText(track, ciTagAlbum, entry.album);
    // The rest of what the database knows goes into the tags too, so a ripped track carries its
    // title, number, year and genre; what the entry leaves out keeps the row's default.
    rows.setText(track, ciTagTitle, entry.title);
    rows.setText(track, ciTagTrack, QString::number(track));
    if (!entry.year.isEmpty())
        rows.setText(track, ciTagYear, entry.year);
    if (!entry.genre.isEmpty())
        rows.setText(track, ciTagGen, entry.genre);
    if (track != rows.Rows())
        return false;
    // The last track: the drive's node is named after the disc.
    if (QTreeWidgetItem* node = cTreeView1->SelectedItem()) {
        const QString caption = entry.discArtist + QStringLiteral(" - ") + entry.album;
        node->setText(0, caption);
        bool cancel = false;
        cTreeView1_AfterLabelEdit(node, caption, cancel);
        lblListName->setText(node->text(0));
    }
    return true;
}

frmMain::CommandEnd frmMain::OnTopCommand()
{
    const int item = m_cMenu->IndexForKey(QStringLiteral("On Top"));
    SetOnTop(!m_cMenu->Checked(item));
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::MasterVolumeCommand()
{
    leaveOnTop(this);
    for (const char* mixer : kMixers) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(mixer));
        if (!program.isEmpty()) {
            platform::startProgram(program, {});
            return CommandEnd::Finished;
        }
    }
    platform::MsgBox(QStringLiteral("No volume control is installed. Install \"pavucontrol\" to "
                                    "set the volume from here."),
                     platform::vbInformation, QString(), this);
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::EventsCommand()
{
    return ShowOptionsPage(QStringLiteral("Events"));
}
frmMain::CommandEnd frmMain::ViewCommand()
{
    return ShowOptionsPage(QStringLiteral("View"));
}
frmMain::CommandEnd frmMain::GeneralCommand()
{
    return ShowOptionsPage(QStringLiteral("General"));
}
frmMain::CommandEnd frmMain::ID3TagsCommand()
{
    return ShowOptionsPage(QStringLiteral("ID3 Tags"));
}
frmMain::CommandEnd frmMain::AdvancedCommand()
{
    return ShowOptionsPage(QStringLiteral("Advanced"));
}

frmMain::CommandEnd frmMain::ShowOptionsPage(const QString& pageKey)
{
    leaveOnTop(this);
    frmOptions* options = LoadOptionsDialog();
    OwnDialog(options);
    options->ShowPage(pageKey);
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::AboutCommand()
{
    leaveOnTop(this);
    frmAbout about(this);
    about.Form_Load();
    platform::presenter().execModal(&about);
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::MP3TagsEditorCommand()
{
    leaveOnTop(this);
    if (!g_frmMP3TagsEditor) {
        WaitPointer wait;
        LoadMP3TagsEditor();
    }
    ShowMP3TagsEditor();
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::NotesCommand()
{
    leaveOnTop(this);
    ShowNotes();
    return CommandEnd::Finished;
}

void frmMain::ShowHelpAddress(const QUrl& address)
{
    const QString page = address.isLocalFile() ? address.toLocalFile() : address.toString();
    if (address.isLocalFile() && !QFileInfo(page).isFile()) {
        platform::MsgBox(QStringLiteral("There is no help page: ") + page +
                             QStringLiteral(" is missing. Reinstall the program to get it back."),
                         platform::vbExclamation, QString(), this);
        return;
    }
    if (!platform::openWithDesktop(address))
        platform::MsgBox(QStringLiteral("The help page cannot be shown: no program of the "
                                        "desktop opens ") +
                             page + QStringLiteral("."),
                         platform::vbExclamation, QString(), this);
}

frmMain::CommandEnd frmMain::HelpTopicCommand()
{
    // The help page is installed with the program; the desktop's browser shows it.
    ShowHelpAddress(
        QUrl::fromLocalFile(platform::ResourceFolder() + QStringLiteral("/help/index.html")));
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::SupportCommand()
{
    if (g_sSupportPage.isEmpty())
        platform::MsgBox(QStringLiteral("There is no support address."), platform::vbInformation,
                         QString(), this);
    else
        ShowHelpAddress(QUrl(g_sSupportPage));
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::RCExitCommand()
{
    return ExitCommand();
}

frmMain::CommandEnd frmMain::RCOpenCommand()
{
    cSysTray1_TrayClick(1);
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::OpenDefaultPlayerCommand()
{
    leaveOnTop(this);
    const int row = cGrid1->SelectedRow();
    if (!RowsShown() || !m_items->isRow(row))
        return CommandEnd::Finished;
    // The desktop's own player for the file; one it cannot open is not reported.
    platform::openWithDesktop(QUrl::fromLocalFile(m_items->text(row, ciFile)));
    return CommandEnd::Finished;
}

// --- modes ---

void frmMain::SetOnTop(bool bOnTop)
{
    applyOnTop(this, bOnTop);
    if (tlbrTop)
        tlbrTop->ButtonChecked(QStringLiteral("On Top"), bOnTop);
    m_cMenu->Checked(m_cMenu->IndexForKey(QStringLiteral("On Top")), bOnTop);
}

void frmMain::SetTransparent(bool bTransparent)
{
    if (bTransparent)
        SetWindowAlpha(this, 90);
    else
        ClearWindowAlpha(this);
    if (tlbrTop)
        tlbrTop->ButtonChecked(QStringLiteral("Transparent"), bTransparent);
    m_cMenu->Checked(m_cMenu->IndexForKey(QStringLiteral("Transparent")), bTransparent);
}

// --- toolbars and status panels ---

void frmMain::ShowPopupUnder(const cToolbar* toolbar, int buttonIndex, const QString& anchorKey)
{
    int32_t x = 0;
    int32_t y = 0;
    if (!toolbar->GetButtonRect(buttonIndex, x, y))
        return;
    m_cMenu->ShowPopupMenu(x, y, 0, 0, 0, 0, true, m_cMenu->IndexForKey(anchorKey));
}

namespace {
// The popup that a drop-down key of the top toolbar opens, named by an item it holds.
QString popupAnchorOf(const QString& key)
{
    static const std::pair<const char*, const char*> anchors[] = {
        {"Items List", "Save As"}, {"Tools", "Notes"}, {"Options", "ID3 Tags"},
        {"Mode", "Transparent"},   {"Help", "About"},  {"Projects", "New Items List"},
    };
    for (const auto& a : anchors) {
        if (key == QLatin1String(a.first))
            return QString::fromLatin1(a.second);
    }
    return QString();
}

bool isToolKey(const QString& key)
{
    const CommandRow* row = CommandRowFor(key);
    return row && row->isTool();
}
} // namespace

void frmMain::AttachPopupMenus()
{
    auto attach = [this](cToolbar* bar, int index, const QString& anchor) {
        if (QMenu* popup = m_cMenu->PopupFor(m_cMenu->IndexForKey(anchor)))
            bar->ButtonMenu(index, popup);
    };
    for (int i = 0; i < tlbrTop->ButtonCount(); ++i) {
        if (const QString anchor = popupAnchorOf(tlbrTop->ButtonKey(i)); !anchor.isEmpty())
            attach(tlbrTop, i, anchor);
    }
    attach(tlbrPlayButtons, tlbrPlayButtons->ButtonIndex(QStringLiteral("Play")),
           QStringLiteral("Open Default Player"));
}

void frmMain::tlbrTop_ButtonClick(int index)
{
    const QString key = tlbrTop->ButtonKey(index);
    if (key != QLatin1String("On Top")) {
        const int onTop = tlbrTop->ButtonIndex(QStringLiteral("On Top"));
        // Without an "On Top" button the test cannot be made, and the mode is left all the same.
        if (onTop < 0 || tlbrTop->ButtonChecked(onTop))
            SetOnTop(false);
    }
    if (key == QLatin1String("Add"))
        RunCommand(QStringLiteral("Add Files"));
    else if (key == QLatin1String("Convert"))
        RunCommand(QStringLiteral("Audio Converter"));
    else if (isToolKey(key) || key == QLatin1String("On Top") ||
             key == QLatin1String("Transparent"))
        RunCommand(key);
    else if (const QString anchor = popupAnchorOf(key); !anchor.isEmpty())
        ShowPopupUnder(tlbrTop, index, anchor);
}

void frmMain::tlbrTop_ButtonDropDown(int index)
{
    const QString anchor = popupAnchorOf(tlbrTop->ButtonKey(index));
    if (!anchor.isEmpty())
        ShowPopupUnder(tlbrTop, index, anchor);
}

void frmMain::tlbrProjects_ButtonClick(int index)
{
    SetOnTop(false);
    RunCommand(tlbrProjects->ButtonKey(index));
}

void frmMain::tlbrList_ButtonClick(int index)
{
    SetOnTop(false);
    RunCommand(tlbrList->ButtonKey(index));
}

void frmMain::tlbrRecorder_ButtonClick(int index)
{
    const QString key = tlbrRecorder->ButtonKey(index);
    if (isToolKey(key))
        RunCommand(key);
    else if (key == QLatin1String("Edit"))
        RunCommand(QStringLiteral("Audio Analyser"));
    else if (key == QLatin1String("Tools"))
        ShowPopupUnder(tlbrRecorder, index, QStringLiteral("Notes"));
    else if (key == QLatin1String("Play"))
        m_player->StartPlay();
    else if (key == QLatin1String("Pause"))
        m_player->PausePlay(tlbrRecorder->ButtonChecked(index));
    else if (key == QLatin1String("Stop"))
        m_player->StopAction();
}

void frmMain::tlbrRecorder_ButtonDropDown(int index)
{
    const QString key = tlbrRecorder->ButtonKey(index);
    if (key == QLatin1String("Play"))
        ShowPopupUnder(tlbrRecorder, index, QStringLiteral("Open Default Player"));
    else if (key == QLatin1String("Tools"))
        ShowPopupUnder(tlbrRecorder, index, QStringLiteral("Notes"));
}

void frmMain::cStatusBar1_PanelClick(int index)
{
    // "Main" is no command key: its click only reaches the dispatcher's first step.
    RunCommand(cStatusBar1->PanelKey(index));
}
