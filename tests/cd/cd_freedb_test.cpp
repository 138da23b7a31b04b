// The CD-database component against a small CDDB server that the test runs on 127.0.0.1, and the
// disc ID against the classic CDDB computation written out here.

#include "cd_support.h"
#include "cddb_support.h"

#include "components/cd/cFreeDB.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The disc ID as the CDDB documentation defines it, from frame offsets (75 a second, counted
// from the disc's time 0) and the lead-out's offset.
uint32_t classicDiscId(const std::vector<int>& offsets, int leadout)
{
    // Adds the decimal digits of a count of whole seconds; for example 413 frames / 75 = 5 s gives
    // 5, and 150 / 75 = 2 gives 2.
    auto digitSum = [](int n) {
        int s = 0;
        for (; n > 0; n /= 10)
            s += n % 10;
        return s;
    };
    int n = 0;
    for (int o : offsets)
        n += digitSum(o / 75);
    // t is the disc's length in whole seconds from the first track to the lead-out; for {150, 300,
    // 413} and 751 the seconds are 2, 4 and 5, so n = 11 and t = 10 - 2 = 8.
    const int t = leadout / 75 - offsets.front() / 75;
    // Packs n mod 255 into the top byte, t into the middle 16 bits and the track count into the
    // low byte; the example gives 0x0b000803, and a digit sum of 255 wraps to 0.
    return uint32_t(n % 0xff) << 24 | uint32_t(t) << 8 | uint32_t(offsets.size());
}

// Builds a table of contents from absolute offsets by subtracting 150 frames, so offset 150
// becomes LSN 0; this matches the LSNs that readToc is expected to return below.
CdToc tocOf(const std::vector<int>& offsets, int leadout)
{
    CdToc toc;
    for (size_t i = 0; i < offsets.size(); ++i) {
        CdTrack t;
        t.number = int(i + 1);
        t.audio = true;
        t.firstLsn = offsets[i] - 150;
        toc.tracks.push_back(t);
    }
    toc.leadoutLsn = leadout - 150;
    return toc;
}

// One record of everything cFreeDB emitted during a single query, filled by the handlers in
// query().
struct Events {
    QStringList states;
    QString discId, artist, title;
    struct Track {
        QString artist;
        int track;
        QString title;
    };
    std::vector<Track> tracks;
    std::vector<std::pair<int, QString>> errors;
    int done = 0;
    QString year;
    QString genre;
    QStringList order; // the kinds of event, as they came
    qint64 ms = 0;     // from Query to the last event
};

// Runs a query and collects its events until it ends (QueryDone or a failure) and a little
// longer, to catch anything that comes after.
Events query(cFreeDB& db, int timeoutMs = 30000, bool abortAtOnce = false)
{
    Events e;
    QEventLoop loop;
    QElapsedTimer clock;
    // The handlers capture the locals e and loop by reference, so every connection is kept here
    // and dropped before the function returns.
    QList<QMetaObject::Connection> c;
    // Records the kind of each event and stamps the time since Query, so e.ms ends as the time of
    // the last event, including any that arrive in the trailing wait.
    auto seen = [&](const QString& kind) {
        e.order << kind;
        e.ms = clock.elapsed();
    };
    c << QObject::connect(&db, &cFreeDB::State, [&](const QString& t) {
        e.states << t;
        seen("State");
    });
    c << QObject::connect(&db, &cFreeDB::DiscID, [&](const QString& t) {
        e.discId = t;
        seen("DiscID");
    });
    c << QObject::connect(&db, &cFreeDB::DiscArtist, [&](const QString& t) {
        e.artist = t;
        seen("DiscArtist");
    });
    c << QObject::connect(&db, &cFreeDB::DiscTitle, [&](const QString& t) {
        e.title = t;
        seen("DiscTitle");
    });
    c << QObject::connect(&db, &cFreeDB::DiscYearGenre,
                          [&](const QString& year, const QString& genre) {
                              e.year = year;
                              e.genre = genre;
                              seen("DiscYearGenre");
                          });
    c << QObject::connect(&db, &cFreeDB::TrackInfo,
                          [&](const QString& artist, int16_t track, const QString& title) {
                              e.tracks.push_back({artist, track, title});
                              seen("TrackInfo");
                          });
    // QueryDone ends the wait; an Error ends it only with fdbFailed, because a no-match error is
    // followed by QueryDone.
    c << QObject::connect(&db, &cFreeDB::QueryDone, [&] {
        ++e.done;
        seen("QueryDone");
        loop.quit();
    });
    c << QObject::connect(&db, &cFreeDB::Error, [&](int32_t code, const QString& text) {
        e.errors.emplace_back(code, text);
        seen("Error");
        if (code == fdbFailed)
            loop.quit();
    });
    // An upper bound so a query that emits nothing cannot hang the test; it is armed before Query
    // starts.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    clock.start();
    db.Query();
    // After an immediate Abort no event is expected to quit the loop, so the wait is capped at 1.5
    // s instead of the full time-out.
    if (abortAtOnce) {
        db.Abort();
        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    }
    loop.exec();
    // Keeps events flowing for 200 ms after the loop ends, so a late duplicate QueryDone or extra
    // Error still lands in e and fails the counts.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200)
        QTest::qWait(20);
    for (const auto& conn : c)
        QObject::disconnect(conn);
    return e;
}

using cdtest::CddbServer;
using cdtest::freePort;

class CdFreeDB : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Going by the sums, the first field is each track's length in sectors: 150 + 113 + 338
        // puts the tracks at 0, 150 and 263 and the lead-out at 601.
        m_disc = cdtest::makeDisc(
            m_dir.path(), "disc",
            {{150, true, 440, 660}, {113, true, 550, 825}, {338, true, 1000, 300}});
        // addImage returns an index into cddrives::list(); the letter there is the drive the
        // component reads.
        const int index = cddrives::addImage(m_disc.cue);
        m_letter = cddrives::list().value(index).letter;
        // The settings the lookup window makes, with the test's server.
        m_db.SetDrive(m_letter);
        // The time-out appears to be in seconds, judging by the bad-server test, which sets 2 and
        // expects the query to end in under 7000 ms.
        m_db.Timeout(20);
        m_db.ServerHost("127.0.0.1");
        m_db.UserName("clsCDDB");
        m_db.ClientHost("testhost");
        m_db.ClientName("clsCDDB");
        m_db.ClientVersion("v0.5");
    }
    void TearDown() override { cddrives::removeImage(m_disc.cue); }

    // The fixture disc's LSNs plus 150, formatted as eight hex digits padded with zeros:
    // "0b000803" by the trace in classicDiscId.
    QString expectedId() const
    {
        // Tracks start at 0, 150 and 263 sectors; the lead-out after 601.
        return QStringLiteral("%1").arg(classicDiscId({150, 300, 413}, 751), 8, 16,
                                        QLatin1Char('0'));
    }
    // One server log per mode, kept in the test's temporary folder.
    QString log(const QString& mode) const { return m_dir.path() + "/" + mode + ".log"; }

    QTemporaryDir m_dir;
    cdtest::Disc m_disc;
    QString m_letter;
    cFreeDB m_db;
};

// With one track, {150} and 4650 give n = 2 and t = 62 - 2 = 60, so the ID is 0x02003c01.
TEST(CddbDiscId, MatchesTheClassicComputation)
{
    // Short and long discs: digit sums past 255, a disc of an hour and more, one track.
    const struct {
        std::vector<int> offsets;
        int leadout;
    } cases[] = {
        {{150, 300, 413}, 751},
        {{150}, 4650},
        {{150, 18597, 35250, 52800, 71200, 89900, 110300, 131000, 150250, 172500, 199999, 240000},
         268000},
        {{182,    16357,  29475,  44892,  61085,  79302,  97012,  112455, 128700, 146812,
          163500, 179985, 196400, 213000, 229733, 248211, 266800, 285005, 303020, 321999},
         338849},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offsets.size());
        EXPECT_EQ(cddbDiscId(tocOf(c.offsets, c.leadout)), classicDiscId(c.offsets, c.leadout));
    }
    // An empty table of contents gives the ID 0.
    EXPECT_EQ(cddbDiscId(CdToc()), 0u);
}

TEST_F(CdFreeDB, TheDiscsTableOfContentsGivesItsId)
{
    CdToc toc;
    QString error;
    ASSERT_TRUE(
        cddrives::readToc(cddrives::list().value(cddrives::indexOfLetter(m_letter)), toc, error))
        << error.toStdString();
    ASSERT_EQ(toc.tracks.size(), 3u);
    EXPECT_EQ(toc.tracks[0].firstLsn, 0);
    EXPECT_EQ(toc.tracks[1].firstLsn, 150);
    EXPECT_EQ(toc.tracks[2].firstLsn, 263);
    EXPECT_EQ(toc.leadoutLsn, 601);
    EXPECT_EQ(QStringLiteral("%1").arg(cddbDiscId(toc), 8, 16, QLatin1Char('0')), expectedId());
}

TEST_F(CdFreeDB, AMatchGivesTheDiscAndItsTracks)
{
    // Both server modes must lead to the same disc data and the same commands, including a read in
    // the "rock" category.
    for (const QString mode : {"exact", "inexact"}) {
        SCOPED_TRACE(mode.toStdString());
        CddbServer server(mode, log(mode));
        ASSERT_GT(server.port(), 0);
        m_db.ServerPort(server.port());
        // IsConnected is true here with a server listening on the port, and false for the closed
        // port in the bad-server test.
        EXPECT_TRUE(m_db.IsConnected());
        const Events e = query(m_db);
        EXPECT_TRUE(e.errors.empty()) << e.errors.front().second.toStdString();
        EXPECT_EQ(e.done, 1);
        EXPECT_EQ(e.order.last(), "QueryDone");
        EXPECT_FALSE(e.states.isEmpty());
        EXPECT_EQ(e.discId, expectedId());
        EXPECT_EQ(e.artist, QStringLiteral("Группа Тест"));
        EXPECT_EQ(e.title, QStringLiteral("Альбом «Ёлка»"));
        EXPECT_EQ(e.year, "2001");
        EXPECT_EQ(e.genre, "Test");
        // The year and genre, and the title, must arrive before any track.
        EXPECT_LT(e.order.indexOf("DiscYearGenre"), e.order.indexOf("TrackInfo"));
        ASSERT_EQ(e.tracks.size(), 3u);
        // Tracks without an artist of their own carry the disc's; a title keeps its "/" (the
        // window cleans titles before they name files).
        EXPECT_EQ(e.tracks[0].track, 1);
        EXPECT_EQ(e.tracks[0].artist, QStringLiteral("Группа Тест"));
        EXPECT_EQ(e.tracks[0].title, QStringLiteral("Up/Down ../../etc"));
        EXPECT_EQ(e.tracks[1].track, 2);
        EXPECT_EQ(e.tracks[1].artist, QStringLiteral("Gäste"));
        EXPECT_EQ(e.tracks[1].title, QStringLiteral("Zweite Spur"));
        EXPECT_EQ(e.tracks[2].track, 3);
        EXPECT_EQ(e.tracks[2].title, QStringLiteral("第三の曲"));
        EXPECT_LT(e.order.indexOf("DiscTitle"), e.order.indexOf("TrackInfo"));

        // What the server was told: the greeting names the user, host and client; the query
        // carries the disc ID, the offsets and the length.
        const QStringList got = server.received();
        EXPECT_TRUE(got.contains("cddb hello clsCDDB testhost clsCDDB v0.5"))
            << got.join(" | ").toStdString();
        // The query carries the ID, the track count 3, the absolute offsets and the length in
        // whole seconds: 751 / 75 = 10.
        EXPECT_TRUE(
            got.contains(QStringLiteral("cddb query %1 3 150 300 413 10").arg(expectedId())))
            << got.join(" | ").toStdString();
        EXPECT_TRUE(got.contains(QStringLiteral("cddb read rock %1").arg(expectedId())));
    }
}

TEST_F(CdFreeDB, AnEmptyTrackTitleIsAnAnswerNotAFailure)
{
    // In this mode the second track's title comes back empty, and it must reach TrackInfo as an
    // empty string with no error.
    CddbServer server("untitled", log("untitled"));
    m_db.ServerPort(server.port());
    const Events e = query(m_db);
    EXPECT_TRUE(e.errors.empty());
    EXPECT_EQ(e.done, 1);
    ASSERT_EQ(e.tracks.size(), 3u);
    EXPECT_EQ(e.tracks[1].title, QString());
    EXPECT_EQ(e.tracks[2].title, QStringLiteral("第三の曲"));
}

TEST_F(CdFreeDB, NoMatchIsSaidThenTheQueryEnds)
{
    CddbServer server("nomatch", log("nomatch"));
    m_db.ServerPort(server.port());
    const Events e = query(m_db);
    ASSERT_EQ(e.errors.size(), 1u);
    // A no-match is reported as fdbNoMatch with the disc ID in its text, followed by exactly one
    // QueryDone and no disc data.
    EXPECT_EQ(e.errors[0].first, fdbNoMatch);
    EXPECT_TRUE(e.errors[0].second.contains(expectedId()));
    EXPECT_EQ(e.done, 1);
    EXPECT_EQ(e.order.last(), "QueryDone");
    EXPECT_TRUE(e.tracks.empty());
    EXPECT_TRUE(e.artist.isEmpty());
}

TEST_F(CdFreeDB, BadServersEndWithOneFailureWithinTheTimeout)
{
    // A short time-out keeps the four failing cases fast and sets the bound checked at the end of
    // each case.
    m_db.Timeout(2);
    // A port that nothing listens on.
    const int closedPort = freePort();
    ASSERT_GT(closedPort, 0);
    const struct {
        QString mode; // empty: the closed port
        QString textHas;
    } cases[] = {
        {"", "127.0.0.1"},
        {"cut", "127.0.0.1"},
        {"silent", "127.0.0.1"},
        {"garbage", "127.0.0.1"},
    };
    // The closed port has no server at all; the other modes run a server that misbehaves. Every
    // case must end in exactly one fdbFailed naming the host, with no QueryDone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.isEmpty() ? "closed port" : c.mode.toStdString());
        std::unique_ptr<CddbServer> server;
        if (!c.mode.isEmpty())
            server = std::make_unique<CddbServer>(c.mode, log(c.mode));
        m_db.ServerPort(server ? server->port() : closedPort);
        if (!server) {
            EXPECT_FALSE(m_db.IsConnected());
        }
        const Events e = query(m_db);
        ASSERT_EQ(e.errors.size(), 1u);
        EXPECT_EQ(e.errors[0].first, fdbFailed);
        EXPECT_TRUE(e.errors[0].second.contains(c.textHas)) << e.errors[0].second.toStdString();
        EXPECT_EQ(e.done, 0);
        EXPECT_TRUE(e.tracks.empty());
        // Each wait is bounded by the time-out: the greeting, then each answer.
        EXPECT_LT(e.ms, 3 * 2000 + 1000);
    }
}

TEST_F(CdFreeDB, NoDriveOrNoReadableDiscIsAFailure)
{
    const QString missingCue = m_dir.path() + "/missing.cue";
    // Registers an image whose cue file does not exist, giving a listed drive with no readable
    // disc.
    const int missingIndex = cddrives::addImage(missingCue);
    const QString missingLetter = cddrives::list().value(missingIndex).letter;
    const struct {
        QString drive;
        QString textHas;
    } cases[] = {{"Q:", "Q:"}, {missingLetter, missingCue}, {"", "No CD drive"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drive.toStdString());
        m_db.SetDrive(c.drive);
        const Events e = query(m_db);
        ASSERT_EQ(e.errors.size(), 1u);
        EXPECT_EQ(e.errors[0].first, fdbFailed);
        EXPECT_TRUE(e.errors[0].second.contains(c.textHas))
            << e.errors[0].second.toStdString() << " / " << c.textHas.toStdString();
        EXPECT_EQ(e.done, 0);
    }
    // Removes the extra image so later tests see only the fixture's drive.
    cddrives::removeImage(missingCue);
}

TEST_F(CdFreeDB, AnAbortedLookupReportsNothingAndTheNextOneRuns)
{
    CddbServer server("exact", log("exact"));
    m_db.ServerPort(server.port());
    const Events aborted = query(m_db, 30000, true);
    // After an immediate abort, not even a State event may be reported.
    EXPECT_TRUE(aborted.order.isEmpty()) << aborted.order.join(" ").toStdString();
    // The dropped lookup may still be finishing; the next one waits for nothing of it.
    QElapsedTimer t;
    t.start();
    // Polls for at most 10 s; the loop ends either way, so the next query runs even if the dropped
    // one is still marked as running.
    while (m_db.isQuerying() && t.elapsed() < 10000)
        QTest::qWait(20);
    const Events next = query(m_db);
    // The second lookup on the same object must end normally, with one QueryDone and all three
    // tracks.
    EXPECT_EQ(next.done, 1);
    EXPECT_EQ(next.tracks.size(), 3u);
}

} // namespace
