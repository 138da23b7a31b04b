#pragma once
// Files, and "Add Files" commands, that come for a list while it cannot take them (it is still
// being read, or another add runs). Each waits with the key of the list that was selected when it
// came, and goes into that list or nowhere: never into a list shown later.

#include "itemlists/StatusWord.h"

#include <QString>
#include <QStringList>
#include <QVector>

// What the user is told of adds dropped; empty when nothing was dropped.
using DroppedAddsWord = StatusWord;

class PendingAdds {
public:
    bool isEmpty() const { return m_waiting.isEmpty(); }
    // No paths: the open dialog of "Add Files". namedByUser: paths chosen in that dialog.
    void add(const QString& listKey, const QStringList& paths, bool namedByUser = false);
    // Drops everything that came for another list than listKey; what the user is told of it.
    DroppedAddsWord keepOnlyFor(const QString& listKey);
    // The paths of the first add waiting (none for the dialog), and whether the user named them;
    // the queue must not be empty.
    QStringList takeFirst(bool* namedByUser = nullptr);

private:
    struct Waiting {
        QString listKey;
        QStringList paths;
        bool namedByUser = false;
    };
    QVector<Waiting> m_waiting;
};
