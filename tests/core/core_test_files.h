#pragma once
// Small helpers shared by the core tests: files, and running a modal window to its end.

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace coretest {

// The file's bytes, or "<missing>" when it cannot be opened.
inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The safety net of every test that opens a real modal window: when the window is still up
// after the given time, the test fails and every modal window is closed, innermost first, so
// the blocking call returns instead of hanging the test run.
class ModalWatchdog {
public:
    explicit ModalWatchdog(int ms, std::function<void()> afterClosing = {})
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [ms, afterClosing] {
            ADD_FAILURE() << "a modal window was still open after " << ms << " ms";
            while (QWidget* top = QApplication::activeModalWidget()) {
                if (auto* dialog = qobject_cast<QDialog*>(top))
                    dialog->reject();
                else
                    top->close();
                if (QApplication::activeModalWidget() == top)
                    break; // it refuses to close; the failure is on record
            }
            if (afterClosing)
                afterClosing();
        });
        m_timer.start(ms);
    }

private:
    QTimer m_timer;
};

// Shows the window modally, as exec() does, and runs events until it finishes (a window still
// open after 30 s fails the test and is closed); returns its result.
inline int execUntilFinished(QDialog* window)
{
    window->setAttribute(Qt::WA_ShowModal); // focus and input go where they would for the user
    window->show();
    QEventLoop loop;
    QObject::connect(window, &QDialog::finished, &loop, &QEventLoop::quit);
    const ModalWatchdog watchdog(30000, [&loop] { loop.quit(); });
    loop.exec();
    return window->result();
}

} // namespace coretest
