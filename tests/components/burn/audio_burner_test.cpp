// The audio CD burner on the image drive: the BIN/CUE pair read back as a disc by libcdio and
// compared with ffmpeg's own decoding of the sources, and the burns that cannot end well.

#include "burn_support.h"

#include "DiskLimit.h"
#include "TestEnvironment.h"
#include "components/burn/AudioCdImage.h"
#include "components/burn/OpticalDrives.h"
#include "components/burn/cAudioBurner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cdio/cdio.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace burntest;

namespace {

// Every event of the component, in order, as text; progress only by track.
struct Recorder {
    // Event names in arrival order; the progress events are left out, so sequences compare without
    // their changing values.
    QStringList events;
    // The track number of each Progress event, e.g. {1, 2} for a two-track burn.
    QList<int> tracks;
    // Only counted, since the number of sub-progress reports is not fixed.
    int subProgress = 0;
};

void record(cAudioBurner& burner, Recorder& r)
{
    // These connections have no context object, so they last as long as the burner, and the
    // Recorder must be alive for any event it raises.
    QObject::connect(&burner, &cAudioBurner::Progress,
                     [&r](int16_t, int16_t track) { r.tracks << track; });
    QObject::connect(&burner, &cAudioBurner::SubProgress,
                     [&r](int16_t, int16_t) { ++r.subProgress; });
    QObject::connect(&burner, &cAudioBurner::WritingTrack, [&r] { r.events << "WritingTrack"; });
    QObject::connect(&burner, &cAudioBurner::CachingTrack, [&r] { r.events << "CachingTrack"; });
    QObject::connect(&burner, &cAudioBurner::ClosingTrack, [&r](int16_t track) {
        r.events << QStringLiteral("ClosingTrack %1").arg(track);
    });
    QObject::connect(&burner, &cAudioBurner::ClosingSession,
                     [&r] { r.events << "ClosingSession"; });
    QObject::connect(&burner, &cAudioBurner::Finished, [&r] { r.events << "Finished"; });
    QObject::connect(&burner, &cAudioBurner::Error, [&r](int32_t code, const QString& text) {
        r.events << QStringLiteral("Error %1 %2").arg(code).arg(text);
    });
}

// Waits for the burn's end; false after 120 s.
bool waitEnd(cAudioBurner& burner)
{
    QSignalSpy finished(&burner, &cAudioBurner::Finished);
    QSignalSpy error(&burner, &cAudioBurner::Error);
    // Either end event stops the wait; the result is false only when neither arrives within 120 s.
    const bool ended =
        QTest::qWaitFor([&] { return !finished.isEmpty() || !error.isEmpty(); }, 120000);
    // Anything raised after the end is queued by the time the job has stopped: run it, so that
    // it shows here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !burner.isBurning(); }, 5000));
    // Drains events queued by the stopped job, so they reach the recorders before the test checks
    // them.
    QCoreApplication::processEvents();
    return ended;
}

QString imageDriveLetter(cAudioBurner& burner)
{
    const int32_t n = burner.DriveCount();
    // Takes the drive at the index equal to the count and keeps its first character; with no
    // drives the letter is null and the tests stop on it.
    return n > 0 ? burner.DriveName(n).left(1) : QString();
}

// A generated source through ffmpeg's lavfi; its path, or empty.
QString generate(const QString& path, const QString& lavfi, const QStringList& codec)
{
    // "-nostdin" keeps ffmpeg off the test's standard input; with an empty codec list ffmpeg picks
    // the encoder from the file extension.
    QStringList args{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", lavfi};
    args << codec << path;
    return run("ffmpeg", args).isNull() ? QString() : path;
}

struct DiscTrack {
    bool audio = false;
    // Raw sectors of 2352 bytes each, or empty when reading failed.
    QByteArray data;
};

// The image as libcdio reads it as a disc: every track's sectors.
std::vector<DiscTrack> readDisc(const QString& cue)
{
    std::vector<DiscTrack> tracks;
    const QByteArray path = QFile::encodeName(cue);
    // The CUE sheet is opened as a disc, so the pair is checked as a reader sees it, not as BIN
    // bytes alone; a sheet that does not open gives no tracks.
    CdIo_t* cd = cdio_open_cue(path.constData());
    if (!cd)
        return tracks;
    const track_t first = cdio_get_first_track_num(cd);
    const track_t count = cdio_get_num_tracks(cd);
    // The CDIO_INVALID_TRACK check makes the loop run zero times when the track count cannot be
    // read; tracks run from first to first + count - 1.
    for (track_t t = first; count != CDIO_INVALID_TRACK && t < first + count; ++t) {
        DiscTrack track;
        track.audio = cdio_get_track_format(cd, t) == TRACK_FORMAT_AUDIO;
        const lsn_t start = cdio_get_track_lsn(cd, t);
        const lsn_t last = cdio_get_track_last_lsn(cd, t);
        // Both ends are inclusive, so a track on sectors 0 to 97 is 98 sectors, 230496 bytes.
        track.data.resize((last - start + 1) * CDIO_CD_FRAMESIZE_RAW);
        // A failed read clears the data, so the size check fails plainly instead of comparing an
        // unread buffer.
        if (cdio_read_audio_sectors(cd, track.data.data(), start, uint32_t(last - start + 1)) !=
            DRIVER_OP_SUCCESS)
            track.data.clear();
        tracks.push_back(track);
    }
    cdio_destroy(cd);
    return tracks;
}

class AudioBurner : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from fresh user folders, so anything in the image folder afterwards was
        // left by this test.
        testenv::freshUserFolders();
        images = optical::imageFolder();
    }
    QString images;
    // Scratch folder for the generated sources, deleted with the fixture.
    QTemporaryDir dir;
};

} // namespace

TEST(AudioCdImage, SectorsTimesAndCueSheet)
{
    const struct {
        int64_t frames;
        int64_t sectors;
    } pads[] = {{0, 0}, {1, 1}, {587, 1}, {588, 1}, {589, 2}, {44100, 75}, {44101, 76}};
    for (const auto& c : pads)
        EXPECT_EQ(audiocd::sectorsOf(c.frames), c.sectors) << c.frames;
    // The fields are minutes, seconds and sectors at 75 sectors a second, so 74 stays in the last
    // field, and 75 * 61 + 3 is 61 s plus 3 sectors, 01:01:03.
    EXPECT_EQ(audiocd::msf(0), "00:00:00");
    EXPECT_EQ(audiocd::msf(74), "00:00:74");
    EXPECT_EQ(audiocd::msf(75 * 61 + 3), "01:01:03");
    // The full disc comes out at exactly 80 minutes, 360000 sectors, the DiscSize expected below.
    EXPECT_EQ(audiocd::msf(audiocd::kCdSectors), "80:00:00");
    // Lines end in CRLF; each INDEX is the sum of the lengths before it, so track 2 starts at
    // sector 100, one second and 25 sectors; the last length is never written.
    EXPECT_EQ(audiocd::cueSheet("My CD.bin", {100, 200}),
              QByteArray("FILE \"My CD.bin\" BINARY\r\n"
                         "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                         "  TRACK 02 AUDIO\r\n    INDEX 01 00:01:25\r\n"));
    // Double quotes become single quotes and the slash a hyphen, so the name fits a CUE FILE line
    // and a file name.
    EXPECT_EQ(audiocd::imageBaseName("Say \"hi\"/now"), "Say 'hi'-now");
    // Candidate 1 is the bare name, and later ones add " (n)", which the second burn below relies
    // on.
    EXPECT_EQ(audiocd::candidateBase("X", 1), "X");
    EXPECT_EQ(audiocd::candidateBase("X", 3), "X (3)");
}

TEST_F(AudioBurner, TwoFormatsBecomeABinCuePairThatReadsBackAsTheDecodedSources)
{
    // Lengths that are no whole number of sectors, so both tracks are padded.
    const QString wav = generate(dir.filePath("one.wav"),
                                 "aevalsrc=0.5*sin(440*2*PI*t)|0.3*sin(660*2*PI*t):s=44100:d=1.3",
                                 {"-c:a", "pcm_s16le"});
    const QString flac =
        generate(dir.filePath("two.flac"),
                 "aevalsrc=0.4*sin(1000*2*PI*t)|0.2*sin(250*2*PI*t):s=44100:d=0.77",
                 {"-c:a", "flac", "-sample_fmt", "s16"});
    ASSERT_FALSE(wav.isEmpty());
    ASSERT_FALSE(flac.isEmpty());
    // The reference is ffmpeg's own decoding of each source to CD audio, compared below with what
    // libcdio reads back.
    const QByteArray pcm[] = {cdAudioOf(wav, dir.filePath("1.raw")),
                              cdAudioOf(flac, dir.filePath("2.raw"))};
    // 1.3 s at 44100 Hz is 57330 frames of 4 bytes (two 16-bit channels), and 0.77 s is 33957
    // frames.
    ASSERT_EQ(pcm[0].size(), 57330 * 4);
    ASSERT_EQ(pcm[1].size(), 33957 * 4);

    cAudioBurner burner;
    Recorder r;
    record(burner, r);
    burner.CdName("Road Trip");
    burner.BurnOption(true);
    ASSERT_TRUE(burner.AddFile(wav));
    ASSERT_TRUE(burner.AddFile(flac));
    EXPECT_EQ(burner.FileCount(), 2);
    const QString letter = imageDriveLetter(burner);
    ASSERT_FALSE(letter.isEmpty());
    EXPECT_EQ(burner.DiscState(letter), QString());
    EXPECT_EQ(burner.DiscSize(letter), 360000);
    // 80 minutes at 153535 units a second.
    EXPECT_EQ(burner.DiscCapacity(letter), 80 * 60 * 153535);
    burner.Burn(letter, 65535);
    ASSERT_TRUE(waitEnd(burner));
    // No CachingTrack shows up: each track runs WritingTrack then ClosingTrack with its number,
    // and the session closes once before Finished.
    EXPECT_EQ(r.events, QStringList({"WritingTrack", "ClosingTrack 1", "WritingTrack",
                                     "ClosingTrack 2", "ClosingSession", "Finished"}));
    EXPECT_EQ(r.tracks, QList<int>({1, 2}));
    EXPECT_GT(r.subProgress, 0);
    // A finished burn empties the file list.
    EXPECT_EQ(burner.FileCount(), 0);

    const QString cue = images + "/Road Trip.cue";
    const QString bin = images + "/Road Trip.bin";
    EXPECT_EQ(burner.imageFile(), cue);
    const QString sheet = QString::fromUtf8(readFile(cue));
    EXPECT_EQ(sheet.count("TRACK"), 2);
    EXPECT_EQ(sheet.count(" AUDIO"), 2);
    EXPECT_TRUE(sheet.startsWith("FILE \"Road Trip.bin\" BINARY"));
    // 57330 frames need 98 sectors and 33957 need 58, so the BIN holds 230496 + 136416 bytes.
    const int64_t padded[] = {audiocd::sectorsOf(57330) * 2352, audiocd::sectorsOf(33957) * 2352};
    EXPECT_EQ(QFileInfo(bin).size(), padded[0] + padded[1]);
    // Exactly the pair: no temporary or partial file is left beside it.
    EXPECT_EQ(folderEntries(images), QStringList({"Road Trip.bin", "Road Trip.cue"}));

    const std::vector<DiscTrack> disc = readDisc(cue);
    ASSERT_EQ(disc.size(), 2u);
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t + 1);
        EXPECT_TRUE(disc[size_t(t)].audio);
        const QByteArray& got = disc[size_t(t)].data;
        ASSERT_EQ(got.size(), padded[t]);
        // Sample by sample, then silence to the end of the sector.
        EXPECT_TRUE(got.left(pcm[t].size()) == pcm[t]);
        EXPECT_EQ(got.mid(pcm[t].size()), QByteArray(int(padded[t] - pcm[t].size()), '\0'));
    }

    // A second burn of the same name never goes over the first pair.
    ASSERT_TRUE(burner.AddFile(flac));
    // Only the FLAC is queued this time, so the new image has one track.
    burner.Burn(letter, 65535);
    ASSERT_TRUE(waitEnd(burner));
    // "Road Trip" is taken, so the next candidate name is used, and the first BIN keeps its size.
    EXPECT_EQ(burner.imageFile(), images + "/Road Trip (2).cue");
    EXPECT_EQ(QFileInfo(bin).size(), padded[0] + padded[1]);
    const std::vector<DiscTrack> second = readDisc(burner.imageFile());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(second[0].data.left(pcm[1].size()) == pcm[1]);
}

TEST_F(AudioBurner, BurnsThatCannotEndWellLeaveNoImage)
{
    // Each case mixes this valid file with a bad item, so the failure comes from the bad item
    // alone.
    const QString good =
        generate(dir.filePath("good.flac"), "sine=frequency=500:duration=2", {"-c:a", "flac"});
    ASSERT_FALSE(good.isEmpty());
    // 41 minutes each: two of them do not fit on 80 minutes (small files: silence, 8 kHz).
    const QString longA =
        generate(dir.filePath("a.flac"), "anullsrc=r=8000:cl=mono:d=2460", {"-c:a", "flac"});
    // 2460 s is 41 minutes; two of them plus the 2 s file play 82:02, over the 80:00 the disc
    // holds.
    const QString longB =
        generate(dir.filePath("b.flac"), "anullsrc=r=8000:cl=mono:d=2460", {"-c:a", "flac"});
    ASSERT_FALSE(longA.isEmpty());
    ASSERT_FALSE(longB.isEmpty());
    // Text under an .mp3 name, so AddFile has to judge by the content, not by the extension.
    const QString text = writeFile(dir.filePath("notes.mp3"), "not audio at all");
    const QString gone = dir.filePath("gone.flac");
    // A good copy that passes AddFile and is deleted only just before the burn.
    ASSERT_TRUE(QFile::copy(good, gone));
    // A WAV whose data chunk is empty opens, but a track of no sectors has no place on a disc.
    const QString silent = writeFile(dir.filePath("silent.wav"),
                                     QByteArray("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0"
                                                "\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0"
                                                "data\0\0\0\0",
                                                44));
    // ffprobe accepts the file as 16-bit stereo PCM, so its later refusal comes from having no
    // samples, not from a broken header.
    ASSERT_EQ(run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,channels", "-of",
                              "csv=p=0", silent})
                  .trimmed(),
              QStringLiteral("pcm_s16le,2"));

    cAudioBurner burner;
    const QString letter = imageDriveLetter(burner);
    ASSERT_FALSE(letter.isEmpty());

    // Files the engine cannot decode are refused at once.
    EXPECT_FALSE(burner.AddFile(text));
    EXPECT_FALSE(burner.AddFile(dir.filePath("missing.wav")));
    // Refused files leave the list empty.
    EXPECT_EQ(burner.FileCount(), 0);

    const struct {
        const char* name;
        QStringList files;
        int32_t code;
        QString text;
    } cases[] = {
        {"an item gone before the burn",
         {good, gone},
         optical::kUnreadableFile,
         "Cannot read the file " + gone},
        {"longer than 80 minutes",
         {longA, good, longB},
         optical::kDoesNotFit,
         "The tracks do not fit on the disc: they play 82:02, the disc holds 80:00."},
        {"an item without audio",
         {good, silent},
         optical::kUnreadableFile,
         "Cannot read the file " + silent + ": No audio could be decoded from the source file."},
        {"nothing to burn", {}, optical::kNothingToBurn, "Nothing to burn."},
    };
    // One burner serves every case, so each failed burn must leave its list empty; otherwise later
    // cases, above all "nothing to burn", would inherit files.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : c.files)
            ASSERT_TRUE(burner.AddFile(f));
        // Removed after AddFile accepted it, so the failure has to come at burn time.
        if (c.files.contains(gone))
            QFile::remove(gone);
        Recorder r;
        cAudioBurner* b = &burner;
        // Connections for this case only, dropped at its end because they capture the loop's
        // Recorder by reference.
        QMetaObject::Connection connections[] = {
            QObject::connect(b, &cAudioBurner::Finished, [&r] { r.events << "Finished"; }),
            QObject::connect(b, &cAudioBurner::Error, [&r](int32_t code, const QString& t) {
                r.events << QStringLiteral("Error %1 %2").arg(code).arg(t);
            })};
        burner.Burn(letter, 65535);
        ASSERT_TRUE(waitEnd(burner));
        // Exactly one event: the error, with no Finished before or after it.
        ASSERT_EQ(r.events.size(), 1) << r.events.join('\n').toStdString();
        // startsWith lets the message carry more text after the expected part.
        EXPECT_TRUE(r.events[0].startsWith(QStringLiteral("Error %1 %2").arg(c.code).arg(c.text)))
            << r.events[0].toStdString();
        // A refused burn leaves nothing in the image folder and reports no image path.
        EXPECT_EQ(folderEntries(images), QStringList());
        EXPECT_EQ(burner.imageFile(), QString());
        for (const auto& connection : connections)
            QObject::disconnect(connection);
    }
}

// An output that cannot be written is named with the system's reason and never blamed on the
// source: an image folder that is there but takes no new file, and a disk that fills up while the
// first track is written.
TEST_F(AudioBurner, AnOutputThatCannotBeWrittenIsNamedWithTheSystemsReason)
{
    const QString wav =
        generate(dir.filePath("a1.wav"), "sine=frequency=440:duration=2", {"-c:a", "pcm_s16le"});
    ASSERT_FALSE(wav.isEmpty());
    cAudioBurner burner;
    burner.CdName(QStringLiteral("Full"));
    const QString letter = imageDriveLetter(burner);
    ASSERT_FALSE(letter.isEmpty());
    Recorder r;
    record(burner, r);
    // The file is added on each attempt, since a failed burn leaves the list empty; the last event
    // is returned, and it must be the error.
    const auto burnOnce = [&] {
        r.events.clear();
        EXPECT_TRUE(burner.AddFile(wav));
        burner.Burn(letter, 65535);
        EXPECT_TRUE(waitEnd(burner));
        EXPECT_EQ(burner.imageFile(), QString());
        return r.events.isEmpty() ? QString() : r.events.last();
    };

    // Makes the image folder a place that exists but takes no new file, and returns the system's
    // reason text that the message must quote.
    const QString refusal = makeFolderThatTakesNoFile(images);
    ASSERT_FALSE(refusal.isEmpty());
    // Both paths and reason are filled in one arg call, so a '%' in the folder path is not read as
    // a placeholder.
    EXPECT_EQ(burnOnce(), QStringLiteral("Error %1 Cannot write into the folder %2: %3")
                              .arg(optical::kImageFolder)
                              .arg(images, refusal))
        << r.events.join(" | ").toStdString();
    // Removing the link gives the next attempt a writable image folder.
    ASSERT_TRUE(QFile::remove(images)); // the link only

    QString ended;
    {
        // Room for the first 64 KiB of the .bin only; the track holds some 350 KB.
        const testsupport::DiskLimit full(64 << 10);
        // The limit exists only inside this block; as CD audio the 2 s track is 88200 stereo
        // frames, 352800 bytes, far over the 65536 allowed.
        ended = burnOnce();
    }
    // The reason must be the system's text for EFBIG, in the local encoding, after the BIN's full
    // path.
    EXPECT_EQ(ended, QStringLiteral("Error %1 Cannot write the file %2/Full.bin: %3")
                         .arg(optical::kWriteFailed)
                         .arg(images, QString::fromLocal8Bit(strerror(EFBIG))))
        << r.events.join(" | ").toStdString();
    EXPECT_FALSE(r.events.contains(QStringLiteral("Finished")));
    // The partly written BIN is gone too.
    EXPECT_EQ(folderEntries(images), QStringList());
}

TEST_F(AudioBurner, AbortStopsAtOnceWithNoEventAndNoImage)
{
    // Ten minutes at 22050 Hz, so the burn is still running when the abort comes.
    const QString longish =
        generate(dir.filePath("long.flac"), "sine=frequency=300:duration=600:sample_rate=22050",
                 {"-c:a", "flac"});
    ASSERT_FALSE(longish.isEmpty());
    cAudioBurner burner;
    Recorder r;
    record(burner, r);
    ASSERT_TRUE(burner.AddFile(longish));
    const QString letter = imageDriveLetter(burner);
    // Abort from the first report of progress, as a window's button would.
    const QMetaObject::Connection aborter =
        QObject::connect(&burner, &cAudioBurner::SubProgress, &burner, [&burner] {
            // The burner is the handler's context object; the isBurning check keeps later reports
            // from calling Abort again.
            if (burner.isBurning())
                burner.Abort();
        });
    burner.Burn(letter, 65535);
    // Only the job's stop is awaited, because an abort raises no end event.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !burner.isBurning(); }, 30000));
    // Whatever the stopped job raised is queued by now: it would show in the events below.
    QCoreApplication::processEvents();
    // At least one SubProgress came, so the abort happened mid-burn.
    EXPECT_GT(r.subProgress, 0);
    EXPECT_FALSE(r.events.contains("Finished"));
    for (const QString& e : r.events)
        EXPECT_FALSE(e.startsWith("Error")) << e.toStdString();
    // Nothing of the unfinished image, not even a temporary file.
    EXPECT_EQ(folderEntries(images), QStringList());

    // The burner takes the next burn.
    ASSERT_TRUE(burner.AddFile(generate(dir.filePath("short.wav"), "sine=duration=0.5", {})));
    // Dropped before the next burn, so its progress does not abort it too.
    QObject::disconnect(aborter);
    burner.Burn(letter, 65535);
    ASSERT_TRUE(waitEnd(burner));
    // The burner recovered from the abort: a new burn ends with Finished.
    EXPECT_EQ(r.events.last(), "Finished");
}

namespace {

// Every event with its values, in order.
void recordAll(cAudioBurner& burner, QStringList& list)
{
    // The lambdas copy this pointer; the test declares the list before the burner, so the list
    // outlives every connection.
    QStringList* events = &list;
    // Unlike record, values are kept, so two runs compare equal only if they report the same
    // progress numbers.
    QObject::connect(&burner, &cAudioBurner::Progress, [events](int16_t p, int16_t t) {
        *events << QStringLiteral("Progress %1 %2").arg(p).arg(t);
    });
    QObject::connect(&burner, &cAudioBurner::SubProgress, [events](int16_t p, int16_t t) {
        *events << QStringLiteral("SubProgress %1 %2").arg(p).arg(t);
    });
    QObject::connect(&burner, &cAudioBurner::WritingTrack, [events] { *events << "WritingTrack"; });
    QObject::connect(&burner, &cAudioBurner::CachingTrack, [events] { *events << "CachingTrack"; });
    QObject::connect(&burner, &cAudioBurner::ClosingTrack,
                     [events](int16_t t) { *events << QStringLiteral("ClosingTrack %1").arg(t); });
    QObject::connect(&burner, &cAudioBurner::ClosingSession,
                     [events] { *events << "ClosingSession"; });
    QObject::connect(&burner, &cAudioBurner::Finished, [events] { *events << "Finished"; });
    QObject::connect(&burner, &cAudioBurner::Error, [events](int32_t code, const QString& text) {
        *events << QStringLiteral("Error %1 %2").arg(code).arg(text);
    });
}

struct DecodeAheadDefault {
    // The default is shared by all burners; putting -1 back here also happens when an ASSERT ends
    // the test early, so later tests start unchanged.
    ~DecodeAheadDefault() { cAudioBurner::SetDefaultDecodeAhead(-1); }
};

} // namespace

// Tracks decoded ahead on other threads change nothing the user sees: the same events with the
// same values, the same error at the damaged track's turn, the same image to the byte.
TEST_F(AudioBurner, DecodingAheadGivesTheSameEventsErrorsAndImage)
{
    const DecodeAheadDefault restore;
    const QString a =
        generate(dir.filePath("a.wav"), "sine=frequency=440:duration=1.3", {"-c:a", "pcm_s16le"});
    // Stereo at 22050 Hz in FLAC, unlike the other sources' format and rate.
    const QString b = generate(dir.filePath("b.flac"),
                               "aevalsrc=0.4*sin(1000*2*PI*t)|0.2*sin(250*2*PI*t):s=22050:d=2.1",
                               {"-c:a", "flac"});
    const QString c = generate(dir.filePath("c.mp3"), "sine=frequency=700:duration=1.7",
                               {"-c:a", "libmp3lame", "-b:a", "128k"});
    const QString d =
        generate(dir.filePath("d.flac"), "sine=frequency=300:duration=0.9", {"-c:a", "flac"});
    for (const QString& f : {a, b, c, d})
        ASSERT_FALSE(f.isEmpty());
    const QString silent = writeFile(dir.filePath("silent.wav"),
                                     QByteArray("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0"
                                                "\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0"
                                                "data\0\0\0\0",
                                                44));
    // Not created here; each run copies d to this name before adding it.
    const QString gone = dir.filePath("gone.flac");

    QStringList events;
    cAudioBurner burner;
    const QString letter = imageDriveLetter(burner);
    ASSERT_FALSE(letter.isEmpty());
    recordAll(burner, events);

    // a appears twice in the first case, and the bad item is third in each failing case.
    const struct {
        const char* name;
        QStringList files;
        bool finishes;
    } cases[] = {
        {"all good", {a, b, c, d, a}, true},
        {"a track without audio in the middle", {a, b, silent, c, d}, false},
        {"a track gone in the middle", {a, b, gone, c, d}, false},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        QStringList seen[2];
        QByteArray bins[2];
        // Run 0 decodes nothing ahead and run 1 decodes three tracks ahead; both must give the
        // same events and bytes.
        const int aheads[] = {0, 3};
        for (int run = 0; run < 2; ++run) {
            cAudioBurner::SetDefaultDecodeAhead(aheads[run]);
            // The previous run deleted it, so it is copied again before AddFile.
            if (cs.files.contains(gone)) {
                ASSERT_TRUE(QFile::copy(d, gone));
            }
            for (const QString& f : cs.files)
                ASSERT_TRUE(burner.AddFile(f));
            if (cs.files.contains(gone))
                QFile::remove(gone);
            events.clear();
            burner.Burn(letter, 65535);
            ASSERT_TRUE(waitEnd(burner));
            seen[run] = events;
            if (cs.finishes) {
                // The BIN is found beside the reported CUE, and the folder is then emptied so that
                // both runs write under one name instead of the second taking " (2)".
                bins[run] = readFile(images + "/" +
                                     QFileInfo(burner.imageFile()).completeBaseName() + ".bin");
                ASSERT_FALSE(bins[run].isEmpty());
                for (const QString& f : folderEntries(images))
                    QFile::remove(images + "/" + f);
            }
            // A failed run must leave nothing either, so every run starts from an empty folder.
            EXPECT_EQ(folderEntries(images), QStringList());
        }
        // Every Progress and SubProgress value is in the lists, so decoding ahead may not change
        // their count, order or values.
        EXPECT_EQ(seen[1], seen[0]);
        EXPECT_EQ(seen[0].last().startsWith("Error"), !cs.finishes) << seen[0].last().toStdString();
        // The error comes at the third track's turn, after the first two were written.
        if (!cs.finishes) {
            // ClosingTrack 2 without ClosingTrack 3 places the error at the third track even when
            // that track was decoded ahead.
            EXPECT_TRUE(seen[0].contains("ClosingTrack 2"));
            EXPECT_FALSE(seen[0].contains("ClosingTrack 3"));
        }
        // For failing cases both arrays stay empty, so only finished burns compare real image
        // bytes.
        EXPECT_TRUE(bins[1] == bins[0]);
    }
}

// An abort while the third track, decoded ahead, is written and the next three are decoded stops
// them all and leaves none of their scratch files.
TEST_F(AudioBurner, AbortWhileDecodingAheadLeavesNoScratchFile)
{
    const DecodeAheadDefault restore;
    // Three tracks ahead, so while track 3 is written, later tracks are still decoding.
    cAudioBurner::SetDefaultDecodeAhead(3);
    // Six tracks of two minutes each, so the burn is long enough to abort during track 3.
    const QString longish =
        generate(dir.filePath("long.flac"), "sine=frequency=300:duration=120:sample_rate=22050",
                 {"-c:a", "flac"});
    ASSERT_FALSE(longish.isEmpty());
    cAudioBurner burner;
    Recorder r;
    record(burner, r);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(burner.AddFile(longish));
    const QString letter = imageDriveLetter(burner);
    const QMetaObject::Connection aborter =
        QObject::connect(&burner, &cAudioBurner::SubProgress, &burner, [&](int16_t, int16_t track) {
            // The abort comes at the first sub-progress report for track 3; the isBurning check
            // stops repeated calls.
            if (track == 3 && burner.isBurning())
                burner.Abort();
        });
    burner.Burn(letter, 65535);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !burner.isBurning(); }, 30000));
    QCoreApplication::processEvents();
    QObject::disconnect(aborter);
    // The first two tracks were complete before the abort.
    EXPECT_TRUE(r.events.contains("ClosingTrack 2"));
    EXPECT_FALSE(r.events.contains("Finished"));
    for (const QString& e : r.events)
        EXPECT_FALSE(e.startsWith("Error")) << e.toStdString();
    // No BIN, CUE or scratch file of any track, written or decoded ahead, is left in the image
    // folder.
    EXPECT_EQ(folderEntries(images), QStringList());
}
