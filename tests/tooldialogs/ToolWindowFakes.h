#pragma once
// What the tool window tests put in place of the main window, and how they read a job's log.

#include "mainwindow/MainWindowServices.h"

#include <QRegularExpression>
#include <QStringList>

// The main window's services a tool window calls: balloons written down as
// "text|title|icon|seconds".
class FakeMain : public MainWindowServices {
public:
    QStringList balloons;
    void setTree() override {}
    void ShowFirstList() override {}
    void Form_Resize() override {}
    void ApplyGridDisplay(bool, bool) override {}
    void SetTitleColor(int32_t) override {}
    void SetTitleTextColor(int32_t) override {}
    QString GetNoticAppParameters() override { return "notify done"; }
    void ShowBalloonTip(const QString& text, const QString& title, int iconType,
                        int seconds) override
    {
        balloons << QString("%1|%2|%3|%4").arg(text, title).arg(iconType).arg(seconds);
    }
};

// The log without the times of day that begin its lines.
inline QStringList transcript(const QString& log)
{
    QStringList lines;
    static const QRegularExpression time(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}( [AP]M)?:"));
    for (QString line : log.split('\n')) {
        line.remove(time);
        lines << line;
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
