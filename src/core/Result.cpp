#include "core/Result.h"

#include <QCoreApplication>
#include <QFileInfo>

QString FailureSource(const char* module)
{
    // Works without an application object too (the fuzz target and command-line tools).
    const QString exe = QCoreApplication::instance()
                            ? QCoreApplication::applicationFilePath()
                            : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(exe).completeBaseName() + QLatin1Char('.') + QLatin1String(module);
}
