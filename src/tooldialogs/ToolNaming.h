#pragma once
// Output file names of the batch tools: the file-name patterns with their tokens and the
// sub-folder part of the output folder.

#include <QDateTime>
#include <QString>
#include <QStringList>

// The six built-in patterns, entry 0 first.
QStringList BuiltInFileNameFormats();

// "FileNameFormats.txt" in the program's data folder.
QString FileNameFormatsFile();

// What a pattern's tokens are replaced by for one row.
struct FileNameRow {
    int row = 0;               // "[123]", counted from 1
    QString file;              // the row's "COL_FILE" cell (a disc's track: named by itemName)
    QString itemName;          // the row's "Item Name" cell
    QString targetCaption;     // the chosen target format's caption
    QString extensionOverride; // non-empty: both extension tokens give this text
    QDateTime now;             // the clock for "[time]" and "[date]"
};

// "[dest_extension]": the caption up to its first " -", lower case; empty when it has none.
QString DestExtension(const QString& targetCaption);

// "[file_name]": the file name of a path without its last extension, the other dots kept.
QString FileNameToken(const QString& file);

// The pattern with its tokens replaced in their order ("[123]", "[file_name]",
// "[source_extension]", "[dest_extension]", "[convert_extension]", "[time]", "[date]",
// "[item_name]"). A token's value never carries a folder separator or a NUL: those become "-",
// so a name read from a file or a list cannot climb out of the destination folder.
QString ExpandFileNamePattern(const QString& pattern, const FileNameRow& row);

// The text of the sub-folder box followed by "/" when the box is ticked and not empty; else "".
QString SubFolderPart(bool ticked, const QString& name);

// The folder a job writes into: the destination as typed, with the "/" that ends it added when
// missing, and the sub-folder part. The job's files, the sub-folder it creates and the folder it
// opens at the end are all this one path. A destination that names no folder (DestinationMissing)
// gives an empty result, never the root nor a path relative to the working folder.
QString OutputFolderPath(const QString& destination, const QString& subFolderPart);

// Whether a destination box's text names no folder (empty, blank, or a relative path), so that no
// job may start on it.
bool DestinationMissing(const QString& destination);
