/*
 * Lowers the process's soft file-size limit while a DiskLimit lives, then restores the saved limit
 * and signal handler. The helpers read a whole file, write one completely, and list a folder's
 * entries sorted by name.
 */
#include "DiskLimit.h"

#include <QDir>
#include <QFile>

#include <csignal>

namespace testsupport {

DiskLimit::DiskLimit(qint64 bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    // Ignored, a write past the limit returns an error instead of the signal ending the process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    // Only the soft limit changes; the hard limit stays as saved.
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

DiskLimit::~DiskLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace testsupport
