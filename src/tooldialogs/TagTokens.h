#pragma once
// The tag templates of the batch tools: the tokens a tag text may hold and their expansion, done
// for each tag as it is handed to the component.

#include <QDateTime>
#include <QString>

#include <functional>

// What the tokens of one hand-over are replaced by. The clock is read anew for each token, as
// each tag of an item is expanded on its own.
struct TagTokenContext {
    int trackNumber = 1;     // "[TRACK_NUM]": the job's number of the item
    bool itemTokens = false; // "[SOURCE_NAME]", "[ITEM_NAME]", "[RANGE]": the batch converter only
    QString sourceFile;      // the row's "COL_FILE" cell
    QString itemName;        // the row's "Item Name" cell
    QString range;           // the row's "Range" cell
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
};

// The text with, in this order, "[DATE]", "[TIME]", "[TRACK_NUM]", "[PROG_NAME]",
// "[PROG_VERSION]", "[SOURCE_NAME]", "[ITEM_NAME]", "[RANGE]" and "[YEAR]" replaced (exact case);
// a value put in by one step is searched by the steps after it.
QString CreateID3TagsString(QString text, const TagTokenContext& context);

// The same for a job whose tags know the item's number alone (no item tokens).
QString CreateID3TagsString(const QString& text, int trackNumber);
