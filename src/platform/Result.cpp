/*
 * Builds the parts of a Failure: the "<program>.<module>" source name, and a failure built from an
 * errno value with the system's own text.
 */
#include "platform/Result.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>

QString FailureSource(const char* module)
{
    // Works without an application object too (the fuzz target and command-line tools).
    const QString exe = QCoreApplication::instance()
                            ? QCoreApplication::applicationFilePath()
                            : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(exe).completeBaseName() + QLatin1Char('.') + QLatin1String(module);
}

Failure SystemFailure(int errnoValue, const QString& source)
{
    // Zero names no error, so it becomes 5 and takes that number's text.
    const int number = errnoValue != 0 ? errnoValue : 5;
    return Failure{number, QString::fromLocal8Bit(std::strerror(number)), source};
}
