/*
 * Reads, writes and summarizes the notes file. LoadNotes creates an empty file when there is none,
 * reads it through readAll and rebuilds the text with every line end as CR LF, then drops the last
 * one. SaveNotes writes the text plus one CR LF atomically. NotesSummary reads the file on its own
 * through the same readAll to build the status line.
 */
#include "mainwindow/NotesFile.h"

#include "core/FileFunctions.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The raw text of the file; a failure when it is missing or unreadable.
Result<QString> readAll(const QString& path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Checked even when open failed, so a file that cannot be opened gives a Failure with QFile's
    // code and text, never an empty text.
    if (file.error() != QFileDevice::NoError)
        return Failure{int32_t(file.error()), file.errorString(), FailureSource("NotesFile")};
    return DecodeText(bytes);
}
} // namespace

QString NotesFilePath()
{
    return platform::DataFolder() + QStringLiteral("/Notes");
}

Result<LoadedNotes> LoadNotes(const QString& path)
{
    LoadedNotes result;
    if (!QFile::exists(path)) {
        // Creating an empty file first means the read below always meets an existing file; a
        // failed create is returned as the load's failure.
        if (Result<> created = platform::WriteFileAtomic(path, QByteArray()); !created)
            return created.failure();
        result.how = NotesLoad::Created;
    }
    const Result<QString> read = readAll(path);
    if (!read)
        return read.failure();
    const QString& raw = read.value();
    // Each line is followed by CR LF, and the last CR LF is dropped again.
    QString buffer;
    qsizetype i = 0;
    // Example: "a\rb\n\nc" gives "a\r\nb\r\n\r\nc\r\n", and dropping the last pair leaves
    // "a\r\nb\r\n\r\nc".
    while (i < raw.size()) {
        qsizetype end = i;
        while (end < raw.size() && raw[end] != QLatin1Char('\r') && raw[end] != QLatin1Char('\n'))
            ++end;
        buffer += QStringView(raw).mid(i, end - i);
        buffer += kCrLf;
        // Only a CR directly followed by LF counts as one line end, so end steps over the LF.
        if (end < raw.size() && raw[end] == QLatin1Char('\r') && end + 1 < raw.size() &&
            raw[end + 1] == QLatin1Char('\n'))
            ++end;
        i = end + 1;
    }
    // An empty file leaves the buffer empty, and a file of one bare line end gives just "\r\n";
    // both leave text empty.
    if (buffer.size() > 2)
        result.text = buffer.left(buffer.size() - 2);
    return result;
}

Result<> SaveNotes(const QString& path, const QString& text)
{
    // This is the CR LF that LoadNotes drops again, so text with CR LF line ends loads back
    // unchanged.
    return platform::WriteFileAtomic(path, (text + kCrLf).toUtf8());
}

std::optional<QString> NotesSummary(const QString& path)
{
    const QString empty = QStringLiteral("Notes [ Empty ]");
    if (!QFileInfo::exists(path))
        return empty;
    const Result<QString> read = readAll(path);
    if (!read)
        return std::nullopt;
    QString text = read.value();
    if (text.endsWith(kCrLf))
        text.chop(2);
    // After one CR LF is chopped, a file of two line ends still counts as empty.
    if (text.isEmpty() || text == kCrLf)
        return empty;
    text.replace(kCrLf, QStringLiteral(" "));
    // Example: a 36-character text is shown whole; one of 37 becomes its first 35 characters and
    // "...".
    if (text.size() < 37)
        return QStringLiteral("Notes [ ") + text + QStringLiteral(" ]");
    return QStringLiteral("Notes [ ") + text.left(35) + QStringLiteral("...") +
           QStringLiteral(" ]");
}
