// The lists tree, the items grid and the information grid of the main window, and the list and
// item commands of the dispatcher. The rows live in one ItemsListModel; every change to them is
// written to the selected list's file at once.

#include "mainwindow/frmMain.h"

#include "components/cGrid.h"
#include "components/cPopupMenu.h"
#include "components/cStatusBar.h"
#include "components/cTreeView.h"
#include "core/AppModes.h"
#include "core/CommonDialogs.h"
#include "core/FileFunctions.h"
#include "core/FileFunctionsWidgets.h"
#include "core/Formats.h"
#include "core/ImageLists.h"
#include "core/WindowModes.h"
#include "core/frmFileCopy.h"
#include "itemlists/AddFiles.h"
#include "itemlists/ItemEdit.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListNodes.h"
#include "itemlists/ListSession.h"
#include "itemlists/frmDirProperties.h"
#include "itemlists/frmItem.h"
#include "itemlists/frmStat.h"
#include "mainwindow/DriveFolder.h"
#include "mainwindow/PreviewPlayer.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {
const char kAddPrompt[] = "Add or Drag and Drop audio items to here.";

// The image list of the items grid: unmarked, marked, audio and data track.
QIcon imgGrid(int index)
{
    switch (index) {
    case kImageUnmarked:
        return QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton);
    case kImageMarked:
        return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
    case kImageAudio:
        return QApplication::style()->standardIcon(QStyle::SP_MediaVolume);
    case kImageData:
        return QApplication::style()->standardIcon(QStyle::SP_DriveCDIcon);
    default:
        return QIcon();
    }
}

// A list file that could not be written keeps its old content; the user hears of it.
void reportUnsaved(const QString& key, const QString& error, QWidget* owner)
{
    platform::MsgBox(QStringLiteral("The Items List '") + GetFileName(key) +
                         QStringLiteral("' could not be saved: ") + error,
                     platform::vbExclamation, QString(), owner);
}

// What the list commands cannot do on a drive's tracks is told in an information box; the
// trailing blanks widen it.
void refuseOnDrive(const char* text, QWidget* owner)
{
    platform::MsgBox(QString::fromLatin1(text) + QString(20, QLatin1Char(' ')),
                     platform::vbOKOnly | platform::vbInformation, QString(), owner);
}

// A left click on a label runs the handler: the list name over the grid opens the list's
// properties, the one way to them while the lists tree is hidden.
class LabelClick : public QObject {
public:
    LabelClick(QLabel* label, std::function<void()> handler)
        : QObject(label), m_handler(std::move(handler))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_handler();
        return false;
    }

private:
    std::function<void()> m_handler;
};
} // namespace

AudioTags frmMain::DefaultTags()
{
    AudioTags tags;
    tags.sAlbum = appSettings().tags.sTagAlbum;
    tags.sArtist = appSettings().tags.sTagArtist;
    tags.sComment = appSettings().tags.sTagComment;
    tags.sGenre = appSettings().tags.sTagGenre;
    tags.sYear = appSettings().tags.sTagYear;
    tags.sTitle = appSettings().tags.sTagSong;
    tags.sTrack = appSettings().tags.sTagTrack;
    return tags;
}

// --- building ---

void frmMain::BuildListsArea()
{
    // The tree, the grids and the caption strip are children of the layout surface: the layout
    // pass places each by its name.
    cTreeView1 = new cTreeView(m_surface);
    cTreeView1->setObjectName(QStringLiteral("cTreeView1"));
    cTreeView1->setAccessibleName(QStringLiteral("Items Lists"));
    cTreeView1->ImageList(imgMenu);
    connect(cTreeView1, &cTreeView::NodeClick, this, &frmMain::cTreeView1_NodeClick);
    connect(cTreeView1, &cTreeView::AfterLabelEdit, this, &frmMain::cTreeView1_AfterLabelEdit);

    // The list's name stands in the caption strip over the grid.
    auto* picTitleList = new QFrame(m_surface);
    picTitleList->setObjectName(QStringLiteral("picTitleList"));
    auto* captionLayout = new QHBoxLayout(picTitleList);
    captionLayout->setContentsMargins(TwipsToPixels(60), 0, 0, 0);
    lblListName = new QLabel(picTitleList);
    lblListName->setObjectName(QStringLiteral("lblListName"));
    lblListName->setTextFormat(Qt::PlainText);
    QFont bold = lblListName->font();
    bold.setBold(true);
    lblListName->setFont(bold);
    captionLayout->addWidget(lblListName);
    new LabelClick(lblListName, [this] { lblListName_Click(); });

    m_list = new ListSession(this);
    m_items = &m_list->rows();
    cGrid1 = new cGrid(m_surface);
    cGrid1->setObjectName(QStringLiteral("cGrid1"));
    cGrid1->setAccessibleName(QStringLiteral("Items"));
    SetupItemsGrid();

    // The empty-list notice lies over the grid's cells and takes drops like the grid; the
    // reading progress runs along the foot of the cells.
    picEmptyMsg = new cDropFrame(cGrid1->viewport());
    picEmptyMsg->setObjectName(QStringLiteral("picEmptyMsg"));
    picEmptyMsg->setAccessibleName(QStringLiteral("Empty list"));
    auto* emptyLayout = new QVBoxLayout(picEmptyMsg);
    lblEmptylist = new QLabel(QStringLiteral("Empty list."), picEmptyMsg);
    lblEmptylist->setObjectName(QStringLiteral("lblEmptylist"));
    lblAddorDrag = new QLabel(QString::fromLatin1(kAddPrompt), picEmptyMsg);
    lblAddorDrag->setObjectName(QStringLiteral("lblAddorDrag"));
    emptyLayout->addStretch(1);
    for (QLabel* l : {lblEmptylist, lblAddorDrag}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        emptyLayout->addWidget(l);
    }
    emptyLayout->addStretch(1);
    picEmptyMsg->hide();
    prgStatus = new QProgressBar(cGrid1->viewport());
    prgStatus->setObjectName(QStringLiteral("prgStatus"));
    prgStatus->setAccessibleName(QStringLiteral("Loading the Items List"));
    prgStatus->hide();
    // Laid out over the whole cell area, whatever size the grid takes.
    auto* overlay = new QVBoxLayout(cGrid1->viewport());
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->addWidget(picEmptyMsg, 1);
    overlay->addStretch(0);
    overlay->addWidget(prgStatus, 0, Qt::AlignBottom);
    connect(picEmptyMsg, &cDropFrame::FilesDropped, this, &frmMain::cGrid1_OLEDragDrop);

    cGridInfo = new cGrid(m_surface);
    cGridInfo->setObjectName(QStringLiteral("cGridInfo"));
    cGridInfo->setAccessibleName(QStringLiteral("Item information"));
    SetupInfoGrid();

    connect(m_list, &ListSession::readProgress, this, [this](int value, int maximum) {
        prgStatus->setMaximum(maximum);
        prgStatus->setValue(value);
    });
    connect(m_list, &ListSession::readFinished, this, &frmMain::OnListLoaded);
    connect(m_list, &ListSession::statusText, this,
            [this](const QString& text, const QString& sentence) {
                cStatusBar1->PanelText(QStringLiteral("Main"), text, sentence);
            });
    connect(m_list, &ListSession::saveFailed, this,
            [this](const QString& key, const QString& error) { reportUnsaved(key, error, this); });

    tmrRemove = new QTimer(this);
    tmrRemove->setObjectName(QStringLiteral("tmrRemove"));
    tmrRemove->setSingleShot(true);
    tmrRemove->setInterval(50);
    connect(tmrRemove, &QTimer::timeout, this, [this] {
        const QString action = m_sRemoveAction;
        m_sRemoveAction.clear();
        if (action == QLatin1String("All"))
            ClearItemsList();
        else if (action == QLatin1String("Item"))
            RemoveSelectedItems();
    });
}

void frmMain::SetupItemsGrid()
{
    cGrid1->DefaultRowHeight(24);
    cGrid1->ImageList(imgGrid, ItemsListModel::ImageIndexRole);
    cGrid1->BoldRole(ItemsListModel::BoldRole);
    cGrid1->setModel(m_items);
    for (int c = 0; c < kListItemColumnCount; ++c)
        cGrid1->AddColumn(ListItemColumnKeyText(c), ListItemColumnWidth(c),
                          ListItemColumnShownInMain(c));
    // The names take the room the window has beyond the other columns' widths.
    cGrid1->StretchColumn(ListItemColumnKeyText(ciItemName));
    cGrid1->GridLines(true);
    cGrid1->HotTrack(true);
    connect(cGrid1, &cGrid::MouseUp, this, &frmMain::cGrid1_MouseUp);
    connect(cGrid1, &cGrid::DblClick, this, &frmMain::cGrid1_DblClick);
    connect(cGrid1, &cGrid::FilesDropped, this, &frmMain::cGrid1_OLEDragDrop);
    connect(cGrid1, &cGrid::SelectionChange, this, &frmMain::cGrid1_SelectionChange);
    connect(cGrid1, &cGrid::DeletePressed, this,
            [this] { RunCommand(QStringLiteral("Remove Item")); });
    connect(cGrid1, &cGrid::ToggleMarks, this, &frmMain::cGrid1_ToggleMarks);
}

void frmMain::SetupInfoGrid()
{
    m_info = new QStandardItemModel(0, 2, this);
    m_info->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    cGridInfo->DefaultRowHeight(20);
    cGridInfo->setModel(m_info);
    cGridInfo->AddColumn(QStringLiteral("Name"), 70);
    cGridInfo->AddColumn(QStringLiteral("Value"), 130);
    cGridInfo->GridLines(true);
    cGridInfo->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(cGridInfo, &cGrid::DblClick, this, &frmMain::cGridInfo_DblClick);
}

void frmMain::ApplyGridDisplay(bool hotTrack, bool gridLines)
{
    if (!cGrid1)
        return;
    cGrid1->HotTrack(hotTrack);
    cGrid1->GridLines(gridLines);
}

// --- the tree ---

void frmMain::setTree()
{
    if (!cTreeView1)
        return;
    cTreeView1->Select(nullptr);
    cTreeView1->clear();
    g_oItemsListsNode = nullptr;
    g_oAudioCDsNode = nullptr;
    // Before the settings are read there is no lists folder: nothing is made anywhere.
    if (appSettings().general.sListsFolder.isEmpty())
        return;
    EnsureListsFolder(appSettings().general.sListsFolder);
    if (g_lShowItemsLists == 1) {
        g_oItemsListsNode =
            cTreeView1->AddNode(nullptr, ItemsListsRootKey(appSettings().general.sListsFolder),
                                QStringLiteral("Items Lists"), 17, 17);
        for (const QString& name : ItemsListFileNames(appSettings().general.sListsFolder)) {
            cTreeView1->AddNode(g_oItemsListsNode,
                                ListNodeKey(appSettings().general.sListsFolder, name),
                                ListNodeCaption(name), 42, 43);
        }
        g_oItemsListsNode->setExpanded(true);
    }
    if (g_lShowAudioCDRipper == 1)
        AddAudioCDNodes();
    // Lists are named in place (F2, "Rename Items List", a new list).
    cTreeView1->LabelEdit(true);
}

void frmMain::ShowFirstList()
{
    // Rows of a list other than the selected one must never stay in the grid.
    if (g_oItemsListsNode) {
        if (g_oItemsListsNode->childCount() > 0) {
            cTreeView1_NodeClick(g_oItemsListsNode->child(0));
            return;
        }
        // A lists folder that holds other files but no list: a new list, so that there is
        // always one to add to.
        cTreeView1_NodeClick(g_oItemsListsNode);
        RunCommand(QStringLiteral("New Items List"));
        return;
    }
    if (g_oAudioCDsNode && g_oAudioCDsNode->childCount() > 0)
        cTreeView1_NodeClick(g_oAudioCDsNode->child(0));
}

QString frmMain::SelectedNodeKey() const
{
    return cTreeView1 ? cTreeView::Key(cTreeView1->SelectedItem()) : QString();
}

bool frmMain::IsLoadingList() const
{
    return m_list && m_list->isReading();
}

void frmMain::cTreeView1_NodeClick(QTreeWidgetItem* node)
{
    // A drive's tracks are written in one go; a click meanwhile (from a box shown during it, or
    // the poll) is dropped.
    if (!node || m_bLoadingCD)
        return;
    cTreeView1->Select(node);
    if (tmrCDs)
        tmrCDs->stop();
    const QString key = cTreeView::Key(node);
    // Whatever the panel said of the list shown before is not said of what is shown now, not even
    // while a list is read; a list tells its own counts once read.
    cStatusBar1->PanelText(QStringLiteral("Main"), QStringLiteral("Ready."));
    if (IsMainNode(key)) {
        // A root holds no rows; the list read before is not kept where a save could reach it.
        m_list->showNoList();
        prgStatus->hide();
        cGrid1->unsetCursor();
        GetFileInfoToGridInfo();
        DisplayGridInfoStatusBar();
        m_list->dropAddsForOtherLists();
        return;
    }
    StopPreview();
    lblListName->setText(node->text(0));
    if (IsCDNode(key)) {
        ShowAudioCDNode(node);
        m_list->dropAddsForOtherLists();
        return;
    }
    // A click during a load wins: the list clicked last is the one read and shown.
    picEmptyMsg->hide();
    prgStatus->setValue(0);
    prgStatus->show();
    // Busy over the lists only: the rest of the window stays usable while the list is read.
    cGrid1->setCursor(Qt::BusyCursor);
    m_list->showList(key, appSettings().tags.bCopyID3FromSource);
}

void frmMain::OnListLoaded(bool shown)
{
    cGrid1->unsetCursor();
    if (!shown)
        return;
    prgStatus->hide();
    // An empty list too: the panel must not go on with the counts of the list shown before. The
    // records this list keeps for files that are away are told right after.
    cStatusBar1->PanelText(QStringLiteral("Main"), QStringLiteral("Ready."));
    if (m_items->Rows() > 0) {
        picEmptyMsg->hide();
        cGrid1->SelectedRow(appSettings().general.bSelectTheLastItem ? m_items->Rows() : 1);
    } else {
        ShowEmptyState();
    }
    GetFileInfoToGridInfo();
    DisplayGridInfoStatusBar();
    // What arrived while the list was read is carried out now that it is shown, after this
    // handler, as a dialog may open.
    if (m_list->hasWaitingAdds())
        QTimer::singleShot(0, this, &frmMain::RunPendingAdds);
}

void frmMain::ShowEmptyState()
{
    lblAddorDrag->setText(QString::fromLatin1(kAddPrompt));
    picEmptyMsg->show();
    picEmptyMsg->raise();
}

void frmMain::cTreeView1_AfterLabelEdit(QTreeWidgetItem* node, const QString& NewString,
                                        bool& Cancel)
{
    const QString oldKey = cTreeView::Key(node);
    const ListRename r = RenameListInPlace(oldKey, node->text(0), NewString);
    switch (r.outcome) {
    case ListRename::Unchanged:
    case ListRename::CaptionOnly:
        return;
    case ListRename::Refused:
        if (!r.message.isEmpty())
            platform::MsgBox(r.message, platform::vbInformation, QString(), this);
        Cancel = true;
        // The node stays selected, so the next change of the list is not saved elsewhere.
        cTreeView1->Select(node);
        cTreeView1->StartLabelEdit(node);
        return;
    case ListRename::Failed:
        platform::MsgBox(r.message, platform::vbInformation, QString(), this);
        Cancel = true;
        cTreeView1->Select(node);
        return;
    case ListRename::Renamed:
        break;
    }
    cTreeView::Key(node, r.newKey);
    node->setText(0, r.newCaption);
    m_list->listRenamed(oldKey, r.newKey);
    lblListName->setText(r.newCaption);
    cTreeView1_NodeClick(node);
}

void frmMain::RemoveItemsList()
{
    if (!g_oItemsListsNode || g_oItemsListsNode->childCount() < 2)
        return;
    QTreeWidgetItem* node = cTreeView1->SelectedItem();
    const QString key = cTreeView::Key(node);
    const QString question = RemoveItemsListQuestion(key);
    if (!question.isEmpty() &&
        platform::MsgBox(question, platform::vbInformation | platform::vbYesNo, QString(), this) !=
            platform::vbYes)
        return;
    m_list->removeList(key);
    cTreeView1->Select(nullptr);
    delete node;
    cTreeView1_NodeClick(g_oItemsListsNode->child(g_oItemsListsNode->childCount() - 1));
}

// --- saving and the panels ---

bool frmMain::SaveGridToFile()
{
    return m_list->save(SelectedNodeKey());
}

void frmMain::DisplayGridInfoStatusBar()
{
    if (cStatusBar1)
        cStatusBar1->PanelText(QStringLiteral("Items List Properties"), m_items->summaryText());
}

void frmMain::GetFileInfoToGridInfo()
{
    if (!m_info)
        return;
    m_info->removeRows(0, m_info->rowCount());
    const int row = cGrid1->SelectedRow();
    if (m_items->Rows() == 0)
        return;
    const ListItem& item = m_items->item(row);
    AudioFileInfo info;
    const bool opened =
        !item.text(ciFile).isEmpty() && probeAudioFile(item.text(ciFile), info, nullptr);
    for (const ItemInfoRow& r : ItemInfoRows(item, row, opened ? &info : nullptr)) {
        auto* name = new QStandardItem(r.name);
        auto* value = new QStandardItem(r.value);
        name->setEditable(false);
        value->setEditable(false);
        m_info->appendRow({name, value});
    }
}

// --- the grid's mouse and drops ---

bool frmMain::ListRowsShown() const
{
    return IsListNode(SelectedNodeKey()) && m_list->listRowsReady();
}

bool frmMain::ListHoldsRecords() const
{
    // Records kept for files not found count too: clearing is the one way to be rid of them
    // while their files are away.
    return m_items->Rows() > 0 || !m_items->hiddenRecords().isEmpty();
}

bool frmMain::RowsShown() const
{
    return ListRowsShown() || (IsCDNode(SelectedNodeKey()) && !m_bLoadingCD);
}

void frmMain::cGrid1_SelectionChange()
{
    GetFileInfoToGridInfo();
}

void frmMain::cGrid1_MouseUp(Qt::MouseButton button, int x, int y)
{
    if (button == Qt::RightButton && m_items->Rows() > 0) {
        const QPoint p = cGrid1->viewport()->mapToGlobal(QPoint(x, y));
        m_cMenu->ShowPopupMenuAtPoint(p.x(), p.y(),
                                      m_cMenu->IndexForKey(QStringLiteral("MarkUnmark All")), true);
        return;
    }
    // The mark strip at the grid's left edge.
    if (PixelsToTwips(x) > 300 || !RowsShown())
        return;
    if (m_player)
        m_player->LoadSelectedIntoPlayer();
    if (cGrid1->SelectedCol() == ciInc + 1)
        m_list->toggleMarks(SelectedNodeKey(), {cGrid1->SelectedRow()});
}

void frmMain::cGrid1_ToggleMarks(const QVector<int>& rows)
{
    if (RowsShown())
        m_list->toggleMarks(SelectedNodeKey(), rows);
}

void frmMain::cGrid1_DblClick()
{
    const int row = cGrid1->SelectedRow();
    if (!m_items->isRow(row))
        return;
    if (m_items->item(row).isDataTrack()) {
        platform::MsgBox(QStringLiteral("Cannot edit a data track.") +
                             QString(36, QLatin1Char(' ')),
                         platform::vbInformation, QString(), this);
        return;
    }
    ShowItemProperties(row);
}

void frmMain::cGridInfo_DblClick()
{
    cGrid1_DblClick();
}

void frmMain::ShowItemProperties(int row)
{
    if (!ListRowsShown())
        return;
    cGrid1->SelectedRow(row);
    // The grid's selection follows the rows the dialog moves to.
    const frmItem::Result shown = frmItem::ShowFor(this, *m_items, row, SelectedNodeKey(),
                                                   [this](int r) { cGrid1->SelectedRow(r); });
    if (shown.row > 0)
        cGrid1->SelectedRow(shown.row);
    if (shown.saved)
        DisplayGridInfoStatusBar();
}

void frmMain::cGrid1_OLEDragDrop(const QStringList& paths)
{
    if (paths.isEmpty() || WaitForListShown(paths) || !ListRowsShown())
        return;
    AddPathsToList(paths, false);
}

bool frmMain::WaitForListShown(const QStringList& paths)
{
    return IsListNode(SelectedNodeKey()) && m_list->holdUntilRead(paths);
}

void frmMain::RunPendingAdds()
{
    m_list->dropAddsForOtherLists();
    // One at a time, in the order they came: each may open a dialog or a message, and an add of
    // files runs on until its end, which comes back here.
    QStringList paths;
    bool named = false;
    while (IsListNode(SelectedNodeKey()) && m_list->takeNextAdd(paths, &named)) {
        if (paths.isEmpty())
            AddFiles();
        else
            AddPathsToList(paths, named);
    }
}

void frmMain::AddFiles()
{
    // Off the top for the dialog; changing the flag shows the window again, so only when set.
    if (windowFlags() & Qt::WindowStaysOnTopHint)
        SetWindowOnTop(this, false);
    const FileDialogResult chosen =
        ShowOpenDialog({GetAudioFileFilter(), QStringLiteral("Add audio files")}, this, true);
    if (chosen.bCancelled || chosen.nCount == 0)
        return;
    // One chosen file comes as its full path; several as names in the folder.
    const QStringList names = chosen.nCount == 1
                                  ? QStringList{QFileInfo(chosen.sNames.value(1)).fileName()}
                                  : chosen.sNames.mid(1);
    AddPathsToList(ChosenPathsToAdd(chosen.sFolder, names), true);
}

void frmMain::AddPathsToList(const QStringList& paths, bool namedByUser)
{
    // One add at a time: files that come while one runs wait for it, in their order.
    if (m_list->holdUntilAddEnds(paths, namedByUser))
        return;
    auto* stat = new frmStat(this);
    stat->Form_Load();
    connect(stat, &frmStat::Finished, this, [this, stat] {
        stat->deleteLater();
        // An add whose list is no longer shown has been written into that list's file.
        if (!m_list->endAdd()) {
            RunPendingAdds();
            return;
        }
        if (m_items->Rows() > 0) {
            cGrid1->SelectedRow(appSettings().general.bSelectTheLastItem ? m_items->Rows() : 1);
            GetFileInfoToGridInfo();
            cGrid1->SelectedCol(2);
            picEmptyMsg->hide();
            cStatusBar1->PanelText(QStringLiteral("Main"), QStringLiteral("Ready."));
        } else {
            ShowEmptyState();
        }
        SaveGridToFile();
        DisplayGridInfoStatusBar();
        RunPendingAdds();
    });
    stat->AddFilesToList(paths, m_list->beginAdd(), appSettings().tags.bCopyID3FromSource,
                         DefaultTags(), namedByUser);
}

// --- clearing and removing ---

void frmMain::ClearItemsList()
{
    if (!ListHoldsRecords() || !ListRowsShown())
        return;
    StopPreview();
    m_items->SetRowUnBold();
    if (platform::MsgBox(ClearListQuestion(cTreeView1->SelectedItem()->text(0)),
                         platform::vbExclamation | platform::vbYesNo, QString(),
                         this) != platform::vbYes)
        return;
    DoClearTheList();
}

void frmMain::DoClearTheList()
{
    const QString key = SelectedNodeKey();
    if (!IsListNode(key) || IsLoadingList())
        return;
    if (EmptyListFile(key))
        cTreeView1_NodeClick(cTreeView1->SelectedItem());
}

bool frmMain::EmptyListFile(const QString& key)
{
    return m_list->emptyList(key);
}

void frmMain::ClearListOnExit()
{
    // No question and no reading back: the window is going. A list still being read is emptied
    // all the same, as its file is what the next start shows.
    const QString key = SelectedNodeKey();
    if (IsListNode(key))
        EmptyListFile(key);
}

void frmMain::RemoveSelectedItems()
{
    if (m_items->Rows() == 0 || !ListRowsShown())
        return;
    StopPreview();
    m_items->SetRowUnBold();
    const int current = cGrid1->SelectedRow();
    if (appSettings().general.bDisplayMSGWhenErase &&
        platform::MsgBox(RemoveItemQuestion(m_items->text(current, ciItemName),
                                            cTreeView1->SelectedItem()->text(0)),
                         platform::vbInformation | platform::vbYesNo, QString(),
                         this) != platform::vbYes)
        return;
    QVector<int> selected = cGrid1->SelectedRows();
    if (selected.isEmpty() && current > 0)
        selected << current;
    const std::optional<int> next = m_list->removeRows(SelectedNodeKey(), selected, current);
    if (!next) {
        cGrid1->SelectedRow(current);
        return;
    }
    if (*next > 0)
        cGrid1->SelectedRow(*next);
    DisplayGridInfoStatusBar();
    if (m_items->Rows() == 0)
        ShowEmptyState();
    else
        picEmptyMsg->hide();
}

// --- marks and order ---

void frmMain::SetAllMarks(bool mark)
{
    m_list->setAllMarks(SelectedNodeKey(), mark);
}

frmMain::CommandEnd frmMain::MoveCurrentRow(int move)
{
    if (!RowsShown() || m_items->Rows() == 0)
        return CommandEnd::Ended;
    const int current = m_list->moveCurrentRow(SelectedNodeKey(), move, cGrid1->SelectedRow());
    if (current > 0)
        cGrid1->SelectedRow(current);
    return CommandEnd::Finished;
}

// --- the dispatcher's list and item commands ---

frmMain::CommandEnd frmMain::AddFilesCommand()
{
    const QString key = SelectedNodeKey();
    if (IsCDNode(key)) {
        refuseOnDrive("Adding new items to the Audio CD List is not possible.", this);
        return CommandEnd::Ended;
    }
    if (WaitForListShown(QStringList()))
        return CommandEnd::Finished;
    if (!ListRowsShown())
        return CommandEnd::Ended;
    AddFiles();
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::AddDirectoriesCommand()
{
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::NewItemsListCommand()
{
    if (!g_oItemsListsNode || IsLoadingList() || IsCDNode(SelectedNodeKey()))
        return CommandEnd::Ended;
    const QString name = NewItemsListFileName(appSettings().general.sListsFolder);
    QFile file(appSettings().general.sListsFolder + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        platform::MsgBox(QStringLiteral("Cannot create the Items List '") + name +
                             QStringLiteral("': ") + file.errorString(),
                         platform::vbExclamation, QString(), this);
        return CommandEnd::Ended;
    }
    file.close();
    QTreeWidgetItem* node = cTreeView1->AddNode(
        g_oItemsListsNode, ListNodeKey(appSettings().general.sListsFolder, name),
        ListNodeCaption(name), 42, 43);
    cTreeView1_NodeClick(node);
    cTreeView1->LabelEdit(true);
    cTreeView1->StartLabelEdit(node);
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::RenameItemsListCommand()
{
    // Lists and drives are renamed in the properties window (a drive there names only its node).
    QTreeWidgetItem* node = cTreeView1->SelectedItem();
    if (!node || !(IsListNode(cTreeView::Key(node)) || IsCDNode(cTreeView::Key(node))) ||
        node->text(0) == QLatin1String("Items Lists"))
        return CommandEnd::Ended;
    RunCommand(QStringLiteral("Items List Properties"));
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::RemoveItemsListCommand()
{
    if (!IsListNode(SelectedNodeKey()) || IsLoadingList())
        return CommandEnd::Ended;
    RemoveItemsList();
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::ItemsListPropertiesCommand()
{
    QTreeWidgetItem* node = cTreeView1->SelectedItem();
    if (!node || IsLoadingList())
        return CommandEnd::Ended;
    frmDirProperties::ShowFor(this, cTreeView::Key(node), node->text(0), m_items->summaryText(),
                              [this](const QString& oldKey, const ListRename& change) {
                                  // The dialog renames the node it was opened for, wherever the
                                  // selection is now.
                                  QTreeWidgetItem* renamed = cTreeView1->NodeByKey(oldKey);
                                  if (!renamed)
                                      return;
                                  const bool shown = renamed == cTreeView1->SelectedItem();
                                  if (change.outcome == ListRename::Renamed) {
                                      cTreeView::Key(renamed, change.newKey);
                                      m_list->listRenamed(oldKey, change.newKey);
                                  }
                                  renamed->setText(0, change.newCaption);
                                  if (shown)
                                      lblListName->setText(change.newCaption);
                              });
    return CommandEnd::Finished;
}

void frmMain::lblListName_Click()
{
    if (IsMainNode(SelectedNodeKey()))
        return;
    RunCommand(QStringLiteral("Items List Properties"));
}

frmMain::CommandEnd frmMain::OpenDestinationFolderCommand()
{
    // A node key names no folder: a list opens the folder that holds its file, the "Items Lists"
    // root the lists folder, a drive the folder of its disc; the "Audio CDs" root has none.
    const QString key = SelectedNodeKey();
    if (key.isEmpty() || key == AudioCDsRootKey())
        return CommandEnd::Finished;
    if (IsCDNode(key)) {
        OpenDestFolder(GetCDNameNode(key));
        return CommandEnd::Finished;
    }
    const QString folder =
        IsMainNode(key) ? key.mid(ItemsListsRootKey(QString()).size()) : GetFolderPath(key);
    if (!folder.isEmpty())
        OpenDestFolder(folder);
    return CommandEnd::Finished;
}

void frmMain::OpenDestFolder(const QString& sDir)
{
    QString d = sDir;
    // A drive letter is no folder here: the folder its disc is mounted on stands for it.
    if (IsDriveLetter(sDir)) {
        d = DriveFolder(sDir, cddrives::list(), MountedVolumes());
        if (d.isEmpty()) {
            platform::MsgBox(QStringLiteral("The drive ") + cddrives::letterOf(sDir) +
                                 QStringLiteral(" is not mounted: it has no folder to open."),
                             platform::vbOKOnly | platform::vbInformation, QString(), this);
            return;
        }
    }
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    if (!IsFolder(d)) {
        if (platform::MsgBox(
                QStringLiteral("The folder ") + d + QStringLiteral(" does not exist.") +
                    QString(44, QLatin1Char(' ')) +
                    QStringLiteral("\r\n\r\nWould you like to create it?"),
                platform::vbInformation | platform::vbYesNo, QString(), this) != platform::vbYes)
            return;
        // A folder that cannot be made is said, and the desktop is asked all the same.
        if (!CreateFolderPath(d))
            platform::MsgBox(QStringLiteral("The path: ") + d +
                                 QStringLiteral(" cannot be created."),
                             platform::vbOKOnly, QString(), this);
    }
    ShellOpen(this, d);
}

frmMain::CommandEnd frmMain::SaveAsCommand()
{
    if (IsCDNode(SelectedNodeKey())) {
        refuseOnDrive("Nothing to save.", this);
        return CommandEnd::Ended;
    }
    const int current = cGrid1->SelectedRow();
    if (m_items->Rows() == 0 || !m_items->isRow(current))
        return CommandEnd::Ended;
    // The row's own file is copied; the name and the extension come from its "Item Name", the
    // extension from the file when the name has none.
    const QString source = m_items->text(current, ciFile);
    QString name = m_items->text(current, ciItemName);
    QString ext = GetExtension(name);
    if (ext.isEmpty()) {
        ext = GetExtension(source);
        if (!ext.isEmpty())
            name += QLatin1Char('.') + ext;
    }
    const FileDialogFields fields{QStringLiteral("Audio Files (*.") + ext + QStringLiteral(")") +
                                      QChar(0) + QStringLiteral("*.") + ext + QChar(0),
                                  QStringLiteral("Save As"), ext};
    const FileDialogResult chosen = ShowSaveDialog(fields, this, name, true);
    if (chosen.bCancelled || chosen.sNames.isEmpty())
        return CommandEnd::Finished;
    auto* copy = new frmFileCopy();
    g_frmFileCopy = copy;
    copy->g_sSourceFile = source;
    copy->g_sDestFile = chosen.sNames.front();
    copy->lblFrom->setText(source);
    copy->lblTo->setText(copy->g_sDestFile);
    copy->tmrStart->start();
    platform::presenter().execModal(copy);
    delete copy;
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::RenameItemCommand()
{
    if (m_items->Rows() == 0)
        return CommandEnd::Ended;
    cGrid1_DblClick();
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::MarkUnmarkAllCommand()
{
    if (!RowsShown())
        return CommandEnd::Ended;
    SetAllMarks(!m_items->AnyRowMarked());
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::RemoveItemCommand()
{
    if (IsCDNode(SelectedNodeKey())) {
        refuseOnDrive("Cannot remove items from Audio CD.", this);
        return CommandEnd::Ended;
    }
    if (m_items->Rows() == 0)
        return CommandEnd::Ended;
    m_sRemoveAction = QStringLiteral("Item");
    tmrRemove->start();
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::ClearTheListCommand()
{
    if (!ListHoldsRecords())
        return CommandEnd::Ended;
    m_sRemoveAction = QStringLiteral("All");
    tmrRemove->start();
    return CommandEnd::Finished;
}

frmMain::CommandEnd frmMain::MoveUpCommand()
{
    return MoveCurrentRow(int(ItemsListModel::Move::Up));
}
frmMain::CommandEnd frmMain::MoveDownCommand()
{
    return MoveCurrentRow(int(ItemsListModel::Move::Down));
}
frmMain::CommandEnd frmMain::MoveToFirstCommand()
{
    return MoveCurrentRow(int(ItemsListModel::Move::ToFirst));
}
frmMain::CommandEnd frmMain::MoveToLastCommand()
{
    return MoveCurrentRow(int(ItemsListModel::Move::ToLast));
}
