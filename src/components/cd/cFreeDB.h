#pragma once
// The CD-database component: works out the CDDB disc ID of the disc in a drive from its table of
// contents, asks a CDDB server (CDDBP) for the disc's entry and reports the disc and its tracks
// by signals on its owner's thread. The exchange runs on a worker thread; every wait on the
// server is bounded by Timeout.

#include "components/cd/CdDrives.h"

#include <QObject>
#include <QString>

#include <cstdint>

class WorkerJob;

// Error codes of the Error event.
enum FreeDBError : int32_t {
    // The server knows no entry for the disc; QueryDone follows.
    fdbNoMatch = 1,
    // The lookup failed and nothing more comes: no drive or disc, the server unreachable or
    // silent past the time-out, or an answer that is not CDDB.
    fdbFailed = 2,
};

// The CDDB disc ID of a table of contents (as the database keys its entries); 0 without tracks.
uint32_t cddbDiscId(const CdToc& toc);

class cFreeDB : public QObject {
    Q_OBJECT
public:
    explicit cFreeDB(QObject* parent = nullptr);
    ~cFreeDB() override;

    // The drive to look up, by its letter ("D:" or a whole drive name).
    void SetDrive(const QString& drive) { m_drive = drive; }
    // Seconds any one wait on the server may last (connecting, each answer).
    int32_t Timeout() const { return m_timeout; }
    void Timeout(int32_t seconds) { m_timeout = seconds; }
    QString ServerHost() const { return m_serverHost; }
    void ServerHost(const QString& host) { m_serverHost = host; }
    int32_t ServerPort() const { return m_serverPort; }
    void ServerPort(int32_t port) { m_serverPort = port; }
    // The user and host named in the greeting to the server.
    void UserName(const QString& name) { m_userName = name; }
    void ClientHost(const QString& host) { m_clientHost = host; }
    void ClientName(const QString& name) { m_clientName = name; }
    void ClientVersion(const QString& version) { m_clientVersion = version; }

    // Whether the server can be reached now: a connection to ServerHost:ServerPort within
    // Timeout (at most 5 seconds, as the caller waits).
    bool IsConnected();
    // Starts the lookup and returns at once. The events follow: State on the way, DiscID,
    // DiscArtist, DiscTitle, DiscYearGenre and TrackInfo for each track of the entry, then
    // QueryDone; or an
    // Error of code fdbFailed in place of QueryDone (after an Error of code fdbNoMatch,
    // QueryDone still comes).
    void Query();
    // Drops the running lookup: no event of it follows.
    void Abort();
    // Abort, and forget the drive.
    void Close();

    bool isQuerying() const;

signals:
    void State(const QString& text);
    // The disc's ID as 8 hexadecimal digits, once the table of contents is read.
    void DiscID(const QString& text);
    void DiscArtist(const QString& text);
    void DiscTitle(const QString& text);
    // The entry's year ("" when it has none) and its genre as written (DGENRE; "" when none).
    void DiscYearGenre(const QString& year, const QString& genre);
    void TrackInfo(const QString& artist, int16_t track, const QString& title);
    void QueryDone();
    void Error(int32_t code, const QString& text);

private:
    QString m_drive;
    int32_t m_timeout = 20;
    QString m_serverHost = QStringLiteral("gnudb.gnudb.org");
    int32_t m_serverPort = 8880;
    QString m_userName = QStringLiteral("user");
    QString m_clientHost = QStringLiteral("localhost");
    QString m_clientName = QStringLiteral("Korvane");
    QString m_clientVersion = QStringLiteral("3.1");
    WorkerJob* m_job;
};
