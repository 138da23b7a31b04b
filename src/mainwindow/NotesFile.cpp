#include "mainwindow/NotesFile.h"

#include "core/FileFunctions.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The raw text of the file; false when it is missing or unreadable.
bool readAll(const QString& path, QString& text, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    text = DecodeText(bytes);
    return true;
}
} // namespace

QString NotesFilePath()
{
    return platform::DataFolder() + QStringLiteral("/Notes");
}

NotesLoad LoadNotes(const QString& path, QString& text, QString* error)
{
    text.clear();
    NotesLoad result = NotesLoad::Loaded;
    if (!QFile::exists(path)) {
        if (!platform::WriteFileAtomic(path, QByteArray(), error))
            return NotesLoad::Failed;
        result = NotesLoad::Created;
    }
    QString raw;
    if (!readAll(path, raw, error))
        return NotesLoad::Failed;
    // Each line is followed by CR LF, and the last CR LF is dropped again.
    QString buffer;
    qsizetype i = 0;
    while (i < raw.size()) {
        qsizetype end = i;
        while (end < raw.size() && raw[end] != QLatin1Char('\r') && raw[end] != QLatin1Char('\n'))
            ++end;
        buffer += QStringView(raw).mid(i, end - i);
        buffer += kCrLf;
        if (end < raw.size() && raw[end] == QLatin1Char('\r') && end + 1 < raw.size() &&
            raw[end + 1] == QLatin1Char('\n'))
            ++end;
        i = end + 1;
    }
    if (buffer.size() > 2)
        text = buffer.left(buffer.size() - 2);
    return result;
}

bool SaveNotes(const QString& path, const QString& text, QString* error)
{
    return platform::WriteFileAtomic(path, (text + kCrLf).toUtf8(), error);
}

std::optional<QString> NotesSummary(const QString& path)
{
    const QString empty = QStringLiteral("Notes [ Empty ]");
    if (!QFileInfo::exists(path))
        return empty;
    QString text;
    if (!readAll(path, text, nullptr))
        return std::nullopt;
    if (text.endsWith(kCrLf))
        text.chop(2);
    if (text.isEmpty() || text == kCrLf)
        return empty;
    text.replace(kCrLf, QStringLiteral(" "));
    if (text.size() < 37)
        return QStringLiteral("Notes [ ") + text + QStringLiteral(" ]");
    return QStringLiteral("Notes [ ") + text.left(35) + QStringLiteral("...") +
           QStringLiteral(" ]");
}
