#pragma once
// The user's notes: the file "Notes" in the data folder, UTF-8 text with CR LF line ends and one
// final CR LF after the whole text.

#include <QString>

#include <optional>

QString NotesFilePath();

enum class NotesLoad {
    Loaded,  // the file was read
    Created, // there was none: an empty one now exists
    Failed,  // it exists but cannot be read (or a missing one could not be created)
};
// The text of the notes: the lines joined with CR LF, without the final one. A line ends at CR LF,
// a lone CR or a lone LF.
NotesLoad LoadNotes(const QString& path, QString& text, QString* error = nullptr);
// Replaces the file with the text and one CR LF; false (and the old file untouched) on failure.
bool SaveNotes(const QString& path, const QString& text, QString* error = nullptr);
// The one-line summary of the status panel: "Notes [ Empty ]" (also when there is no file), or
// "Notes [ " + text + " ]" with the line ends turned into blanks and a text of 37 characters or
// more cut to 35 and "...". Nothing when the file exists but cannot be read: the panel then keeps
// what it shows.
std::optional<QString> NotesSummary(const QString& path);
