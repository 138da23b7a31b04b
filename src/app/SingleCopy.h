#pragma once
// One copy of the program per data folder. Every copy saves a whole list from its own rows at
// each mark and add, so a second copy on the same lists would undo what the first one saved. The
// first start holds a lock file in the data folder and listens on a local socket named after that
// folder; a later start finds the lock held and hands its command line over through the socket
// instead of starting. Two data folders (two homes, a test's own folders) never meet.

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <chrono>

class QLocalSocket;

class SingleCopy : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This process is the data folder's copy. Also where no lock can be made at all (a folder
        // that cannot be written): there is nothing to guard with then, as before.
        Ours,
        // The copy already running took the command line; this process ends.
        HandedOver,
        // A live copy holds the lock but did not take the command line within the answer time.
        NoAnswer,
    };

    // `answerWait`: how long a later start waits for the running copy, whose event loop a long
    // piece of work (its own start-up, a disc being read) may hold for a while.
    explicit SingleCopy(const QString& dataFolder,
                        std::chrono::milliseconds answerWait = std::chrono::seconds(30));
    ~SingleCopy() override;

    // Takes the data folder for this process, or hands `arguments` (the command line after the
    // program name) to the copy that holds it. A lock left by a copy that is gone (crashed) is
    // taken over.
    Claim claim(const QStringList& arguments);

    // The socket name of the copy on `dataFolder`: short, for the socket path's limit.
    static QString serverName(const QString& dataFolder);
    // The lock file in `dataFolder`, hidden: a lists folder may be the data folder itself.
    static QString lockFileName(const QString& dataFolder);

signals:
    // A later start handed over its arguments; it was told they were taken.
    void argumentsHandedOver(const QStringList& arguments);

private:
    enum class HandOver { Taken, NotListening, NoAnswer };
    HandOver handOver(const QStringList& arguments, const QDeadlineTimer& deadline);
    void listen();
    void readHandOver(QLocalSocket* socket);

    QString m_folder;
    QLockFile m_lock;
    QLocalServer m_server;
    std::chrono::milliseconds m_answerWait;
};
