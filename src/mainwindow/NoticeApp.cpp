/*
 * Fills the placeholders of a notice program's command line with the product's name and version
 * and the cells of the grid's last row. Each replace runs on the result of the one before.
 */
#include "mainwindow/NoticeApp.h"

#include "core/AppModes.h"

QString ExpandNoticeAppTokens(QString commandLine, const NoticeAppRow& lastRow)
{
    commandLine.replace(QStringLiteral("[PROG_NAME]"), g_sProductName);
    commandLine.replace(QStringLiteral("[PROG_VERSION]"), g_sVersion);
    commandLine.replace(QStringLiteral("[FILE_RECORDED]"), lastRow.itemName);
    commandLine.replace(QStringLiteral("[FILE_SIZE]"), lastRow.size);
    commandLine.replace(QStringLiteral("[FILE_TIME_LENGTH]"), lastRow.time);
    commandLine.replace(QStringLiteral("[FILE_CREATED]"), lastRow.created);
    return commandLine;
}
