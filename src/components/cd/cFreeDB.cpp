/*
 * Looks up the disc in a CD drive on a CDDB server over CDDBP through libcddb. Query copies the
 * settings, then on a WorkerJob thread reads the drive's table of contents, builds a libcddb disc
 * from it for the disc ID, resolves the server to a numeric address, queries it, reads the first
 * match and checks that the entry names every track. Each result is posted back to the owner's
 * thread and dropped there if the lookup was aborted meanwhile; the job's Outcome then becomes
 * QueryDone, Error or nothing. cddbDiscId reuses the same disc description, and IsConnected only
 * probes a TCP connection.
 */
#include "components/cd/cFreeDB.h"

#include "components/audio/WorkerJob.h"

#include <QByteArray>

#include <cddb/cddb.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

using End = WorkerJob::End;
using Outcome = WorkerJob::Outcome;

// Every failure of the lookup carries fdbFailed; the no-match case instead emits its own
// fdbNoMatch Error and ends as Done.
Outcome failed(const QString& text)
{
    return Outcome{End::Error, fdbFailed, text};
}

// libcddb asks for protocol level 6, whose answers are UTF-8 (it drops lines that are not).
QString fromServer(const char* text)
{
    // A field libcddb lacks comes back null and becomes a null QString, which the signals deliver
    // as empty text.
    return text ? QString::fromUtf8(text) : QString();
}

// The first address of a host name, as numeric text. libcddb looks names up with gethostbyname,
// whose result lives in storage shared by every thread; given a number it looks nothing up.
QByteArray numericAddress(const QString& host, QString& error)
{
    // AF_UNSPEC accepts IPv4 or IPv6, and only the first result is used, so libcddb is handed that
    // one address and never looks the name up itself.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found);
    if (rc != 0 || !found) {
        error = QStringLiteral("The server %1 cannot be found: %2")
                    .arg(host, QString::fromLocal8Bit(gai_strerror(rc)));
        return QByteArray();
    }
    char text[INET6_ADDRSTRLEN] = {};
    // NI_NUMERICHOST turns the address into digits without a reverse lookup; `found` is freed only
    // afterwards because ai_addr points into it.
    getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
    freeaddrinfo(found);
    return QByteArray(text);
}

// Whether a TCP connection to host:port opens within `ms`.
bool canConnect(const QString& host, int port, int ms)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found) != 0)
        return false;
    bool ok = false;
    // Tries each resolved address in turn until one connects; every socket is closed again, so
    // only the yes or no survives.
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        // SOCK_NONBLOCK makes connect return at once with EINPROGRESS, so poll can bound the wait
        // by `ms`.
        const int fd =
            socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int err = 0;
            socklen_t len = sizeof err;
            // A socket that becomes writable may still have failed to connect; SO_ERROR of 0 tells
            // success apart from refusal, and poll returning 0 means the time ran out.
            ok = poll(&p, 1, ms) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 &&
                 err == 0;
        }
        close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

// Owns a libcddb disc for one scope, so each early return in Query and cddbDiscId destroys it.
struct CddbDisc {
    cddb_disc_t* disc = cddb_disc_new();
    ~CddbDisc() { cddb_disc_destroy(disc); }
};

// cddb_new can return null, which Query reports as out of memory, so the destructor checks before
// destroying.
struct CddbConn {
    cddb_conn_t* conn = cddb_new();
    ~CddbConn()
    {
        if (conn)
            cddb_destroy(conn);
    }
};

// Fills a libcddb disc with the table of contents: frame offsets count from the disc's time 0.
void describe(const CdToc& toc, cddb_disc_t* disc)
{
    // Track LSNs count from after the pregap; adding kPregapSectors makes them offsets from time
    // 0. For example, with a 150-sector pregap and 75 sectors a second, a track at LSN 0 gets
    // offset 150 and a leadout at LSN 22350 gives a length of 300 seconds.
    for (const CdTrack& t : toc.tracks) {
        cddb_track_t* track = cddb_track_new();
        cddb_track_set_frame_offset(track, t.firstLsn + cddrives::kPregapSectors);
        cddb_disc_add_track(disc, track);
    }
    cddb_disc_set_length(
        disc, unsigned((toc.leadoutLsn + cddrives::kPregapSectors) / cddrives::kSectorsPerSecond));
    // The ID is computed from the offsets and length, so this must come after both are set.
    cddb_disc_calc_discid(disc);
}

// Whether the entry read has a title line for every track (an empty title counts).
bool entryComplete(const cddb_disc_t* disc)
{
    // A null title means the entry had no line for that track; zero tracks also count as
    // incomplete.
    const int count = cddb_disc_get_track_count(disc);
    for (int i = 0; i < count; ++i) {
        cddb_track_t* t = cddb_disc_get_track(disc, i);
        if (!t || !cddb_track_get_title(t))
            return false;
    }
    return count > 0;
}

QString cddbError(cddb_conn_t* conn)
{
    // Text of libcddb's last error code on this connection.
    return QString::fromLatin1(cddb_error_str(cddb_errno(conn)));
}

void quietLibcddb()
{
    // The function-local static runs its initializer once per process, even with concurrent calls,
    // so the log level is set only on the first construction.
    static const bool done = [] {
        cddb_log_set_level(CDDB_LOG_NONE);
        return true;
    }();
    (void)done;
}

} // namespace

uint32_t cddbDiscId(const CdToc& toc)
{
    // An empty table of contents returns 0 without building a disc; otherwise the same describe as
    // Query keeps both IDs equal.
    if (toc.tracks.empty())
        return 0;
    CddbDisc d;
    describe(toc, d.disc);
    return cddb_disc_get_discid(d.disc);
}

cFreeDB::cFreeDB(QObject* parent) : QObject(parent), m_job(new WorkerJob(this))
{
    quietLibcddb();
    // finished arrives on the owner's thread; a Done that followed fdbNoMatch still emits
    // QueryDone, and Aborted emits nothing.
    connect(m_job, &WorkerJob::finished, this, [this](const WorkerJob::Outcome& outcome) {
        if (outcome.end == End::Done)
            emit QueryDone();
        else if (outcome.end == End::Error)
            emit Error(outcome.code, outcome.text);
        // Aborted: the caller asked for nothing more.
    });
}

cFreeDB::~cFreeDB()
{
    // The worker's lambda captures this, so the job is stopped before the members it reads go
    // away.
    m_job->stop();
}

bool cFreeDB::isQuerying() const
{
    return m_job->isRunning();
}

bool cFreeDB::IsConnected()
{
    // The probe blocks the caller, so Timeout is clamped to 1 to 5 seconds: 20 gives 5000 ms, 0
    // gives 1000 ms.
    const int seconds = std::clamp(m_timeout, 1, 5);
    return canConnect(m_serverHost, m_serverPort, seconds * 1000);
}

void cFreeDB::Query()
{
    // The settings are copied into the lambda so the worker never reads members that setters on
    // the owner's thread may change mid-lookup.
    struct Settings {
        QString drive, host, user, clientHost, clientName, clientVersion;
        int port, timeout;
    };
    const Settings s{m_drive,      m_serverHost,    m_userName,   m_clientHost,
                     m_clientName, m_clientVersion, m_serverPort, std::max(m_timeout, 1)};
    const bool started = m_job->start([this, s](const WorkerJob::Context& job) -> Outcome {
        // Reports of a lookup the caller dropped go nowhere.
        auto report = [this, &job](std::function<void()> emitIt) {
            job.post([this, emitIt = std::move(emitIt)] {
                if (!m_job->abortRequested())
                    emitIt();
            });
        };
        auto state = [&](const QString& text) { report([this, text] { emit State(text); }); };

        state(QStringLiteral("Reading the disc..."));
        if (s.drive.trimmed().isEmpty())
            return failed(QStringLiteral("No CD drive was given."));
        const int index = cddrives::indexOfLetter(s.drive);
        if (index < 0)
            return failed(QStringLiteral("There is no CD drive \"%1\".").arg(s.drive));
        const CdDrive drive = cddrives::list().value(index);
        CdToc toc;
        QString error;
        if (!cddrives::readToc(drive, toc, error))
            return failed(error);
        // A readable table of contents with no tracks is taken as an empty drive.
        if (toc.tracks.empty())
            return failed(QStringLiteral("There is no disc in %1.").arg(drive.letter));
        CddbDisc disc;
        describe(toc, disc.disc);
        // Eight hexadecimal digits padded with zeros: an ID of 0x0012ab34 becomes "0012ab34".
        const QString id =
            QStringLiteral("%1").arg(cddb_disc_get_discid(disc.disc), 8, 16, QLatin1Char('0'));
        report([this, id] { emit DiscID(id); });

        state(QStringLiteral("Connecting to %1...").arg(s.host));
        const QByteArray address = numericAddress(s.host, error);
        if (address.isEmpty())
            return failed(error);
        // The libcddb calls block until they return or time out, so an abort takes effect only at
        // these checks between steps.
        if (job.aborted())
            return Outcome{End::Aborted, 0, QString()};
        CddbConn c;
        if (!c.conn)
            return failed(QStringLiteral("Out of memory."));
        // Nothing of the answer is kept: no cache in the user's home.
        cddb_cache_disable(c.conn);
        // Plain CDDBP on s.port rather than HTTP.
        cddb_http_disable(c.conn);
        cddb_set_server_name(c.conn, address.constData());
        cddb_set_server_port(c.conn, s.port);
        cddb_set_timeout(c.conn, unsigned(s.timeout));
        cddb_set_client(c.conn, s.clientName.toUtf8().constData(),
                        s.clientVersion.toUtf8().constData());
        // The greeting names user@clientHost, e.g. "user@localhost" with the defaults.
        cddb_set_email_address(c.conn,
                               (s.user + QLatin1Char('@') + s.clientHost).toUtf8().constData());

        state(QStringLiteral("Looking up disc %1...").arg(id));
        // A negative count is an error; otherwise libcddb puts the first match's category and ID
        // into the disc, which cddb_read then fetches.
        const int matches = cddb_query(c.conn, disc.disc);
        if (job.aborted())
            return Outcome{End::Aborted, 0, QString()};
        if (matches < 0)
            return failed(QStringLiteral("The server %1 did not answer the query: %2")
                              .arg(s.host, cddbError(c.conn)));
        // As the header promises, fdbNoMatch is followed by QueryDone, since this returns Done.
        if (matches == 0) {
            report([this, id] {
                emit Error(
                    fdbNoMatch,
                    QStringLiteral("The CD database has no entry for this disc (%1).").arg(id));
            });
            return Outcome{End::Done, 0, QString()};
        }
        // Several inexact matches: the server lists the likeliest first.
        state(QStringLiteral("Reading the entry %1/%2...")
                  .arg(fromServer(cddb_disc_get_category_str(disc.disc)))
                  .arg(cddb_disc_get_discid(disc.disc), 8, 16, QLatin1Char('0')));
        // cddb_read returns zero when it fails.
        if (!cddb_read(c.conn, disc.disc))
            return failed(QStringLiteral("The server %1 did not send the disc's entry: %2")
                              .arg(s.host, cddbError(c.conn)));
        if (job.aborted())
            return Outcome{End::Aborted, 0, QString()};
        // libcddb takes a connection closed mid-entry for its end; an entry names every track.
        if (!entryComplete(disc.disc))
            return failed(
                QStringLiteral("The server %1 sent an incomplete entry for the disc.").arg(s.host));

        const QString artist = fromServer(cddb_disc_get_artist(disc.disc));
        const QString title = fromServer(cddb_disc_get_title(disc.disc));
        const unsigned year = cddb_disc_get_year(disc.disc);
        const QString yearText = year > 0 ? QString::number(year) : QString();
        const QString genre = fromServer(cddb_disc_get_genre(disc.disc));
        report([this, artist] { emit DiscArtist(artist); });
        report([this, title] { emit DiscTitle(title); });
        report([this, yearText, genre] { emit DiscYearGenre(yearText, genre); });
        const int count = cddb_disc_get_track_count(disc.disc);
        for (int i = 0; i < count; ++i) {
            cddb_track_t* t = cddb_disc_get_track(disc.disc, i);
            if (!t)
                continue;
            const QString trackArtist = fromServer(cddb_track_get_artist(t));
            const QString trackTitle = fromServer(cddb_track_get_title(t));
            // The track number is narrowed to int16_t to fit the TrackInfo signal.
            const auto number = int16_t(cddb_track_get_number(t));
            report([this, trackArtist, number, trackTitle] {
                emit TrackInfo(trackArtist, number, trackTitle);
            });
        }
        return Outcome{End::Done, 0, QString()};
    });
    // start returns false while a lookup runs; queueing the Error makes it arrive after Query
    // returns, like every other event.
    if (!started)
        QMetaObject::invokeMethod(
            this, [this] { emit Error(fdbFailed, QStringLiteral("A lookup is already running.")); },
            Qt::QueuedConnection);
}

void cFreeDB::Abort()
{
    m_job->abort();
}

void cFreeDB::Close()
{
    // Clearing the drive makes a later Query fail with "No CD drive was given." until SetDrive is
    // called again.
    m_job->abort();
    m_drive.clear();
}
