#include "itemlists/ListSession.h"

#include "itemlists/ItemsListFile.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListNodes.h"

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
    if (shown && m_load->result().dropped > 0)
        emit statusText(NotFoundItemsText(m_load->result().dropped));
}

void ListSession::listRemoved(const QString& listKey)
{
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
    QString error;
    if (SaveItemsList(*m_rows, listKey, &error))
        return true;
    emit saveFailed(listKey, error);
    return false;
}

bool ListSession::emptyList(const QString& listKey)
{
    QString error;
    // The file is replaced in one step: a failed write keeps the old file, and the rows stay.
    if (!WriteEmptyItemsList(*m_rows, listKey, &error)) {
        emit saveFailed(listKey, error);
        return false;
    }
    m_rows->Clear();
    return true;
}

// --- adding ---

bool ListSession::holdUntilRead(const QStringList& paths)
{
    if (!IsListNode(m_rows->listPath()) || !isReading())
        return false;
    m_waiting.add(m_rows->listPath(), paths);
    return true;
}

bool ListSession::holdUntilAddEnds(const QStringList& paths)
{
    if (!m_adding)
        return false;
    if (!paths.isEmpty())
        m_waiting.add(m_rows->listPath(), paths);
    return true;
}

void ListSession::dropAddsForOtherLists()
{
    const QString word = m_waiting.keepOnlyFor(m_rows->listPath());
    if (!word.isEmpty())
        emit statusText(word);
}

bool ListSession::takeNextAdd(QStringList& paths)
{
    if (m_waiting.isEmpty() || !listRowsReady() || m_adding)
        return false;
    paths = m_waiting.takeFirst();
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
        QString error;
        if (!SaveItemsList(*m_addList, m_addKey, &error))
            emit saveFailed(m_addKey, error);
    }
    m_addTarget = nullptr;
    m_addList->Clear();
    m_addList->setListPath(QString());
    m_addList->clearPendingBackup();
    if (std::exchange(m_readAfterAdd, false))
        startRead();
    return false;
}
