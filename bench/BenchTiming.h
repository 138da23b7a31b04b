#pragma once
// Timing shared by the benchmarks: a command-line tool run to its end, and a component's job
// from its start to its Done event. Either failing ends the benchmark.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

inline double timeTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        std::exit(1);
    }
    return timer.nsecsElapsed() / 1e9;
}

// Seconds for `xargs` with `args` over the NUL-separated arguments in `input`: a tool run over
// many files, several processes at a time (`-P`).
inline double timeXargs(const QByteArray& input, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    timer.start();
    p.start(QStringLiteral("xargs"), QStringList{QStringLiteral("-0")} + args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "xargs %s failed\n", qPrintable(args.join(QLatin1Char(' '))));
        std::exit(1);
    }
    return timer.nsecsElapsed() / 1e9;
}

// Seconds from `start` to the component's Done; an Error ends the benchmark.
template <class Component>
double timeJob(Component& component, void (Component::*start)(), const char* what)
{
    QEventLoop loop;
    bool done = false;
    QString error;
    auto a = QObject::connect(&component, &Component::Done, [&] {
        done = true;
        loop.quit();
    });
    auto b = QObject::connect(&component, &Component::Error, [&](int32_t, const QString& t) {
        error = t;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    (component.*start)();
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    QObject::disconnect(a);
    QObject::disconnect(b);
    if (!done) {
        std::fprintf(stderr, "our %s failed: %s\n", what, qPrintable(error));
        std::exit(1);
    }
    return seconds;
}
