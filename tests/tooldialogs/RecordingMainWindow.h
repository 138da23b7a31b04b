#pragma once
// The main window's services as the tool dialogs call them: the tray balloons are written down,
// whole or by their text alone, the external program's command line is a fixed text. Also the
// job log without its times, and the bars as each log line came.

#include "Widgets.h"

#include "mainwindow/MainWindowServices.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStringList>

class RecordingMainWindow : public MainWindowServices {
public:
    // How a balloon is written down: "text|title|icon|seconds", or the text alone.
    enum class Balloons { Whole, TextOnly };
    explicit RecordingMainWindow(Balloons format = Balloons::Whole) : m_format(format) {}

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
        if (m_format == Balloons::TextOnly)
            balloons << text;
        else
            balloons << QString("%1|%2|%3|%4").arg(text, title).arg(iconType).arg(seconds);
    }

private:
    Balloons m_format;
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

// Writes down a tool window's two bars ("current/total") each time its log changes, so that two
// runs of a job can be compared bar by bar at every line.
inline void recordBarsAtLogLines(QWidget* window, QStringList& bars)
{
    auto* current = testwidgets::child<QProgressBar>(window, "prgCurrnet");
    auto* total = testwidgets::child<QProgressBar>(window, "prgTotal");
    QObject::connect(testwidgets::child<QPlainTextEdit>(window, "txtLog"),
                     &QPlainTextEdit::textChanged, window, [current, total, &bars] {
                         bars << QString::number(current->value()) + "/" +
                                     QString::number(total->value());
                     });
}
