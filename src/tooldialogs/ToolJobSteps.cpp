#include "tooldialogs/ToolJobSteps.h"

#include "core/AppModes.h"
#include "core/Formats.h"
#include "core/PathHistory.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Presenter.h"
#include "settings/FormatRecords.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolNaming.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextCursor>

QString RowFileName(const ItemsListModel& rows, int row, const QString& pattern,
                    const QString& targetCaption)
{
    FileNameRow name;
    name.row = row;
    if (rows.isRow(row)) {
        name.file = rows.text(row, ciFile);
        name.itemName = rows.text(row, ciItemName);
    }
    name.targetCaption = targetCaption;
    name.now = QDateTime::currentDateTime();
    return ExpandFileNamePattern(pattern, name);
}

void ShowJobBalloon(const QString& text)
{
    if (MainWindowServices* main = mainWindowServices())
        main->ShowBalloonTip(text, g_sProductName + QLatin1Char(' ') + g_sVersion, 1, 30);
}

void BusyPointer::set(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void SeparateJobLog(QPlainTextEdit* log)
{
    if (log->toPlainText().isEmpty())
        return;
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n"));
}

void BeginJobLog(QPlainTextEdit* log, QComboBox* destination)
{
    SeparateJobLog(log);
    SavePathHistory(destination);
    LoadPathHistory(destination);
}

QString JobErrorLine(int32_t code, const QString& text)
{
    return QStringLiteral("Error: ") + text + QLatin1Char('(') + QString::number(code) +
           QLatin1Char(')');
}

QString JobEndText(const QString& end, int failed, int items)
{
    if (failed <= 0)
        return end;
    return end + QLatin1Char(' ') + QString::number(failed) + QStringLiteral(" of ") +
           QString::number(items) + QStringLiteral(" items failed.");
}

QString FilesCountText(int row, int rows)
{
    return QStringLiteral("Files: ") + QString::number(row) + QLatin1Char('/') +
           QString::number(rows);
}

QString ProgressCaption(const QProgressBar* current, const QProgressBar* total)
{
    const double percent =
        total->maximum() > 0 ? double(total->value()) / total->maximum() * 100 : 0;
    return QStringLiteral("Converting... [ ") + QString::number(current->value()) +
           QStringLiteral("% / ") + QLocale().toString(percent, 'g', 15) + QStringLiteral("% ]");
}

OverwriteAnswer AskOverwrite(const QString& path, QWidget* owner,
                             const std::function<void(const QString&)>& log)
{
    log(QStringLiteral("File already exists."));
    const int answer = platform::MsgBox(
        QStringLiteral("The file: '") + path + QStringLiteral("' already exists.\r\n\r\n") +
            QStringLiteral("Overwrite it?"),
        platform::vbInformation | platform::vbYesNoCancel, QString(), owner);
    if (answer == platform::vbNo)
        return OverwriteAnswer::Skip;
    if (answer != platform::vbYes)
        return OverwriteAnswer::Stop;
    log(QStringLiteral("Overwrite it..."));
    return OverwriteAnswer::Overwrite;
}
