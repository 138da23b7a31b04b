#include "app/SingleCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QtEndian>

#include <algorithm>

namespace {

// What the running copy answers once it holds the whole command line.
constexpr char kTaken = '+';
// A command line is a few names; anything larger is not a later start talking.
constexpr quint32 kMostBytes = 1u << 20;
// Between two looks at a lock whose holder is not listening yet (just starting) or any more
// (just ending).
constexpr std::chrono::milliseconds kRetryPause(100);
constexpr int kConnectWaitMs = 2000;

QString canonicalFolder(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// A length and the arguments in UTF-8, each ended by a NUL (which no argument can hold).
QByteArray encodeArguments(const QStringList& arguments)
{
    QByteArray body;
    for (const QString& argument : arguments) {
        body += argument.toUtf8();
        body += '\0';
    }
    QByteArray message(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), message.data());
    return message + body;
}

} // namespace

SingleCopy::SingleCopy(const QString& dataFolder, std::chrono::milliseconds answerWait)
    : m_folder(canonicalFolder(dataFolder)), m_lock(lockFileName(dataFolder)),
      m_answerWait(answerWait)
{
    // The copy holds the lock as long as it runs: only a holder that is gone makes it stale, never
    // its age.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this,
                    [this, socket] { readHandOver(socket); });
        }
    });
}

SingleCopy::~SingleCopy()
{
    m_server.close();
}

QString SingleCopy::lockFileName(const QString& dataFolder)
{
    return canonicalFolder(dataFolder) + QStringLiteral("/.running.lock");
}

QString SingleCopy::serverName(const QString& dataFolder)
{
    const QByteArray hash =
        QCryptographicHash::hash(canonicalFolder(dataFolder).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("korvane-") + QString::fromLatin1(hash.toHex().left(32));
}

SingleCopy::Claim SingleCopy::claim(const QStringList& arguments)
{
    const QDeadlineTimer deadline(m_answerWait);
    std::chrono::milliseconds pause(0);
    for (;;) {
        if (m_lock.tryLock(pause)) {
            listen();
            return Claim::Ours;
        }
        if (m_lock.error() != QLockFile::LockFailedError)
            return Claim::Ours;
        switch (handOver(arguments, deadline)) {
        case HandOver::Taken:
            return Claim::HandedOver;
        case HandOver::NoAnswer:
            return Claim::NoAnswer;
        case HandOver::NotListening:
            break;
        }
        if (deadline.hasExpired())
            return Claim::NoAnswer;
        pause = kRetryPause;
    }
}

SingleCopy::HandOver SingleCopy::handOver(const QStringList& arguments,
                                          const QDeadlineTimer& deadline)
{
    QLocalSocket socket;
    socket.connectToServer(serverName(m_folder));
    if (!socket.waitForConnected(kConnectWaitMs))
        return HandOver::NotListening;
    socket.write(encodeArguments(arguments));
    while (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::ConnectedState &&
           !deadline.hasExpired()) {
        socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    if (socket.bytesAvailable() >= 1)
        return socket.read(1) == QByteArray(1, kTaken) ? HandOver::Taken : HandOver::NoAnswer;
    // Still connected at the deadline: a copy that does not answer. Closed on us: a copy that was
    // just ending, whose lock goes with it.
    return socket.state() == QLocalSocket::ConnectedState ? HandOver::NoAnswer
                                                          : HandOver::NotListening;
}

void SingleCopy::listen()
{
    const QString name = serverName(m_folder);
    // The copy that holds the lock owns the name: a socket left by one that crashed goes.
    QLocalServer::removeServer(name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(name)) {
        qWarning("Later starts cannot reach this copy: %s", qUtf8Printable(m_server.errorString()));
    }
}

void SingleCopy::readHandOver(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < 4)
        return;
    const quint32 size = qFromBigEndian<quint32>(socket->peek(4).constData());
    if (size > kMostBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(4 + size))
        return;
    socket->skip(4);
    QByteArray body = socket->read(size);
    if (!body.isEmpty() && !body.endsWith('\0')) {
        socket->abort();
        return;
    }
    QStringList arguments;
    if (!body.isEmpty()) {
        body.chop(1);
        for (const QByteArray& argument : body.split('\0'))
            arguments << QString::fromUtf8(argument);
    }
    socket->write(QByteArray(1, kTaken));
    socket->disconnectFromServer();
    emit argumentsHandedOver(arguments);
}
