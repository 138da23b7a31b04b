#pragma once
// The Items List the main window shows, without the window: its rows, which list they belong to,
// reading it in the background, writing it, and the adds into it with the queue of those that
// must wait. The window shows the rows, asks the questions and says what the signals tell.
//
// An add works on the list that was shown when it began. When another node is shown before it
// ends, the add goes on into that list's own records, kept here, and its end writes them into
// that list's file; the rows shown are not touched. Shown again meanwhile, the list is read once
// the add has written it.

#include "itemlists/PendingAdds.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class ItemsListLoad;
class ItemsListModel;

class ListSession : public QObject {
    Q_OBJECT
public:
    explicit ListSession(QObject* parent = nullptr);
    ~ListSession() override;

    // The rows shown: the one copy the grid views and every list operation changes.
    ItemsListModel& rows() { return *m_rows; }
    const ItemsListModel& rows() const { return *m_rows; }

    // --- which list is shown ---
    // Empties the rows and reads the list file at listKey into them in the background (tags from
    // the audio files when tagsFromFiles); readFinished follows. The last list asked for wins.
    void showList(const QString& listKey, bool tagsFromFiles);
    // A tree root or a CD drive: no list's rows, and no list file a save could reach.
    void showNoList();
    // From showList until the rows of that list are in.
    bool isReading() const;
    // The list shown is read and complete: rows can be added, changed and written.
    bool listRowsReady() const;
    // Deletes the list file; nothing is written into it any more, not even by an add running.
    void removeList(const QString& listKey);
    // The list file got a new name: the rows, and an add running on it, follow.
    void listRenamed(const QString& oldKey, const QString& newKey);

    // --- writing ---
    // Writes the rows into the list file at listKey (the node selected); false without a word
    // for a root or drive key, for a list not shown or while a list is read, false with
    // saveFailed when it failed.
    bool save(const QString& listKey);
    // Writes the list file at listKey empty and empties the rows; false with saveFailed when it
    // could not be written (the rows stay then).
    bool emptyList(const QString& listKey);

    // --- changing the rows; each change is written at once into the list file at listKey ---
    // Marks the rows (from 1) or, when one of them is marked, unmarks them all; data tracks and
    // rows that do not exist are left out. False when none was left.
    bool toggleMarks(const QString& listKey, const QVector<int>& rows);
    void setAllMarks(const QString& listKey, bool mark);
    // The new current row, 0 when nothing moved (an empty list is not written).
    int moveCurrentRow(const QString& listKey, int move, int current);
    // Removes the rows (from 1) and writes the list; the current row afterwards. When the list
    // could not be written the rows are put back, as the file still holds them: nullopt then.
    std::optional<int> removeRows(const QString& listKey, const QVector<int>& selected,
                                  int current);

    // --- adding ---
    // Files, or with no paths the "Add Files" dialog, for the list shown while it is read wait
    // until it is shown; false (nothing kept) when no list is being read.
    bool holdUntilRead(const QStringList& paths);
    // Files that come while an add runs wait for it, in their order (with namedByUser, as the
    // add-files window takes it); false when none runs.
    bool holdUntilAddEnds(const QStringList& paths, bool namedByUser = false);
    bool hasWaitingAdds() const { return !m_waiting.isEmpty(); }
    // Drops what waits for a list no longer shown; statusText says so.
    void dropAddsForOtherLists();
    // The next add to run now, in the order they came (no paths: the dialog); false while the
    // list is not ready, an add runs or nothing waits.
    bool takeNextAdd(QStringList& paths, bool* namedByUser = nullptr);
    bool isAdding() const { return m_adding; }
    // An add into the list shown begins: the rows given here are those the add-files window
    // appends to, in order; each goes on into the list the add began for.
    ItemsListModel& beginAdd();
    // The add has ended. True when its list is still shown (the window then selects, saves and
    // says as after any add); false when it was written into its own list's file here (or the
    // list was deleted meanwhile) and the rows shown are untouched.
    bool endAdd();

signals:
    void readProgress(int value, int maximum);
    // A read has ended; shown is false when its list is no longer the one shown (the rows are
    // then not touched).
    void readFinished(bool shown);
    // A word for the status bar: of the list just read (no Items List, records not read, items
    // not shown), adds dropped; with the whole sentence for its tooltip.
    void statusText(const QString& text, const QString& sentence);
    // A list file could not be written; it keeps its old content.
    void saveFailed(const QString& listKey, const QString& error);

private:
    void onReadFinished();
    void forwardAddedRows(int first, int last);
    // The add running on the list shown takes that list's records with it before the rows shown
    // change.
    void detachAdd();
    void startRead();

    ItemsListModel* m_rows = nullptr;
    ItemsListLoad* m_load = nullptr;
    bool m_tagsFromFiles = false;
    // The list shown is written by the add that runs on it; it is read when that add ends.
    bool m_readAfterAdd = false;
    PendingAdds m_waiting;

    bool m_adding = false;
    QString m_addKey;
    // What the add-files window appends to.
    ItemsListModel* m_addRows = nullptr;
    // Where those rows go: the rows shown, the records of the add's own list once another node is
    // shown (m_addList), or nowhere after its list was deleted.
    ItemsListModel* m_addTarget = nullptr;
    ItemsListModel* m_addList = nullptr;
};
