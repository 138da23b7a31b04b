#pragma once
// The user's notes: the file "Notes" in the data folder, UTF-8 text with CR LF line ends and one
// final CR LF after the whole text.

#include "platform/Result.h"

#include <QString>

#include <optional>

QString NotesFilePath();

enum class NotesLoad {
    Loaded,  // the file was read
    Created, // there was none: an empty one now exists
};
struct LoadedNotes {
    NotesLoad how = NotesLoad::Loaded;
    // The lines joined with CR LF, without the final one. A line ends at CR LF, a lone CR or a
    // lone LF.
    QString text;
};
// The notes; a failure when the file exists but cannot be read, or a missing one could not be
// created.
Result<LoadedNotes> LoadNotes(const QString& path);
// Replaces the file with the text and one CR LF; on a failure the old file is untouched.
Result<> SaveNotes(const QString& path, const QString& text);
// The one-line summary of the status panel: "Notes [ Empty ]" (also when there is no file), or
// "Notes [ " + text + " ]" with the line ends turned into blanks and a text of 37 characters or
// more cut to 35 and "...". Nothing when the file exists but cannot be read: the panel then keeps
// what it shows.
std::optional<QString> NotesSummary(const QString& path);
