#pragma once
// Small helpers shared by the core tests: files, and running a modal window to its end.

#include <QByteArray>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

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

// Shows the window and runs events until it finishes (at most 30 s: a hung window fails the
// test instead of hanging it); returns its result.
inline int execUntilFinished(QDialog* window)
{
    window->setAttribute(Qt::WA_ShowModal);  // shown as exec() shows it: focus goes where it would
    window->show();
    QEventLoop loop;
    QObject::connect(window, &QDialog::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return window->result();
}

}  // namespace coretest
