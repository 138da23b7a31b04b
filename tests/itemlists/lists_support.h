#pragma once
// Shared helpers of the list tests: records written out by hand in the list file's format, rows
// built cell by cell, and a folder of real audio files made once by ffmpeg and lame.

#include "itemlists/ListItem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace liststest {

// One record exactly as the list file stores it; tags in the order album, artist, comment,
// genre, year, title, track (missing ones empty).
QString record(const QString& inc, const QString& name, const QString& file,
               const QString& rangeAll = "1", const QString& start = "", const QString& length = "",
               const QStringList& tags = {});
// The file content of records: one line and CR LF.
QByteArray fileOf(const QStringList& records);

// A row as the grid holds it.
ListItem row(const QString& name, const QString& file = "/x/a.mp3", int inc = 1,
             const QString& bytes = "1000", const QString& time = "00:01:00");

// A folder of small audio files made once per test run: "tone.wav" (3.2 s), "cbr.mp3" (4.3 s,
// tagged), "vbr.mp3" (61.7 s), "tone.ogg" (2.4 s, tagged), "tone.wma" (3.6 s), "tone.flac".
QString audioFolder();
QString audio(const QString& name);

// Whole seconds of ffprobe's duration of the file, halves to even; -1 when it cannot tell.
qint64 ffprobeSeconds(const QString& path);

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

} // namespace liststest
