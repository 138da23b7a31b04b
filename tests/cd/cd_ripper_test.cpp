// The CD ripping component on BIN/CUE discs built by the test: drives, the disc's tracks, and
// ripped tracks and ranges checked sample for sample by ffmpeg's decoding.

#include "audio_support.h"
#include "cd_support.h"

#include "components/cd/cAudioCDRipper.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using cdtest::DiscTrack;

namespace {

// The outcome of one Rip as seen through signals: the kind, code and text of its last end event,
// how many end events arrived (a value above 1 shows a duplicate end), and every Progress value
// received before it.
struct RipEnd {
    enum Kind { None, Done, Error, Aborted } kind = None;
    int code = 0;
    QString text;
    int ends = 0;
    std::vector<int> progress;
};

// Waits for the end events of `rips` Rip calls (the first made by `start`), then a little longer
// to catch any extra event.
std::vector<RipEnd> waitRips(cAudioCDRipper& r, const std::function<void()>& start, int rips = 1)
{
    // One slot per expected end. Each end event fills the current slot and then either ends the
    // wait or opens the next slot. Once `rips` slots are filled, later events land in the last
    // slot and raise its `ends` past 1.
    std::vector<RipEnd> ends(1);
    QEventLoop loop;
    auto end = [&](RipEnd::Kind k, int code = 0, const QString& text = {}) {
        ends.back().kind = k;
        ends.back().code = code;
        ends.back().text = text;
        ++ends.back().ends;
        if (int(ends.size()) == rips)
            loop.quit();
        else
            ends.emplace_back();
    };
    // Kept so that every lambda, which captures this function's locals by reference, is
    // disconnected before the function returns.
    QList<QMetaObject::Connection> c;
    c << QObject::connect(&r, &cAudioCDRipper::Progress,
                          [&](int p) { ends.back().progress.push_back(p); });
    c << QObject::connect(&r, &cAudioCDRipper::TrackDone, [&] { end(RipEnd::Done); });
    c << QObject::connect(&r, &cAudioCDRipper::Aborted, [&] { end(RipEnd::Aborted); });
    c << QObject::connect(&r, &cAudioCDRipper::Error, [&](int32_t code, const QString& text) {
        end(RipEnd::Error, code, text);
    });
    // A guard against an end that never comes: the loop quits after 60 s and the test then fails
    // on a slot whose kind is still None, instead of hanging.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    start();
    loop.exec();
    // After the last expected end, events keep being processed for 50 ms, so an extra end event or
    // late progress still reaches the slots.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 50)
        QTest::qWait(10);
    for (const auto& conn : c)
        QObject::disconnect(conn);
    return ends;
}

RipEnd rip(cAudioCDRipper& r)
{
    return waitRips(r, [&] { r.Rip(); }).front();
}

// The first difference of two sample streams, for a readable failure.
std::string firstDifference(const QByteArray& a, const QByteArray& b)
{
    // If no byte differs within the shorter length, one stream is a prefix of the other and only
    // the sizes are reported.
    if (a == b)
        return "equal";
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) +
                   ", first difference at byte " + std::to_string(i);
    return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size());
}

class CdRipper : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_out = m_dir.path() + "/out";
        // Rips go into their own subfolder, so strayFiles can check that nothing but the expected
        // outputs, such as temporary files, is left there.
        QDir().mkpath(m_out);
        // Three tracks of distinct tones: 2 s, 113 sectors (1.51 s), 338 sectors (4.51 s).
        m_disc = cdtest::makeDisc(
            m_dir.path(), "disc",
            {{150, true, 440, 660}, {113, true, 550, 825}, {338, true, 1000, 300}});
        // The image becomes a drive and the ripper's device. The index is kept so tests that
        // switch to other images can return to it.
        m_index = m_ripper.AddImage(m_disc.cue);
        m_ripper.DeviceIndex(m_index);
        WavFormatSettings wav;
        wav.lSampleRate = 44100;
        wav.iChannels = 2;
        wav.iBitsPerSample = 16;
        // The CD's own sample format, so a ripped WAV decodes to exactly the track's bytes. Tests
        // probe output format 1 as pcm_s16le.
        m_ripper.SetWavFormat(wav);
        m_ripper.OutputFormat(1);
    }
    // The drive list is reached through free cddrives functions, and the first test expects this
    // image to be the last drive, so each test removes the image it added.
    void TearDown() override { cddrives::removeImage(m_disc.cue); }

    QByteArray trackSectors(int track, int fromSector, int sectors) const
    {
        // 2352 bytes per sector. For example, trackSectors(3, 75, 150) is bytes 176400 to 528800
        // of track 3, which is seconds 1 to 3.
        return m_disc.trackBytes[size_t(track - 1)].mid(qsizetype(fromSector) * 2352,
                                                        qsizetype(sectors) * 2352);
    }

    QTemporaryDir m_dir;
    QString m_out;
    cdtest::Disc m_disc;
    cAudioCDRipper m_ripper;
    int m_index = -1;
};

TEST_F(CdRipper, AnImageIsADriveAfterTheOthersWithItsLetterAndAddress)
{
    const int count = m_ripper.DeviceCount();
    ASSERT_GE(count, 1);
    // The image is listed after every real drive, so it takes the last index.
    EXPECT_EQ(m_index, count - 1);
    // Letters follow the list's order, whatever drives this machine has.
    for (int i = 0; i < count; ++i) {
        const QString name = m_ripper.DeviceName(i);
        SCOPED_TRACE(name.toStdString());
        // Index 0 is "D:" and index 2 is "F:".
        EXPECT_EQ(name.left(2), QString(QChar(char16_t('D' + i))) + ":");
        EXPECT_TRUE(name.contains(m_ripper.DeviceAddress(i)));
    }
    EXPECT_EQ(m_ripper.DeviceAddress(m_index), QFileInfo(m_disc.cue).absoluteFilePath());
    // Adding the same cue again returns its existing index instead of listing it twice.
    EXPECT_EQ(m_ripper.AddImage(m_disc.cue), m_index) << "an image is listed once";
    // An index one past the end, or a negative one, gives an empty name.
    EXPECT_EQ(m_ripper.DeviceName(count), QString());
    EXPECT_EQ(m_ripper.DeviceName(-1), QString());
    // indexOfLetter also accepts a drive's whole name, not only its letter.
    EXPECT_EQ(cddrives::indexOfLetter(m_ripper.DeviceName(m_index)), m_index);
}

// However many images are listed, each drive has a letter no other has: "D:" to "Z:", then
// "AA:" to "ZZ:", then "AAA:"; a whole letter finds its own drive, never one that starts alike.
TEST(CdDriveLetters, EveryDriveHasALetterOfItsOwnPastZ)
{
    QTemporaryDir dir;
    const int drives = int(cddrives::list().size());
    QStringList cues;
    // Images are added until the list holds 701 drives, whatever real drives come first. Each new
    // image takes the next index.
    for (int i = drives; i < 701; ++i) {
        cues << dir.path() + QStringLiteral("/disc%1.cue").arg(i);
        ASSERT_EQ(cddrives::addImage(cues.last()), i);
    }
    const QVector<CdDrive> all = cddrives::list();
    ASSERT_EQ(all.size(), 701);
    const struct {
        int index;
        const char* letter;
    } named[] = {{0, "D:"},   {22, "Z:"},  {23, "AA:"},  {24, "AB:"},   {29, "AG:"},
                 {48, "AZ:"}, {49, "BA:"}, {698, "ZZ:"}, {699, "AAA:"}, {700, "AAB:"}};
    for (const auto& n : named)
        EXPECT_EQ(all[n.index].letter.toStdString(), n.letter) << n.index;
    QSet<QString> letters;
    for (int i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        letters.insert(all[i].letter);
        EXPECT_TRUE(all[i].name().startsWith(all[i].letter + ' '));
        EXPECT_EQ(cddrives::letterOf(all[i].name()), all[i].letter);
        EXPECT_EQ(cddrives::indexOfLetter(all[i].letter), i);
        EXPECT_EQ(cddrives::indexOfLetter(all[i].name()), i);
    }
    // The set collapses repeats, so equal sizes mean no two drives share a letter.
    EXPECT_EQ(letters.size(), all.size());
    // Letters before D, one past the last (AAAA:), a letter without its colon, and a device path
    // all match no drive.
    for (const char* none : {"A:", "C:", "AAAA:", "", "AB", "?:", "/dev/sr0"})
        EXPECT_EQ(cddrives::indexOfLetter(none), -1) << none;
    for (const QString& cue : cues)
        cddrives::removeImage(cue);
}

TEST_F(CdRipper, TheDiscsTracksTypesAndLengths)
{
    ASSERT_TRUE(m_ripper.SelectDevice(m_index));
    EXPECT_TRUE(m_ripper.IsAudioCD());
    ASSERT_EQ(m_ripper.TrackCount(), 3);
    // 150/75 = 2.0 gives 2, 113/75 = 1.51 gives 2, and 338/75 = 4.51 gives 5.
    const int lengths[] = {2, 2, 5}; // whole seconds, to the nearest
    for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(m_ripper.TrackType(t), 1) << t;
        EXPECT_EQ(m_ripper.TrackLength(t), lengths[t - 1]) << t;
    }
    // Out-of-range tracks, past the last or track 0, give 0 for both type and length.
    EXPECT_EQ(m_ripper.TrackType(4), 0);
    EXPECT_EQ(m_ripper.TrackLength(0), 0);
    // DeviceCount is one past the last valid index.
    EXPECT_FALSE(m_ripper.SelectDevice(m_ripper.DeviceCount()));
    EXPECT_EQ(m_ripper.TrackCount(), 0) << "a failed selection leaves no disc";
    EXPECT_FALSE(m_ripper.IsAudioCD());
}

TEST_F(CdRipper, DataAndMixedDiscs)
{
    const cdtest::Disc data = cdtest::makeDisc(m_dir.path(), "data", {{200, false}});
    const cdtest::Disc mixed =
        cdtest::makeDisc(m_dir.path(), "mixed", {{150, true, 440, 440}, {200, false}});
    const struct {
        QString cue;
        bool audioCd;
        std::vector<int> types;
    } cases[] = {{data.cue, false, {2}}, {mixed.cue, true, {1, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cue.toStdString());
        const int index = m_ripper.AddImage(c.cue);
        ASSERT_TRUE(m_ripper.SelectDevice(index));
        EXPECT_EQ(m_ripper.IsAudioCD(), c.audioCd);
        ASSERT_EQ(m_ripper.TrackCount(), int(c.types.size()));
        for (size_t t = 0; t < c.types.size(); ++t)
            EXPECT_EQ(m_ripper.TrackType(int(t + 1)), c.types[t]);
        cddrives::removeImage(c.cue);
    }
}

TEST_F(CdRipper, ATrackRippedToWavHoldsTheTracksSamplesExactly)
{
    const QString target = m_out + "/track1.wav";
    m_ripper.Track(1);
    m_ripper.OutputFile(target);
    const RipEnd end = rip(m_ripper);
    ASSERT_EQ(end.kind, RipEnd::Done) << end.text.toStdString();
    EXPECT_EQ(end.ends, 1);
    ASSERT_FALSE(end.progress.empty());
    // Progress must end at 100 and never go down.
    EXPECT_EQ(end.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(end.progress.begin(), end.progress.end()));
    const QJsonObject p = audiotest::probe(target);
    EXPECT_EQ(p["codec_name"].toString(), "pcm_s16le");
    EXPECT_EQ(p["sample_rate"].toInt(), 44100);
    EXPECT_EQ(p["channels"].toInt(), 2);
    const QByteArray got = cdtest::decodedCdSamples(target);
    // 150 sectors is the whole of track 1.
    const QByteArray want = trackSectors(1, 0, 150);
    EXPECT_TRUE(got == want) << firstDifference(got, want);
    EXPECT_EQ(audiotest::strayFiles(m_out, {"track1.wav"}), QStringList());
}

TEST_F(CdRipper, ARangeThenAWholeTrackStartedFromTheEndEvent)
{
    // Track 3 from second 1 for 2 seconds; then, from inside TrackDone, track 2 with no range
    // assigned: the range served only the rip it was set for.
    const QString range = m_out + "/range.wav";
    const QString whole = m_out + "/whole.wav";
    bool second = false;
    // This handler also sees the second rip's own TrackDone. The flag stops it from starting a
    // third rip.
    QMetaObject::Connection next = QObject::connect(&m_ripper, &cAudioCDRipper::TrackDone, [&] {
        if (second)
            return;
        second = true;
        m_ripper.Track(2);
        m_ripper.OutputFile(whole);
        m_ripper.Rip();
    });
    const std::vector<RipEnd> ends = waitRips(
        m_ripper,
        [&] {
            m_ripper.Track(3);
            // Seconds, so this range covers sectors 75 to 225 of track 3, which is what
            // trackSectors(3, 75, 150) below compares against.
            m_ripper.RangeStart(1);
            m_ripper.RangeLength(2);
            m_ripper.OutputFile(range);
            m_ripper.Rip();
        },
        2);
    QObject::disconnect(next);
    ASSERT_EQ(ends.size(), 2u);
    for (const RipEnd& e : ends) {
        EXPECT_EQ(e.kind, RipEnd::Done) << e.text.toStdString();
        EXPECT_EQ(e.ends, 1);
    }
    QByteArray got = cdtest::decodedCdSamples(range);
    QByteArray want = trackSectors(3, 75, 150);
    EXPECT_TRUE(got == want) << "range: " << firstDifference(got, want);
    got = cdtest::decodedCdSamples(whole);
    // All 113 sectors of track 2: the range set for the first rip did not carry over to the
    // second.
    want = trackSectors(2, 0, 113);
    EXPECT_TRUE(got == want) << "whole: " << firstDifference(got, want);

    // A range running past the track's end stops with the track.
    const QString tail = m_out + "/tail.wav";
    m_ripper.Track(1);
    m_ripper.RangeStart(1);
    // Track 1 has 150 sectors. Starting at sector 75, only 75 remain, well short of 30 s.
    m_ripper.RangeLength(30);
    m_ripper.OutputFile(tail);
    ASSERT_EQ(rip(m_ripper).kind, RipEnd::Done);
    got = cdtest::decodedCdSamples(tail);
    want = trackSectors(1, 75, 75);
    EXPECT_TRUE(got == want) << "tail: " << firstDifference(got, want);
}

TEST_F(CdRipper, TheNextRipStartsFromInsideTheErrorHandler)
{
    const QString good = m_out + "/good.wav";
    bool retried = false;
    QMetaObject::Connection next = QObject::connect(&m_ripper, &cAudioCDRipper::Error, [&] {
        if (retried)
            return;
        retried = true;
        m_ripper.Track(1);
        m_ripper.OutputFile(good);
        // A rip started from inside the Error handler of the failed one must still run to its own
        // end.
        m_ripper.Rip();
    });
    const std::vector<RipEnd> ends = waitRips(
        m_ripper,
        [&] {
            // The fixture disc has three tracks, so this rip ends in Error.
            m_ripper.Track(7);
            m_ripper.OutputFile(m_out + "/bad.wav");
            m_ripper.Rip();
        },
        2);
    QObject::disconnect(next);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].kind, RipEnd::Error);
    EXPECT_EQ(ends[1].kind, RipEnd::Done) << ends[1].text.toStdString();
    EXPECT_EQ(audiotest::strayFiles(m_out, {"good.wav"}), QStringList());
}

TEST_F(CdRipper, ATruncatedImageIsAnErrorNotAShortTrack)
{
    // The data file lost its last track and a half: no track of it is offered or ripped.
    const cdtest::Disc cut = cdtest::makeDisc(
        m_dir.path(), "cut", {{150, true, 440, 660}, {150, true, 550, 825}, {150, true, 300, 600}});
    QFile bin(cut.bin);
    // 225 of the 450 sectors remain. Track 2 keeps half its sectors and track 3 has none.
    ASSERT_TRUE(bin.resize(qint64(225) * 2352));
    const int index = m_ripper.AddImage(cut.cue);
    EXPECT_FALSE(m_ripper.SelectDevice(index));
    EXPECT_EQ(m_ripper.TrackCount(), 0);
    // The device is set even though SelectDevice failed, so each Rip goes through the damaged
    // image itself. Even the intact track 1 must be refused.
    m_ripper.DeviceIndex(index);
    for (int track : {1, 2, 3}) {
        SCOPED_TRACE(track);
        const QString target = m_out + QStringLiteral("/cut%1.wav").arg(track);
        m_ripper.Track(track);
        m_ripper.OutputFile(target);
        const RipEnd end = rip(m_ripper);
        EXPECT_EQ(end.kind, RipEnd::Error);
        EXPECT_EQ(end.code, reRead) << end.text.toStdString();
        EXPECT_TRUE(end.text.contains(QFileInfo(cut.cue).absoluteFilePath()));
        EXPECT_EQ(end.ends, 1);
        EXPECT_FALSE(QFile::exists(target));
    }
    cddrives::removeImage(cut.cue);
}

TEST_F(CdRipper, ATrackRippedToMp3LastsAsLongAsTheTrack)
{
    const QString target = m_out + "/track3.mp3";
    Mp3FormatSettings mp3;
    mp3.lBitrate = 128;
    mp3.lSampleRate = 44100;
    mp3.lEncodeQuality = 5;
    m_ripper.SetMp3Format(mp3);
    m_ripper.OutputFormat(3);
    m_ripper.Track(3);
    m_ripper.OutputFile(target);
    const RipEnd end = rip(m_ripper);
    ASSERT_EQ(end.kind, RipEnd::Done) << end.text.toStdString();
    const QJsonObject p = audiotest::probe(target);
    EXPECT_EQ(p["codec_name"].toString(), "mp3");
    // 338 sectors is about 4.507 s. The 0.06 s tolerance covers the encoder's framing.
    EXPECT_NEAR(p["duration"].toDouble(), 338 / 75.0, 0.06);
}

TEST_F(CdRipper, TheTagsGoIntoTheOutput)
{
    const QString target = m_out + "/tagged.ogg";
    m_ripper.OutputFormat(5);
    m_ripper.SetOggFormat({obQuality, 0, 40});
    // Non-Latin and accented text checks that tags reach the file without losing characters.
    m_ripper.TagTitle(QStringLiteral("Первая дорожка"));
    m_ripper.TagArtist(QStringLiteral("Künstler"));
    m_ripper.TagTrack(QStringLiteral("1"));
    m_ripper.Track(1);
    m_ripper.OutputFile(target);
    ASSERT_EQ(rip(m_ripper).kind, RipEnd::Done);
    const QJsonObject tags = audiotest::probe(target)["tags"].toObject();
    EXPECT_EQ(tags["title"].toString(), QStringLiteral("Первая дорожка"));
    EXPECT_EQ(tags["artist"].toString(), QStringLiteral("Künstler"));
    EXPECT_EQ(tags["track"].toString(), QStringLiteral("1"));
}

TEST_F(CdRipper, AbortLeavesNoFileAndKeepsAnOldOne)
{
    // A long track, so the abort comes while it is being read.
    const cdtest::Disc longDisc =
        cdtest::makeDisc(m_dir.path(), "long", {{75 * 120, true, 440, 880}});
    m_ripper.DeviceIndex(m_ripper.AddImage(longDisc.cue));
    m_ripper.OutputFormat(3);
    m_ripper.SetMp3Format(Mp3FormatSettings{});
    const QString fresh = m_out + "/fresh.mp3";
    const QString old = m_out + "/old.mp3";
    audiotest::writeFile(old, "old content");
    // A target that did not exist must not appear. A target that already existed must keep its old
    // content.
    for (const QString& target : {fresh, old}) {
        SCOPED_TRACE(target.toStdString());
        m_ripper.Track(1);
        m_ripper.OutputFile(target);
        bool abortedOnProgress = false;
        QMetaObject::Connection c =
            QObject::connect(&m_ripper, &cAudioCDRipper::Progress, [&](int) {
                if (!abortedOnProgress) {
                    abortedOnProgress = true;
                    // Abort is called from inside the first Progress handler. The flag keeps later
                    // progress events from aborting again.
                    m_ripper.Abort();
                }
            });
        const RipEnd end = rip(m_ripper);
        QObject::disconnect(c);
        EXPECT_TRUE(abortedOnProgress);
        EXPECT_EQ(end.kind, RipEnd::Aborted) << end.text.toStdString();
        EXPECT_EQ(end.ends, 1);
        // By the time Aborted is delivered, the ripper no longer reports itself as ripping.
        EXPECT_FALSE(m_ripper.isRipping());
    }
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(audiotest::readFile(old), QByteArray("old content"));
    EXPECT_EQ(audiotest::strayFiles(m_out, {"old.mp3"}), QStringList());
    // Abort with nothing running does nothing, and the next rip runs.
    m_ripper.Abort();
    // Back to the fixture disc in WAV. Track 1 is still set from the loop above.
    m_ripper.DeviceIndex(m_index);
    m_ripper.OutputFormat(1);
    m_ripper.OutputFile(m_out + "/after.wav");
    EXPECT_EQ(rip(m_ripper).kind, RipEnd::Done);
    cddrives::removeImage(longDisc.cue);
}

TEST_F(CdRipper, FailuresEndWithOneClearError)
{
    const cdtest::Disc mixed =
        cdtest::makeDisc(m_dir.path(), "mixed", {{150, true, 440, 440}, {200, false}});
    const int mixedIndex = m_ripper.AddImage(mixed.cue);
    const QString missingCue = m_dir.path() + "/missing.cue";
    const int missingIndex = m_ripper.AddImage(missingCue);
    const QString damagedCue = audiotest::writeFile(m_dir.path() + "/damaged.cue",
                                                    "TRACK banana\r\nINDEX 99 xx:yy\r\n\x01\x02");
    const int damagedIndex = m_ripper.AddImage(damagedCue);
    // A sheet whose data file is not there.
    const QString orphanCue = audiotest::writeFile(
        m_dir.path() + "/orphan.cue",
        "FILE \"orphan.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    const int orphanIndex = m_ripper.AddImage(orphanCue);

    const struct {
        const char* what;
        int device;
        int track;
        int rangeStart;
        QString output;
        int code;
        QString textHas;
    } cases[] = {
        {"no drive chosen", -1, 1, 0, m_out + "/a.wav", reDevice, "No CD drive"},
        {"missing cue", missingIndex, 1, 0, m_out + "/a.wav", reDevice, missingCue},
        {"damaged cue", damagedIndex, 1, 0, m_out + "/a.wav", reDevice, damagedCue},
        {"cue without its bin", orphanIndex, 1, 0, m_out + "/a.wav", reDevice, orphanCue},
        {"no such track", m_index, 9, 0, m_out + "/a.wav", reNoDisc, "track 9"},
        {"data track", mixedIndex, 2, 0, m_out + "/a.wav", reNotAudio, "data track"},
        {"range past the end", m_index, 1, 3, m_out + "/a.wav", ceRange, "range"},
        {"no output folder", m_index, 1, 0, m_out + "/none/a.wav", ceOutputFile, "folder"},
        {"no output file", m_index, 1, 0, QString(), ceOutputFile, "output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ripper.DeviceIndex(c.device);
        m_ripper.Track(c.track);
        // Zero leaves the range unset for that case.
        if (c.rangeStart)
            m_ripper.RangeStart(c.rangeStart);
        m_ripper.OutputFile(c.output);
        const RipEnd end = rip(m_ripper);
        EXPECT_EQ(end.kind, RipEnd::Error);
        EXPECT_EQ(end.ends, 1);
        // Each failure has its own code and a text naming the cause, such as the cue's path or the
        // track.
        EXPECT_EQ(end.code, c.code);
        EXPECT_TRUE(end.text.contains(c.textHas)) << end.text.toStdString();
    }
    for (int bad : {missingIndex, damagedIndex, orphanIndex})
        EXPECT_FALSE(m_ripper.SelectDevice(bad)) << bad;
    // An empty list of expected names: no failed rip left any file behind, not even a partial one.
    EXPECT_EQ(audiotest::strayFiles(m_out, {}), QStringList());
    for (const QString& cue : {mixed.cue, missingCue, damagedCue, orphanCue})
        cddrives::removeImage(cue);
}

TEST_F(CdRipper, ASecondRipWhileOneRunsGetsItsOwnErrorAndTheFirstGoesOn)
{
    m_ripper.Track(3);
    m_ripper.OutputFile(m_out + "/first.wav");
    const std::vector<RipEnd> ends = waitRips(
        m_ripper,
        [&] {
            m_ripper.Rip();
            m_ripper.OutputFile(m_out + "/second.wav");
            // The second Rip comes while the first is running. It gets its own ceBusy Error, which
            // arrives before the first rip's TrackDone.
            m_ripper.Rip();
        },
        2);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].kind, RipEnd::Error);
    EXPECT_EQ(ends[0].code, ceBusy);
    EXPECT_EQ(ends[1].kind, RipEnd::Done);
    EXPECT_TRUE(QFile::exists(m_out + "/first.wav"));
    // Changing OutputFile after the first Rip did not redirect the running rip, and the refused
    // rip wrote nothing.
    EXPECT_FALSE(QFile::exists(m_out + "/second.wav"));
}

TEST_F(CdRipper, EjectingAnImageDoesNothing)
{
    ASSERT_TRUE(m_ripper.SelectDevice(m_index));
    // Ejecting an image reports success but leaves its files and tracks in place.
    EXPECT_TRUE(m_ripper.Eject());
    EXPECT_TRUE(QFile::exists(m_disc.cue));
    EXPECT_TRUE(QFile::exists(m_disc.bin));
    ASSERT_TRUE(m_ripper.SelectDevice(m_index));
    EXPECT_EQ(m_ripper.TrackCount(), 3);
    // Close drops the selected disc, so no tracks are reported until a device is selected again.
    m_ripper.Close();
    EXPECT_EQ(m_ripper.TrackCount(), 0);
}

} // namespace
