#include "tools/frmBatchTool.h"

#include "components/cGrid.h"
#include "core/AppModes.h"
#include "core/FileFunctions.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Presenter.h"
#include "settings/SettingsValues.h"
#include "tooldialogs/TagTokens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

QString frmBatchTool::CreateID3TagsString(const QString& text) const
{
    TagTokenContext context;
    context.trackNumber = cGrid1->SelectedRow();
    return ::CreateID3TagsString(text, context);
}

void frmBatchTool::Log(const QString& message)
{
    AppendLog(message, txtLog);
}

void frmBatchTool::BeginJobLog()
{
    if (txtLog->toPlainText().isEmpty())
        return;
    QTextCursor cursor(txtLog->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n"));
}

void frmBatchTool::Balloon(const QString& text)
{
    if (MainWindowServices* main = mainWindowServices())
        main->ShowBalloonTip(text, g_sProductName + QLatin1Char(' ') + g_sVersion, 1, 30);
}

QString frmBatchTool::OutputFolder() const
{
    QString folder = txtToPath->currentText();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + GetSubFolderPart();
}

void frmBatchTool::CreateSubFolder()
{
    if (!chkCreateSubFolder->isChecked())
        return;
    const QString folder = txtToPath->currentText() + GetSubFolderPart();
    CreateFolderPath(folder.left(folder.size() - 1));
}

frmBatchTool::Overwrite frmBatchTool::AskOverwrite(const QString& path)
{
    Log(QStringLiteral("File already exists."));
    const int answer = platform::MsgBox(
        QStringLiteral("The file: '") + path + QStringLiteral("' already exists.\r\n\r\n") +
            QStringLiteral("Overwrite it?"),
        platform::vbInformation | platform::vbYesNoCancel, QString(), this);
    if (answer == platform::vbNo)
        return Overwrite::No;
    if (answer != platform::vbYes)
        return Overwrite::Cancel;
    Log(QStringLiteral("Overwrite it..."));
    return Overwrite::Yes;
}

void frmBatchTool::RunEndEvents(bool itemFailed)
{
    EndOfJobInput input;
    input.soundFile = g_sPlayAtEnd;
    input.folder = txtToPath->currentText() + GetSubFolderPart();
    if (MainWindowServices* main = mainWindowServices())
        input.commandLine = main->GetNoticAppParameters();
    input.itemFailed = itemFailed;
    ::DoEndEvents(EventSwitches(), input, this, endOfJobActions());
}

void frmBatchTool::SetIdle(bool idle)
{
    cmdConvert->setEnabled(idle);
    cmdExit->setEnabled(idle);
}
