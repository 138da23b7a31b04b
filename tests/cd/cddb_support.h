#pragma once
// The small CDDB server of cddb_server.py, run by a test on 127.0.0.1 in one of its modes and
// stopped with the test, and a port of 127.0.0.1 that nothing listens on.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cdtest {

// A port of 127.0.0.1 that nothing listens on (it was free a moment ago).
inline int freePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

class CddbServer {
public:
    CddbServer(const QString& mode, const QString& logFile) : m_log(logFile)
    {
        m_process.start(
            "/usr/bin/python3",
            {QStringLiteral(KORVANE_SOURCE_DIR "/tests/cd/cddb_server.py"), mode, logFile});
        if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~CddbServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    CddbServer(const CddbServer&) = delete;
    CddbServer& operator=(const CddbServer&) = delete;
    int port() const { return m_port; }
    // The lines the clients sent, blanks simplified.
    QStringList received() const
    {
        QFile f(m_log);
        f.open(QIODevice::ReadOnly);
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        for (QString& l : lines)
            l = l.simplified();
        return lines;
    }

private:
    QProcess m_process;
    QString m_log;
    int m_port = 0;
};

} // namespace cdtest
