#include "itemlists/ListSession.h"

#include "itemlists/ItemsListFile.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListNodes.h"

#include <QFile>

#include <utility>

ListSession::ListSession(QObject* parent)
    : QObject(parent), m_rows(new ItemsListModel(this)), m_load(new ItemsListLoad(this)),
      m_addRows(new ItemsListModel(this)), m_addList(new ItemsListModel(this))
{
    connect(m_load, &ItemsListLoad::progress, this, &ListSession::readProgress);
    connect(m_load, &ItemsListLoad::finished, this, &ListSession::onReadFinished);
    connect(m_addRows, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { forwardAddedRows(first, last); });
}

ListSession::~ListSession() = default;

// --- which list is shown ---

void ListSession::showList(const QString& listKey, bool tagsFromFiles)
{
    detachAdd();
    m_rows->Clear();
    m_rows->setHiddenRecords({});
    m_rows->setListPath(listKey);
    m_rows->clearPendingBackup();
    m_tagsFromFiles = tagsFromFiles;
    // Its file does not hold the rows the add has brought so far: read once the add wrote them.
    m_readAfterAdd = m_adding && m_addTarget == m_addList && listKey == m_addKey;
    if (!m_readAfterAdd)
        startRead();
}

void ListSession::startRead()
{
    m_load->start(m_rows->listPath(), m_tagsFromFiles);
}

void ListSession::showNoList()
{
    // A read still running is dropped when it ends, as it names another list.
    detachAdd();
    m_readAfterAdd = false;
    m_rows->Clear();
    m_rows->setHiddenRecords({});
    m_rows->setListPath(QString());
    m_rows->clearPendingBackup();
}

bool ListSession::isReading() const
{
    return m_readAfterAdd || m_load->isRunning();
}

bool ListSession::listRowsReady() const
{
    return IsListNode(m_rows->listPath()) && !isReading();
}

void ListSession::onReadFinished()
{
    const bool shown = !m_readAfterAdd && m_load->path() == m_rows->listPath();
    if (shown)
        ShowLoadedList(*m_rows, m_load->path(), m_load->result());
    emit readFinished(shown);
    if (!shown)
        return;
    const StatusWord said = ListReadWord(m_load->path(), m_load->result());
    if (!said.word.isEmpty())
        emit statusText(said.word, said.sentence);
}

void ListSession::removeList(const QString& listKey)
{
    QFile::remove(listKey);
    if (m_rows->listPath() == listKey)
        m_rows->setListPath(QString());
    if (m_adding && m_addKey == listKey)
        m_addTarget = nullptr;
}

void ListSession::listRenamed(const QString& oldKey, const QString& newKey)
{
    m_rows->listRenamed(oldKey, newKey);
    m_addList->listRenamed(oldKey, newKey);
    if (m_adding && m_addKey == oldKey)
        m_addKey = newKey;
}

// --- writing ---

bool ListSession::save(const QString& listKey)
{
    // Nothing is written while a list is read (its rows are not all in yet), nor into a list
    // whose rows are not the ones shown.
    if (!IsListNode(listKey) || isReading() || listKey != m_rows->listPath())
        return false;
    const Result<> saved = SaveItemsList(*m_rows, listKey);
    if (saved)
        return true;
    emit saveFailed(listKey, saved.failure().text);
    return false;
}

bool ListSession::emptyList(const QString& listKey)
{
    // The file is replaced in one step: a failed write keeps the old file, and the rows stay.
    if (Result<> emptied = WriteEmptyItemsList(*m_rows, listKey); !emptied) {
        emit saveFailed(listKey, emptied.failure().text);
        return false;
    }
    m_rows->Clear();
    return true;
}

// --- changing the rows ---

bool ListSession::toggleMarks(const QString& listKey, const QVector<int>& rows)
{
    // As "Mark/Unmark All" does for the whole list: one marked row among them unmarks them all.
    QVector<int> markable;
    bool anyMarked = false;
    for (int row : rows) {
        if (!m_rows->isRow(row) || m_rows->item(row).isDataTrack())
            continue;
        markable << row;
        anyMarked = anyMarked || m_rows->image(row, ciInc) == kImageMarked;
    }
    if (markable.isEmpty())
        return false;
    for (int row : markable)
        m_rows->setImage(row, ciInc, anyMarked ? kImageUnmarked : kImageMarked);
    save(listKey);
    return true;
}

void ListSession::setAllMarks(const QString& listKey, bool mark)
{
    m_rows->SetAllMarks(mark);
    save(listKey);
}

int ListSession::moveCurrentRow(const QString& listKey, int move, int current)
{
    const ItemsListModel::MoveResult r =
        m_rows->moveCurrentRow(ItemsListModel::Move(move), current);
    if (r.save)
        save(listKey);
    return r.current;
}

std::optional<int> ListSession::removeRows(const QString& listKey, const QVector<int>& selected,
                                           int current)
{
    const QVector<ListItem> before = m_rows->items();
    const QVector<ItemsListModel::HiddenRecord> hiddenBefore = m_rows->hiddenRecords();
    const int next = m_rows->RemoveSelectedRows(selected, current);
    if (!save(listKey)) {
        // The file still holds the rows: they are shown again rather than a list that exists
        // nowhere.
        m_rows->setRows(before);
        m_rows->setHiddenRecords(hiddenBefore);
        return std::nullopt;
    }
    return next;
}

// --- adding ---

bool ListSession::holdUntilRead(const QStringList& paths)
{
    if (!IsListNode(m_rows->listPath()) || !isReading())
        return false;
    m_waiting.add(m_rows->listPath(), paths);
    return true;
}

bool ListSession::holdUntilAddEnds(const QStringList& paths, bool namedByUser)
{
    if (!m_adding)
        return false;
    if (!paths.isEmpty())
        m_waiting.add(m_rows->listPath(), paths, namedByUser);
    return true;
}

void ListSession::dropAddsForOtherLists()
{
    const DroppedAddsWord dropped = m_waiting.keepOnlyFor(m_rows->listPath());
    if (!dropped.word.isEmpty())
        emit statusText(dropped.word, dropped.sentence);
}

bool ListSession::takeNextAdd(QStringList& paths, bool* namedByUser)
{
    if (m_waiting.isEmpty() || !listRowsReady() || m_adding)
        return false;
    paths = m_waiting.takeFirst(namedByUser);
    return true;
}

ItemsListModel& ListSession::beginAdd()
{
    m_adding = true;
    m_addKey = m_rows->listPath();
    m_addTarget = m_rows;
    m_addRows->Clear();
    return *m_addRows;
}

void ListSession::forwardAddedRows(int first, int last)
{
    if (m_addTarget)
        m_addTarget->appendRows(m_addRows->items().mid(first, last - first + 1));
}

void ListSession::detachAdd()
{
    if (!m_adding || m_addTarget != m_rows)
        return;
    // Everything the list's file will hold: the rows, the records not found in their places and
    // a backup still owed.
    m_addList->Clear();
    m_addList->setListPath(m_rows->listPath());
    m_addList->setRows(m_rows->items());
    m_addList->setHiddenRecords(m_rows->hiddenRecords());
    if (m_rows->backupPending())
        m_addList->setPendingBackup(m_rows->originalBytes());
    else
        m_addList->clearPendingBackup();
    m_addTarget = m_addList;
}

bool ListSession::endAdd()
{
    m_adding = false;
    m_addRows->Clear();
    if (m_addTarget == m_rows)
        return true;
    if (m_addTarget) {
        if (Result<> saved = SaveItemsList(*m_addList, m_addKey); !saved)
            emit saveFailed(m_addKey, saved.failure().text);
    }
    m_addTarget = nullptr;
    m_addList->Clear();
    m_addList->setListPath(QString());
    m_addList->clearPendingBackup();
    if (std::exchange(m_readAfterAdd, false))
        startRead();
    return false;
}
