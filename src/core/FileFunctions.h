#pragma once
// Shared functions on paths, names and whole text files, and the time of the tool dialogs' log
// line. The ones that act on widgets are in core/FileFunctionsWidgets.h.
// "/" is the only folder separator; "\" is an ordinary character. None of these functions
// reports a failure other than through its result.

#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// --- paths and names ---
// The last element of the path ("" when the path ends in "/"). Runs no events: a long job's
// Cancel button is heard because the job runs on a worker, not because this yields.
QString GetFileName(const QString& sPath);
// Everything up to and including the last "/" ("" when there is none); the root stays.
QString GetFolderPath(const QString& sPath);
// The folder of the last element, with its trailing "/"; "" for a path ending in "/" or having
// no "/".
QString GetParentPath(const QString& sPath);
// At most 12 characters after the last dot of the last element; "" when it has no dot.
QString GetExtension(const QString& sPath);
// All the text after the last dot of the last element; "" when it has no dot.
QString GetLastExtension(const QString& sPath);
// The dot-separated parts but the last, joined without dots ("a.b.flst" gives "ab"); a name
// without a dot is returned whole.
QString RemoveExtension(const QString& sName);
// The text with each of 37 characters that are unwelcome in generated names replaced by "-".
QString MakeSafeFileName(const QString& sText);
// False when the name holds one of / \ : ? * < > " |.
bool IsLegalName(const QString& sName);

// The tip shown at a name box when a forbidden character is typed.
extern const QString kIllegalNameTip;

// --- files and folders ---
bool IsFolder(const QString& sPath);
// True for an existing regular file (or a link to one). No wildcard expansion.
bool FileExists(const QString& sPath);
bool DeleteFileSafe(const QString& sPath);
// Creates every missing level; a failure carries the system error number of the failing level.
Result<> CreateFolderPath(const QString& sPath);

// --- text files: UTF-8 written with CR LF; read as UTF-8, else Windows-1252 ---
// Writes the text and CR LF as the whole file, replacing it atomically; false when it could not
// (the old file is then untouched).
bool WriteTextFile(const QString& sText, const QString& sPath);
// The whole file, lines joined with CR LF and none after the last; "" when missing or unreadable.
// A line ends at CR LF or a lone CR; a lone LF stays inside its line, so that any text without a
// lone CR reads back exactly as WriteTextFile wrote it (a tag comment "a\nb" in a list included).
QString ReadTextFile(const QString& sPath);
// The lines of a text file, for readers of files people edit by hand: a lone LF ends a line too,
// and a final line end opens no further line. False (and no lines) when the file cannot be read.
bool ReadTextLines(const QString& sPath, QStringList& lines);
// Bytes of a text file as text: UTF-8 when they are valid UTF-8, else Windows-1252.
QString DecodeText(const QByteArray& bytes);

// --- the log line (written by AppendLog, core/FileFunctionsWidgets.h) ---
// The time of day as the log line writes it, in the regional long time format without a zone.
QString LogTimeText();
// The regional long time format without its time zone part.
QString LongTimeFormat();
