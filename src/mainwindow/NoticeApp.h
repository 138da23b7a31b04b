#pragma once
// The external program's command line of the end of a job, with its tokens filled in.

#include <QString>

// The cells of the items grid's last row that the tokens name.
struct NoticeAppRow {
    QString itemName; // "[FILE_RECORDED]"
    QString size;     // "[FILE_SIZE]"
    QString time;     // "[FILE_TIME_LENGTH]"
    QString created;  // "[FILE_CREATED]"
};

// The command line with "[PROG_NAME]", "[PROG_VERSION]" and the four row tokens replaced, in
// that order, at every place and with exact case; the values go in as they are, unquoted.
QString ExpandNoticeAppTokens(QString commandLine, const NoticeAppRow& lastRow);
