#include "core/PathHistory.h"

#include "core/FileFunctions.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

constexpr int kMaxHistory = 16;

// The history's lines; a missing file is created empty first. False when it cannot be read.
bool readHistory(QStringList& lines)
{
    const QString path = PathHistoryFile();
    if (!FileExists(path) && !platform::WriteFileAtomic(path, QByteArray()))
        return false;
    return ReadTextLines(path, lines);
}

// Keeps what the user typed in an editable box while its list is rebuilt.
void restoreText(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(text);
}

} // namespace

QString PathHistoryFile()
{
    return platform::DataFolder() + QStringLiteral("/PathHistory");
}

void SavePathHistory(QComboBox* combo)
{
    if (combo)
        AddToPathHistory(combo->currentText());
}

void AddToPathHistory(const QString& text)
{
    QStringList old;
    if (!readHistory(old))
        return;
    QStringList lines{text};
    const qsizetype copy = old.indexOf(text);
    if (copy >= 0)
        old.removeAt(copy);
    lines += old;
    lines = lines.mid(0, kMaxHistory);
    WriteTextFile(lines.join(QLatin1String("\r\n")), PathHistoryFile());
}

void LoadPathHistory(QComboBox* combo)
{
    if (!combo)
        return;
    const QString text = combo->currentText();
    QStringList lines;
    {
        const QSignalBlocker quiet(combo);
        combo->clear();
        readHistory(lines);
        combo->addItems(lines);
        restoreText(combo, text);
    }
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

void LoadComboFromFile(const QString& sPath, QComboBox* list)
{
    if (!list)
        return;
    const QString text = list->currentText();
    const QSignalBlocker quiet(list);
    list->clear();
    // The pattern file is one a user may edit by hand: any line end separates its lines.
    QStringList lines;
    ReadTextLines(sPath, lines);
    for (const QString& line : lines) {
        if (!line.isEmpty())
            list->addItem(line);
    }
    restoreText(list, text);
}
