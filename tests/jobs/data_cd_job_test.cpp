// The data CD job without its window, run whole on the image drive: the work names (rows that a
// disc would take for one file get numbered names), the tags and ranges handed to the converter
// (read back by ffprobe), the copies, the fit checks, an image burned from what the job wrote
// (read back by xorriso), and the rows converted ahead, which leave no file where the job stops.

#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "audio_support.h"
#include "burn_support.h"

#include "components/audio/cAudioConverter.h"
#include "components/burn/BurnRules.h"
#include "components/burn/OpticalDrives.h"
#include "components/burn/cAudioDataBurner.h"
#include "components/burn/cBurner.h"
#include "id3/Id3TagReader.h"
#include "itemlists/AddFiles.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/DataCdJob.h"
#include "jobs/RowOutput.h"
#include "settings/FormatRecords.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {

// Answers the job's questions from a script, in order, and records them; "Burn CD?", which ends
// the writing of the rows, is answered and recorded apart.
class DataCdQuestions : public JobQuestions {
public:
    int Ask(const QString& text, int style) override
    {
        if (text.contains("Burn CD?")) {
            burnAsked << text;
            return burnAnswer;
        }
        asked << text;
        styles << style;
        return answers.isEmpty() ? int(Cancel) : answers.takeFirst();
    }
    QList<int> answers;
    QStringList asked;
    QList<int> styles;
    int burnAnswer = Cancel;
    QStringList burnAsked;
};

ListItem audioRow(const QString& path, int64_t lengthMs)
{
    ListItem item;
    item.path = path;
    item.name = QFileInfo(path).completeBaseName();
    item.lengthMs = lengthMs;
    item.tags.sTitle = QStringLiteral("Track [TRACK_NUM]");
    item.tags.sAlbum = QStringLiteral("Trip");
    return item;
}

class DataCdRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        ASSERT_TRUE(m_dir.isValid());
        m_work = m_dir.path() + "/work/";
        ASSERT_TRUE(QDir().mkpath(m_work));
        // A constant 128 kbit/s, so the fit check has a rate to go by.
        Settings::instance().edit([](SettingsValues& s) {
            s.formats.lMp3Bitrate = 128;
            s.formats.lMp3SampleRate = 44100;
            s.formats.lMp3ModeIndex = JOINT_STEREO_MODE;
            s.formats.bMp3VbrTag = 0;
            s.formats.bMp3Abr = 0;
        });
        connect();
    }

    // The rows' sources in folders of their own, so their names may meet.
    QString source(const QString& relative)
    {
        const QString path = m_dir.path() + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        return path;
    }

    DataCdJob::Setup setup(bool copyOnly = false)
    {
        DataCdJob::Setup s;
        s.rows = &m_rows;
        s.workFolder = m_work;
        // Ogg Vorbis, whose tags the converter writes itself.
        s.format = QStringLiteral("OGG - Ogg Media Format (*.ogg)");
        s.copyOnly = copyOnly;
        // The image drive, listed last, on the first engine.
        const int drives = m_first.DriveCount();
        s.drive = m_first.DriveName(drives);
        s.driveIndex = drives - 1;
        s.speed = 65535;
        // "[item_name].[dest_extension]", the extension of a copy its own.
        s.fileName = [this](int row, const ListItem& item, const QString& extension) {
            names << row;
            return item.name + "." + (extension.isEmpty() ? QStringLiteral("ogg") : extension);
        };
        s.tagText = [](const QString& text, int trackNumber) {
            return QString(text).replace("[TRACK_NUM]", QString::number(trackNumber));
        };
        return s;
    }

    // What the job reports: the rows' lines while they are written (each row's start, a copy
    // passed over, the job's own lines) apart from all its lines, the rows' ends, and its end.
    void connect()
    {
        QObject::connect(&m_job, &DataCdJob::Started, &m_context, [this] {
            m_writing = true;
            if (onStarted)
                onStarted();
        });
        QObject::connect(&m_job, &DataCdJob::RowStarting, &m_context,
                         [this](int row) { log << "Start " + QString::number(row); });
        QObject::connect(&m_job, &DataCdJob::CopyPassed, &m_context,
                         [this](int row) { log << "Passed " + QString::number(row); });
        QObject::connect(&m_job, &DataCdJob::Log, &m_context, [this](const QString& line) {
            lines << line;
            if (m_writing)
                log << line;
        });
        QObject::connect(&m_job, &DataCdJob::RowEnded, &m_context,
                         [this](const ToolJob::Result& result) { ends << result; });
        QObject::connect(&m_job, &DataCdJob::ConversionEnded, &m_context, [this](bool done) {
            m_writing = false;
            m_end = done ? BatchJobLoop::End::Done : BatchJobLoop::End::Aborted;
        });
        QObject::connect(&m_job, &DataCdJob::JobEnded, &m_context, [this](DataCdJob::End end) {
            m_writing = false;
            m_jobEnd = end;
            if (!m_end)
                m_end = end == DataCdJob::End::Aborted ? BatchJobLoop::End::Aborted
                                                       : BatchJobLoop::End::None;
        });
    }
    // Runs the job to its end; returns how the writing of the rows ended.
    BatchJobLoop::End run(const DataCdJob::Setup& s)
    {
        m_end.reset();
        m_jobEnd.reset();
        m_job.Start(s, questions);
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_jobEnd.has_value(); }, 120000));
        return m_end.value_or(BatchJobLoop::End::None);
    }
    // The job's lines so far, for a failure's message.
    std::string logText() const { return log.join(" | ").toStdString(); }
    QStringList workFiles() const { return burntest::folderEntries(m_work); }

    QTemporaryDir m_dir;
    QString m_work;
    ItemsListModel m_rows;
    cAudioConverter m_converter;
    cAudioDataBurner m_first;
    cBurner m_second;
    DataCdJob m_job{m_converter, m_first, m_second};
    QObject m_context;
    bool m_writing = false;
    std::optional<BatchJobLoop::End> m_end;
    std::optional<DataCdJob::End> m_jobEnd;
    DataCdQuestions questions;
    QList<ToolJob::Result> ends;
    QStringList log;
    QStringList lines;
    QList<int> names;
    // What the work folder holds when a run has emptied it and starts on its rows.
    std::function<void()> onStarted;
};

TEST_F(DataCdRows, RowsThatMeetOnTheDiscGetNumberedNamesTagsAndRanges)
{
    // Three sources a disc reader would take for one "song.ogg", and one whose name is no file.
    ListItem ranged = audioRow(audiotest::makeTone(source("c/Song.flac"), 4), 4000);
    ranged.setRange(1, 2);
    ListItem unusable = audioRow(audiotest::makeTone(source("d/d.wav"), 1), 1000);
    unusable.name = "up/..";
    m_rows.setRows({audioRow(audiotest::makeTone(source("a/Song.wav"), 1), 1000),
                    audioRow(audiotest::makeTone(source("b/song.wav"), 1), 1000), ranged,
                    unusable});
    ASSERT_EQ(run(setup()), BatchJobLoop::End::Done) << logText();

    EXPECT_EQ(names, QList<int>({1, 2, 3, 4})) << "each row is named once, in order";
    EXPECT_EQ(log, QStringList({"Start 1", "Start 2", "Start 3", "Start 4"}));
    ASSERT_EQ(ends.size(), 4);
    EXPECT_EQ(ends[3].end, WorkerJob::End::Error);
    EXPECT_EQ(ends[3].text, "No usable output file name for this item: 'up/...ogg'");
    EXPECT_EQ(m_job.FailedItems(), 1);
    const QStringList written = {m_work + "Song.ogg", m_work + "song (2).ogg",
                                 m_work + "Song (3).ogg"};
    EXPECT_EQ(m_job.WrittenFiles(), written);
    EXPECT_EQ(m_job.WrittenItems(), 3);
    EXPECT_EQ(workFiles(), QStringList({"Song (3).ogg", "Song.ogg", "song (2).ogg"}));
    for (int i = 0; i < written.size(); ++i) {
        const QJsonObject probe = audiotest::probe(written[i]);
        EXPECT_EQ(probe["codec_name"].toString(), "vorbis") << i;
        EXPECT_EQ(probe["tags"].toObject()["title"].toString(), "Track " + QString::number(i + 1));
        EXPECT_EQ(probe["tags"].toObject()["album"].toString(), "Trip");
        // The third row is its range of two seconds of a four-second source.
        EXPECT_NEAR(probe["duration"].toDouble(), i == 2 ? 2.0 : 1.0, 0.1) << i;
    }

    // A new run names afresh; a file already in the work folder is asked about: kept on No (and
    // burned as the row's), converted anew on Yes.
    names.clear();
    log.clear();
    m_rows.setRows({m_rows.item(1), m_rows.item(2)});
    const QByteArray before = burntest::readFile(m_work + "Song.ogg");
    const QByteArray second = burntest::readFile(m_work + "song (2).ogg");
    onStarted = [&] {
        burntest::writeFile(m_work + "Song.ogg", before);
        burntest::writeFile(m_work + "song (2).ogg", second);
    };
    questions.answers = {JobQuestions::No, JobQuestions::Yes};
    ASSERT_EQ(run(setup()), BatchJobLoop::End::Done) << logText();
    ASSERT_EQ(questions.asked.size(), 2);
    EXPECT_EQ(questions.asked[0],
              "The file: '" + m_work + "Song.ogg' already exists.\r\n\r\nOverwrite it?");
    EXPECT_EQ(questions.styles[0], JobQuestions::Information | JobQuestions::YesNoCancel);
    EXPECT_EQ(log, QStringList({"Start 1", "File already exists.", "Start 2",
                                "File already exists.", "Overwrite it..."}));
    // The file kept on No is that row's, and goes on the disc like the one converted anew.
    EXPECT_EQ(m_job.WrittenFiles(), QStringList({m_work + "Song.ogg", m_work + "song (2).ogg"}));
    EXPECT_EQ(m_job.FailedItems(), 0);
    EXPECT_EQ(burntest::readFile(m_work + "Song.ogg"), before);
}

// A row whose tags were read from its MP3 file (as adding it with "Copy the ID3 tags from source
// file" reads them, the program's own ID3 reader installed as at start-up) carries the comment
// LAME wrote there onto the disc.
TEST_F(DataCdRows, AnMp3sOwnCommentGoesOnTheDisc)
{
    const QString comment = QStringLiteral("Gr\u00fc\u00dfe \u2603");
    const QString mp3 = audiotest::makeLameCommentMp3(source("lame.mp3"), "Lame Song", comment);
    ASSERT_FALSE(mp3.isNull());
    setMp3TagReader(ReadId3Tags);
    const AddFileResult added = AddFileToList(mp3, true, AudioTags(), true);
    setMp3TagReader(nullptr);
    ASSERT_EQ(added.outcome, AddFileResult::Added);
    EXPECT_EQ(added.row.tags.sComment, comment);
    m_rows.setRows({added.row});
    ASSERT_EQ(run(setup()), BatchJobLoop::End::Done) << logText();
    ASSERT_EQ(m_job.WrittenFiles().size(), 1);
    const QJsonObject tags = audiotest::probe(m_job.WrittenFiles()[0])["tags"].toObject();
    EXPECT_EQ(tags["comment"].toString(), comment);
    EXPECT_EQ(tags["title"].toString(), "Lame Song");
}

TEST_F(DataCdRows, CopiesKeepTheirBytesAndNamesAndBurnAsTheyWereNamed)
{
    const QByteArray one = burntest::patternBytes(40000, 1);
    const QByteArray two = burntest::patternBytes(30000, 2);
    const QByteArray three = burntest::patternBytes(20000, 3);
    m_rows.setRows({audioRow(burntest::writeFile(source("a/Song.mp3"), one), 1000),
                    audioRow(burntest::writeFile(source("b/SONG.mp3"), two), 1000),
                    audioRow(burntest::writeFile(source("c/Song.wma"), three), 1000)});
    ASSERT_EQ(run(setup(true)), BatchJobLoop::End::Done) << logText();
    EXPECT_TRUE(questions.asked.isEmpty());
    const QStringList written = {m_work + "Song.mp3", m_work + "SONG (2).mp3", m_work + "Song.wma"};
    ASSERT_EQ(m_job.WrittenFiles(), written);
    EXPECT_EQ(burntest::readFile(written[0]), one);
    EXPECT_EQ(burntest::readFile(written[1]), two);
    EXPECT_EQ(burntest::readFile(written[2]), three);

    // What the job wrote, burned on the image drive under the names it gave once "Burn CD?" is
    // answered OK: a Joliet reader finds every file apart.
    EXPECT_EQ(questions.burnAsked, QStringList{"Burn CD?" + QString(46, ' ')});
    EXPECT_EQ(m_jobEnd, DataCdJob::End::NotBurned);
    lines.clear();
    questions.burnAnswer = JobQuestions::Ok;
    DataCdJob::Setup burn = setup(true);
    burn.volumeName = "Copies";
    ASSERT_EQ(run(burn), BatchJobLoop::End::Done) << logText();
    ASSERT_EQ(m_jobEnd, DataCdJob::End::Burned) << lines.join(" | ").toStdString();
    const QString image = optical::imageFolder() + "/Copies.iso";
    EXPECT_EQ(m_job.ImageFile(), image);
    EXPECT_EQ(lines, QStringList({"Preparing to burn: 3 tracks.", "Destination format: OGG",
                                  "Add files to burn.", "Start the burning process...",
                                  "Closing session...", "Image file: " + image, "Finished"}));
    const QMap<QString, QByteArray> files = burntest::imageFiles(m_job.ImageFile(), true);
    EXPECT_EQ(files, (QMap<QString, QByteArray>{
                         {"Song.mp3", one}, {"SONG (2).mp3", two}, {"Song.wma", three}}));
    questions.burnAnswer = JobQuestions::Cancel;

    // A file already in the work folder: No keeps it as the row's own, to be burned in its place;
    // Cancel ends the copies. A folder in the way is no file to replace: the copy is tried, fails
    // on it with its reason, and the row counts as failed.
    QList<ToolJob::Result> copyEnds;
    QObject::connect(&m_job, &DataCdJob::CopyEnded, &m_context,
                     [&](const ToolJob::Result& result) { copyEnds << result; });
    const struct {
        int answer;
        bool folder; // a folder is in the way, not a file
        QStringList written;
        int failed;
    } cases[] = {
        {JobQuestions::No,
         false,
         {m_work + "Song.mp3", m_work + "SONG (2).mp3", m_work + "Song.wma"},
         0},
        {JobQuestions::Yes, true, {m_work + "SONG (2).mp3", m_work + "Song.wma"}, 1},
        {JobQuestions::Cancel, false, {}, 0},
    };
    for (const auto& c : cases) {
        onStarted = [&] {
            if (c.folder)
                ASSERT_TRUE(QDir().mkpath(m_work + "Song.mp3"));
            else
                burntest::writeFile(m_work + "Song.mp3", "old");
        };
        questions = DataCdQuestions();
        questions.answers = {c.answer};
        log.clear();
        copyEnds.clear();
        ASSERT_EQ(run(setup(true)), BatchJobLoop::End::Done) << c.answer << logText();
        if (c.folder) {
            EXPECT_TRUE(questions.asked.isEmpty());
            ASSERT_FALSE(copyEnds.isEmpty());
            EXPECT_EQ(copyEnds.front().end, WorkerJob::End::Error);
            EXPECT_FALSE(copyEnds.front().text.isEmpty());
            EXPECT_FALSE(log.contains("Passed 1")) << logText();
        } else {
            EXPECT_EQ(questions.asked,
                      QStringList{"The file name Song.mp3 is already existed in the "
                                  "list to be burn. \r\n\r\nOverwtie it?"});
            EXPECT_EQ(questions.styles,
                      QList<int>{JobQuestions::Information | JobQuestions::YesNoCancel});
            EXPECT_EQ(log, c.answer == JobQuestions::No ? QStringList{"Passed 1"} : QStringList())
                << c.answer;
        }
        EXPECT_EQ(m_job.WrittenFiles(), c.written) << c.answer;
        EXPECT_EQ(m_job.FailedItems(), c.failed) << c.answer;
        if (c.folder)
            EXPECT_TRUE(QDir(m_work + "Song.mp3").removeRecursively());
        else
            EXPECT_EQ(burntest::readFile(m_work + "Song.mp3"), "old") << c.answer;
    }
}

// A row whose work name is no file in the work folder (a name pattern holding "/", an item named
// "." or "..") fails alike whether the rows are copied or converted: named with its reason,
// counted among the failed items, said above "Burn CD?", and nothing is written for it, in the
// work folder or beside it.
// A disc's track is no file: "Do not convert" fails its row with the way out, not as a file
// not found, and copies the files beside it.
TEST_F(DataCdRows, ADiscsTrackIsNotCopiedAsItIs)
{
    const QByteArray bytes = burntest::patternBytes(30000, 4);
    ListItem track = audioRow(QStringLiteral("D:/Track01.cda"), 4000);
    track.name = QStringLiteral("Track01.cda");
    m_rows.setRows({track, audioRow(burntest::writeFile(source("a/Song.mp3"), bytes), 1000)});
    QList<ToolJob::Result> copyEnds;
    QObject::connect(&m_job, &DataCdJob::CopyEnded, &m_context,
                     [&](const ToolJob::Result& result) { copyEnds << result; });
    ASSERT_EQ(run(setup(true)), BatchJobLoop::End::Done) << logText();
    ASSERT_EQ(copyEnds.size(), 2);
    EXPECT_EQ(copyEnds[0].end, WorkerJob::End::Error);
    EXPECT_EQ(copyEnds[0].text, "D:/Track01.cda: a track of an audio CD is no file to burn as it "
                                "is; untick \"Do not convert the source items\" to convert it");
    EXPECT_EQ(m_job.WrittenFiles(), QStringList{m_work + "Song.mp3"});
    EXPECT_EQ(burntest::readFile(m_work + "Song.mp3"), bytes);
}

TEST_F(DataCdRows, ARowWithoutAUsableNameFailsWhetherCopiedOrConverted)
{
    m_rows.setRows({audioRow(audiotest::makeTone(source("a/one.wav"), 1), 1000),
                    audioRow(audiotest::makeTone(source("b/two.wav"), 1), 1000),
                    audioRow(audiotest::makeTone(source("c/three.wav"), 1), 1000)});
    const QString two = m_rows.item(2).path;
    QList<ToolJob::Result> copyEnds;
    QObject::connect(&m_job, &DataCdJob::CopyEnded, &m_context,
                     [&](const ToolJob::Result& result) { copyEnds << result; });
    for (const bool copyOnly : {true, false}) {
        for (const QString& unusable :
             {QStringLiteral("sub/two.wav"), QStringLiteral("."), QStringLiteral("..")}) {
            SCOPED_TRACE((copyOnly ? "copied, \"" : "converted, \"") + unusable.toStdString() +
                         "\"");
            questions = DataCdQuestions();
            ends.clear();
            copyEnds.clear();
            log.clear();
            DataCdJob::Setup s = setup(copyOnly);
            s.fileName = [&unusable](int row, const ListItem& item, const QString&) {
                return row == 2 ? unusable : item.name + ".wav";
            };
            ASSERT_EQ(run(s), BatchJobLoop::End::Done) << logText();

            const QList<ToolJob::Result>& rowEnds = copyOnly ? copyEnds : ends;
            const auto failed = std::find_if(rowEnds.begin(), rowEnds.end(), [](const auto& r) {
                return r.end == WorkerJob::End::Error;
            });
            ASSERT_NE(failed, rowEnds.end()) << logText();
            EXPECT_EQ(failed->code, kUnusableNameCode);
            EXPECT_TRUE(failed->text.contains(UnusableNameText(unusable)))
                << failed->text.toStdString();
            if (copyOnly) {
                EXPECT_TRUE(failed->text.startsWith(two)) << failed->text.toStdString();
            }
            EXPECT_EQ(std::count_if(rowEnds.begin(), rowEnds.end(),
                                    [](const auto& r) { return r.end == WorkerJob::End::Error; }),
                      1);
            EXPECT_EQ(m_job.FailedItems(), 1);
            EXPECT_EQ(questions.burnAsked,
                      QStringList{"1 of 3 items failed.\r\n\r\nBurn CD?" + QString(46, ' ')});
            EXPECT_EQ(m_job.WrittenFiles(),
                      QStringList({m_work + "one.wav", m_work + "three.wav"}));
            EXPECT_EQ(workFiles(), QStringList({"one.wav", "three.wav"}));
            EXPECT_EQ(burntest::folderEntries(m_dir.path()), QStringList({"a", "b", "c", "work"}));
        }
    }
}

TEST_F(DataCdRows, RowsThatDoNotFitAreRefusedOrAskedAboutBeforeAnythingIsWritten)
{
    // A disc's worth of sources, made sparse: their size is what a copy needs.
    const QString big = source("big.mp3");
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(int64_t(900) * 1024 * 1024));
    file.close();
    const QString imageDrive = m_first.DriveName(m_first.DriveCount());
    const QString small = burntest::writeFile(source("small.mp3"), "small");
    // The image drive's disc holds 46080 seconds at 128 kbit/s (16000 bytes a second).
    const int64_t full = burnrules::kCdCapacityBytes / 16000;
    ASSERT_EQ(full * 16000, burnrules::kCdCapacityBytes);
    const int64_t minute = 60 * 1000;
    enum Rate { Constant, Variable, Average };

    const struct {
        const char* what;
        ListItem item;
        bool copyOnly;
        Rate rate;
        QString drive;
        QString refusal;  // the start of the refusal; empty: none
        QString question; // the start of the question asked; empty: none
    } cases[] = {
        {"20 hours at 128 kbit/s",
         audioRow(small, 20 * 3600 * 1000),
         false,
         Constant,
         imageDrive,
         "The marked items do not fit on the disc: 20:00:00 at 128 kbit/s need about 1098.6 MB, "
         "the disc holds 703.1 MB.",
         {}},
        {"a minute over the disc at 128 kbit/s",
         audioRow(small, full * 1000 + minute),
         false,
         Constant,
         imageDrive,
         "The marked items do not fit on the disc: 12:49:00 at 128 kbit/s need about 704.0 MB, ",
         {}},
        {"the whole disc at 128 kbit/s",
         audioRow(small, full * 1000),
         false,
         Constant,
         imageDrive,
         {},
         {}},
        {"a minute under the disc at 128 kbit/s",
         audioRow(small, full * 1000 - minute),
         false,
         Constant,
         imageDrive,
         {},
         {}},
        {"a minute under the disc, variable up to 320 kbit/s",
         audioRow(small, full * 1000 - minute),
         false,
         Variable,
         imageDrive,
         {},
         "The marked items may not fit on the disc: 12:47:00 at up to 320 kbit/s need up to "
         "1755.5 MB, the disc holds 703.1 MB.\r\n\r\nConvert them anyway?"},
        {"a minute under the disc, average 128 kbit/s",
         audioRow(small, full * 1000 - minute),
         false,
         Average,
         imageDrive,
         {},
         "The marked items may not fit on the disc: 12:47:00 at up to 320 kbit/s need up to "},
        {"an hour, variable up to 320 kbit/s",
         audioRow(small, 3600 * 1000),
         false,
         Variable,
         imageDrive,
         {},
         {}},
        {"variable, no drive", audioRow(small, 20 * 3600 * 1000), false, Variable, {}, {}, {}},
        {"a copy of 900 MB",
         audioRow(big, 1000),
         true,
         Constant,
         imageDrive,
         "The files do not fit on the disc: 900.0 MB are needed, ",
         {}},
        {"a small copy", audioRow(small, 20 * 3600 * 1000), true, Variable, imageDrive, {}, {}},
        {"no drive", audioRow(big, 20 * 3600 * 1000), true, Constant, {}, {}, {}},
    };
    for (const auto& c : cases) {
        Settings::instance().edit([&](SettingsValues& s) {
            s.formats.bMp3VbrTag = c.rate == Variable;
            s.formats.bMp3Abr = c.rate == Average;
            s.formats.lMp3AbrBitrate = 128;
            s.formats.lMp3VbrMinBitrateIndex = 11; // 128 kbit/s
            s.formats.lMp3VbrMaxBitrateIndex = 18; // 320 kbit/s
        });
        m_rows.setRows({c.item});
        DataCdJob::Setup s = setup(c.copyOnly);
        s.format = QStringLiteral("MP3 - MPEG-1 Audio Layer 3 (*.mp3)");
        s.drive = c.drive;
        m_job.Begin(s);
        const QString text = m_job.DoesNotFitBefore();
        if (c.refusal.isEmpty())
            EXPECT_TRUE(text.isEmpty()) << c.what << ": " << text.toStdString();
        else
            EXPECT_TRUE(text.startsWith(c.refusal)) << c.what << ": " << text.toStdString();
        // The question, where there is one, decides: No ends the job, Yes converts.
        for (const int answer : {JobQuestions::No, JobQuestions::Yes}) {
            questions = DataCdQuestions();
            questions.answers = {answer};
            const bool convert = m_job.ConvertWhenItMayNotFit(questions);
            if (c.question.isEmpty()) {
                EXPECT_TRUE(convert) << c.what;
                EXPECT_TRUE(questions.asked.isEmpty()) << c.what;
                continue;
            }
            EXPECT_EQ(convert, answer == JobQuestions::Yes) << c.what;
            ASSERT_EQ(questions.asked.size(), 1) << c.what;
            EXPECT_TRUE(questions.asked[0].startsWith(c.question))
                << c.what << ": " << questions.asked[0].toStdString();
            EXPECT_EQ(questions.styles[0], JobQuestions::Question | JobQuestions::YesNo);
        }
        // Nothing is written yet: nothing to measure after.
        EXPECT_TRUE(m_job.DoesNotFitAfter().isEmpty()) << c.what;
    }
    EXPECT_TRUE(workFiles().isEmpty());
}

TEST_F(DataCdRows, WrittenFilesAreMeasuredAsTheImageHoldsThemAndGoWhenOfNoUse)
{
    // Two files the image drive's disc takes, measured with the image's own overhead.
    m_rows.setRows(
        {audioRow(burntest::writeFile(source("a.mp3"), burntest::patternBytes(9000, 1)), 1000),
         audioRow(burntest::writeFile(source("b.mp3"), burntest::patternBytes(9000, 2)), 1000)});
    DataCdJob::Setup s = setup(true);
    s.drive = m_first.DriveName(m_first.DriveCount());
    ASSERT_EQ(run(s), BatchJobLoop::End::Done) << logText();
    ASSERT_EQ(m_job.WrittenItems(), 2);
    EXPECT_TRUE(m_job.DoesNotFitAfter().isEmpty());
    // Erased when they are of no use: none of them is burned any more.
    burntest::writeFile(m_work + "other.txt", "kept");
    m_job.EraseWrittenFiles();
    EXPECT_TRUE(m_job.WrittenFiles().isEmpty());
    EXPECT_EQ(workFiles(), QStringList{"other.txt"});
}

// An abort asked while no row converts (the first fails without converting: its name is no
// file) stops the job before the next row; the job says "Aborted." and burns nothing.
TEST_F(DataCdRows, AnAbortWithNoRowConvertingStopsTheNextRow)
{
    ListItem unusable = audioRow(audiotest::makeTone(source("a.wav"), 1), 1000);
    unusable.name = "up/..";
    m_rows.setRows({unusable, audioRow(audiotest::makeTone(source("b.wav"), 1), 1000)});
    QMetaObject::Connection abort =
        QObject::connect(&m_job, &DataCdJob::RowStarting, &m_context, [&](int row) {
            if (row == 1)
                m_job.Abort();
        });
    ASSERT_EQ(run(setup()), BatchJobLoop::End::Aborted) << logText();
    QObject::disconnect(abort);
    EXPECT_EQ(log, QStringList({"Start 1", "Aborted."}));
    EXPECT_EQ(m_jobEnd, DataCdJob::End::Aborted);
    EXPECT_TRUE(questions.burnAsked.isEmpty());
    EXPECT_EQ(workFiles(), QStringList());
}

TEST_F(DataCdRows, ARowConvertedAheadThatTheJobDoesNotReachLeavesNoFile)
{
    // A long first row, so the job is stopped while it converts and the second is ahead.
    const QString first = audiotest::makeTone(source("first.wav"), 60);
    const QString second = audiotest::makeTone(source("second.wav"), 1);

    // Stopped: the abort of the first row takes the second row's work with it.
    m_rows.setRows({audioRow(first, 60000), audioRow(second, 1000)});
    bool aborted = false;
    QMetaObject::Connection abort =
        QObject::connect(&m_job, &DataCdJob::RowProgress, &m_context, [&](int, int32_t) {
            if (!aborted) {
                aborted = true;
                m_job.Abort();
            }
        });
    ASSERT_EQ(run(setup()), BatchJobLoop::End::Aborted) << logText();
    QObject::disconnect(abort);
    EXPECT_EQ(log, QStringList{"Start 1"});
    EXPECT_EQ(workFiles(), QStringList()) << "neither the aborted row nor the one ahead";

    // Passed over: the third row's file turns up while the second converts, so at its turn it
    // is asked about as ever; after a No, the work converted ahead is gone and the file is the
    // one that was there, burned as the row's. The fourth row converts as usual.
    m_rows.setRows({audioRow(second, 1000), audioRow(first, 60000), audioRow(second, 1000),
                    audioRow(second, 1000)});
    DataCdJob::EraseFolderFiles(m_work);
    log.clear();
    ends.clear();
    questions.answers = {JobQuestions::No};
    bool placed = false;
    QMetaObject::Connection place =
        QObject::connect(&m_job, &DataCdJob::RowStarting, &m_context, [&](int row) {
            // Row 2 starts: row 3 ("second (2).ogg") is converted ahead of it right after.
            if (row == 2 && !placed) {
                placed = true;
                QMetaObject::invokeMethod(
                    &m_context, [this] { burntest::writeFile(m_work + "second (2).ogg", "there"); },
                    Qt::QueuedConnection);
            }
        });
    // While the second row converts, the third is converted beside it: two unfinished files.
    bool besideIt = false;
    QMetaObject::Connection watch =
        QObject::connect(&m_job, &DataCdJob::RowProgress, &m_context, [&](int row, int32_t) {
            if (row == 2 && workFiles().filter(".kvtmp").size() == 2)
                besideIt = true;
        });
    ASSERT_EQ(run(setup()), BatchJobLoop::End::Done) << logText();
    QObject::disconnect(place);
    QObject::disconnect(watch);
    EXPECT_TRUE(besideIt);
    EXPECT_EQ(log,
              QStringList({"Start 1", "Start 2", "Start 3", "File already exists.", "Start 4"}));
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(m_job.WrittenFiles(),
              QStringList({m_work + "second.ogg", m_work + "first.ogg", m_work + "second (2).ogg",
                           m_work + "second (3).ogg"}));
    EXPECT_EQ(workFiles(),
              QStringList({"first.ogg", "second (2).ogg", "second (3).ogg", "second.ogg"}));
    EXPECT_EQ(burntest::readFile(m_work + "second (2).ogg"), "there");
}

} // namespace
