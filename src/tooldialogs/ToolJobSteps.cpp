/*
 * Implements the steps the batch jobs share. These are a row's output name through
 * ExpandFileNamePattern, the tray balloon, and a busy cursor kept as one on/off state. The rest
 * are the log separator with the destination history, the error, count and caption lines, and
 * questions put to platform::MsgBox over an owner window.
 */
#include "tooldialogs/ToolJobSteps.h"

#include "core/AppModes.h"
#include "core/Formats.h"
#include "core/PathHistory.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Presenter.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolNaming.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextCursor>

QString RowFileName(const ItemsListModel& rows, int row, const QString& pattern,
                    const QString& targetCaption)
{
    FileNameRow name;
    name.row = row;
    // A row outside the list leaves file and item name empty, so only "[123]", the caption and
    // clock tokens get values.
    if (rows.isRow(row)) {
        name.file = rows.text(row, ciFile);
        name.itemName = rows.text(row, ciItemName);
    }
    name.targetCaption = targetCaption;
    // Read once per call, so "[time]" and "[date]" of one name come from the same moment.
    name.now = QDateTime::currentDateTime();
    return ExpandFileNamePattern(pattern, name);
}

void ShowJobBalloon(const QString& text)
{
    // Without a registered main window no balloon shows; its title is the product name, a space
    // and the version.
    if (MainWindowServices* main = mainWindowServices())
        main->ShowBalloonTip(text, g_sProductName + QLatin1Char(' ') + g_sVersion, 1, 30);
}

void BusyPointer::set(bool busy)
{
    // Only a change pushes or pops an override cursor, so repeated set(true) calls never stack and
    // the destructor's set(false) balances them.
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
    // A first job in an empty log gets no leading blank line.
    if (log->toPlainText().isEmpty())
        return;
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n"));
}

void BeginJobLog(QPlainTextEdit* log, QComboBox* destination)
{
    SeparateJobLog(log);
    // The destination is saved into its history before the box is reloaded from that history.
    SavePathHistory(destination);
    LoadPathHistory(destination);
}

QString JobErrorLine(int32_t code, const QString& text)
{
    // Code 5 with text "x" gives "Error: x(5)", with no space before the parenthesis.
    return QStringLiteral("Error: ") + text + QLatin1Char('(') + QString::number(code) +
           QLatin1Char(')');
}

QString FilesCountText(int row, int rows)
{
    return QStringLiteral("Files: ") + QString::number(row) + QLatin1Char('/') +
           QString::number(rows);
}

QString ProgressCaption(const QProgressBar* current, const QProgressBar* total)
{
    // Whole percents, as the current item's: the share reached so far, never 100 before it is.
    const qint64 percent =
        total->maximum() > 0 ? qint64(total->value()) * 100 / total->maximum() : 0;
    // Total maximum 3 and value 2 give 66, since the division truncates; with current at 40 the
    // caption is "Converting... [ 40% / 66% ]". A zero maximum gives 0.
    return QStringLiteral("Converting... [ ") + QString::number(current->value()) +
           QStringLiteral("% / ") + QString::number(percent) + QStringLiteral("% ]");
}

// Equal numbering lets style and answer pass through to MsgBox unconverted.
static_assert(int(JobQuestions::OkCancel) == platform::vbOKCancel &&
                  int(JobQuestions::Ok) == platform::vbOK &&
                  int(JobQuestions::YesNoCancel) == platform::vbYesNoCancel &&
                  int(JobQuestions::YesNo) == platform::vbYesNo &&
                  int(JobQuestions::Information) == platform::vbInformation &&
                  int(JobQuestions::Exclamation) == platform::vbExclamation &&
                  int(JobQuestions::Yes) == platform::vbYes &&
                  int(JobQuestions::No) == platform::vbNo &&
                  int(JobQuestions::Cancel) == platform::vbCancel,
              "a job's questions are numbered as the presenter's message boxes");

int PresenterQuestions::Ask(const QString& text, int style)
{
    // Asked with an empty title.
    return platform::MsgBox(text, style, QString(), m_owner);
}

int PresenterQuestions::AskWithTitle(const QString& title, const QString& text, int style)
{
    return platform::MsgBox(text, style, title, m_owner);
}

OverwriteAnswer AskOverwrite(const QString& path, QWidget* owner,
                             const std::function<void(const QString&)>& log)
{
    PresenterQuestions questions(owner);
    // The presenter questions live only for this one question.
    return AskOverwrite(path, questions, log);
}
