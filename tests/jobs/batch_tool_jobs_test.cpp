// The batch tools' jobs without their windows: what each row, part or join writes (read back by
// ffprobe), the lines and questions on the way, and how each job ends.

#include "QtPrinters.h"
#include "audio_support.h"

#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/ConverterJob.h"
#include "jobs/JoinerJob.h"
#include "jobs/RowOutput.h"
#include "jobs/SplitterJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The format label handed to SetTargetFormat; the converter test expects the short name "WAV" back
// for it.
const char* const kWav = "WAV - Windows PCM Wave (*.wav)";

// Answers from a script, in order; Cancel once it runs out.
class ToolJobQuestions : public JobQuestions {
public:
    // The style is ignored. Each answer is taken off the front of the list, so a test that expects
    // one question must script exactly one answer per case.
    int Ask(const QString& text, int) override
    {
        asked << text;
        return answers.isEmpty() ? int(Cancel) : answers.takeFirst();
    }
    QList<int> answers;
    QStringList asked;
};

// The name is the complete base name, so "a.wav" gives "a" and the converter's name callback adds
// ".wav" again. The length is fixed at 1000 ms whatever the file really holds.
ListItem fileRow(const QString& path)
{
    ListItem item;
    item.path = path;
    item.name = QFileInfo(path).completeBaseName();
    item.lengthMs = 1000;
    return item;
}

// Everything a batch job told, in order, and its end.
struct Seen {
    QStringList lines;
    std::optional<BatchJobLoop::End> end;
};

// The connections hang on a local context object, so they drop when this returns and a job reused
// in a loop reports to no stale lambda. On a 60 s timeout the expectation fails but the partial
// lines are still returned, with end left empty.
Seen runJob(BatchToolJob& job)
{
    Seen seen;
    QObject context;
    QObject::connect(&job, &BatchToolJob::RowStarting, &context,
                     [&](int row) { seen.lines << QStringLiteral("start %1").arg(row); });
    QObject::connect(&job, &BatchToolJob::Log, &context,
                     [&](const QString& l) { seen.lines << l; });
    // Anything other than Done, an aborted item included, is written as "error <code>". Expected
    // lists therefore show only failures with their codes.
    QObject::connect(&job, &BatchToolJob::ItemEnded, &context, [&](const ToolJob::Result& r) {
        seen.lines << (r.end == WorkerJob::End::Done ? QStringLiteral("done")
                                                     : QStringLiteral("error %1").arg(r.code));
    });
    QObject::connect(&job, &BatchToolJob::Ended, &context,
                     [&](BatchJobLoop::End end) { seen.end = end; });
    job.Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.end.has_value(); }, 60000));
    return seen;
}

// The output folder ends with "/", so row and part names are appended directly. It sits under the
// temporary folder, which is also where the sources are made.
class BatchToolJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_out = m_dir.path() + "/out/";
        ASSERT_TRUE(QDir().mkpath(m_out));
    }
    QString tone(const QString& name, double seconds)
    {
        return audiotest::makeTone(m_dir.path() + "/" + name, seconds);
    }
    QTemporaryDir m_dir;
    QString m_out;
    ToolJobQuestions questions;
};

// Rows whose output exists are asked about (No skips, Yes replaces), a row without a usable name
// fails with its own code and the job goes on, and the job ends Done with one failed item; the
// rows converted ahead leave nothing beside the files the answers keep.
TEST_F(BatchToolJobs, TheConverterJobAsksSkipsAndFailsRowByRow)
{
    // Four one-second tones: rows 2 and 3 already have outputs ("old"), and row 4 gets an unusable
    // name.
    ItemsListModel rows;
    rows.setRows({fileRow(tone("a.wav", 1)), fileRow(tone("b.wav", 1)), fileRow(tone("c.wav", 1)),
                  fileRow(tone("d.wav", 1))});
    audiotest::writeFile(m_out + "b.wav", "old");
    audiotest::writeFile(m_out + "c.wav", "old");
    // Row 2's question gets No, so it is skipped and keeps "old". Row 3's gets Yes, so it is
    // overwritten. The job still ends Done, since a skip only aborts when it is the last row.
    questions.answers = {JobQuestions::No, JobQuestions::Yes};
    ConverterJob job(questions);
    EXPECT_EQ(job.SetTargetFormat(kWav), "WAV");
    ConversionRows::Target target;
    target.rows = &rows;
    target.folder = m_out;
    target.askExisting = [] { return true; };
    // Row 4's name climbs out of the output folder. The job must refuse it with kUnusableNameCode
    // instead of writing "d.wav" beside the sources.
    target.name = [&rows](int row) {
        return row == 4 ? QStringLiteral("../d.wav") : rows.item(row).name + ".wav";
    };
    job.SetTarget(target);
    const Seen seen = runJob(job);
    EXPECT_EQ(seen.end, BatchJobLoop::End::Done);
    EXPECT_EQ(seen.lines,
              QStringList({"start 1", "done", "start 2", "File already exists.", "start 3",
                           "File already exists.", "Overwrite it...", "done", "start 4",
                           QStringLiteral("error %1").arg(kUnusableNameCode)}));
    EXPECT_EQ(questions.asked.size(), 2);
    EXPECT_EQ(job.FailedItems(), 1);
    EXPECT_EQ(audiotest::readFile(m_out + "b.wav"), "old");
    for (const char* name : {"a.wav", "c.wav"})
        EXPECT_NEAR(audiotest::probe(m_out + name)["duration"].toDouble(), 1.0, 0.05) << name;
    // Rows converted ahead, such as b.wav after its No, must leave no extra file in the output
    // folder.
    EXPECT_EQ(audiotest::strayFiles(m_out, {"a.wav", "b.wav", "c.wav"}), QStringList());
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/d.wav.wav"));
}

// Each part is its range of the source; an existing part asked about ends the job on No without
// the log's "Aborted.", on Cancel with it, and on Yes the job writes every part.
TEST_F(BatchToolJobs, TheSplitterJobWritesItsRangesAndEndsAsTheAnswerSays)
{
    // A three-second source cut into three one-second parts, where part 2 already exists.
    const QString source = tone("long.wav", 3);
    ItemsListModel rows;
    rows.setRows({fileRow(source)});
    const struct {
        int answer;
        BatchJobLoop::End end;
        QStringList lastLines;
    } cases[] = {
        {JobQuestions::No, BatchJobLoop::End::Aborted, {"File already exists."}},
        {JobQuestions::Cancel, BatchJobLoop::End::Aborted, {"File already exists.", "Aborted."}},
        {JobQuestions::Yes,
         BatchJobLoop::End::Done,
         {"File already exists.", "Overwrite it...", "done", "start 3", "done"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case starts from an output folder holding only the old part2.wav, so one case's
        // parts cannot satisfy the next.
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        audiotest::writeFile(m_out + "part2.wav", "old");
        questions.answers = {c.answer};
        SplitterJob job(questions);
        job.SetTargetFormat(kWav);
        // SourceLength reports milliseconds; a 20 ms tolerance allows for the encoder's rounding.
        EXPECT_NEAR(job.SourceLength(source), 3000, 20);
        SplitterJob::Target target;
        target.source = source;
        target.parts = {{0, 1}, {1, 1}, {2, 1}};
        target.rows = &rows;
        target.folder = m_out;
        target.askExisting = [] { return true; };
        target.name = [](int part) { return QStringLiteral("part%1.wav").arg(part); };
        target.tagText = [](const QString& text, int) { return text; };
        job.SetTarget(target);
        const Seen seen = runJob(job);
        EXPECT_EQ(seen.end, c.end);
        EXPECT_EQ(seen.lines, QStringList({"start 1", "done", "start 2"}) + c.lastLines);
        const bool whole = c.end == BatchJobLoop::End::Done;
        for (const char* part : {"part1.wav", "part2.wav", "part3.wav"}) {
            // When the job stops at part 2, only part 1 was written, so only it is probed. The
            // other two are checked below as untouched or absent.
            if (whole || part == QLatin1String("part1.wav")) {
                EXPECT_NEAR(audiotest::probe(m_out + part)["duration"].toDouble(), 1.0, 0.05)
                    << part;
            }
        }
        if (!whole) {
            EXPECT_EQ(audiotest::readFile(m_out + "part2.wav"), "old");
            EXPECT_FALSE(QFile::exists(m_out + "part3.wav"));
        }
    }
}

// A job handed no folder, or a relative one, writes no row nor part: each fails with its reason
// and the job goes on, and nothing reaches the working folder.
TEST_F(BatchToolJobs, NothingIsWrittenOutsideAnAbsoluteFolder)
{
    // The current folder is moved into "work", so a relative "out/" would land there. Restore's
    // destructor puts it back even when an assertion leaves the test early.
    const QString work = m_dir.path() + "/work";
    ASSERT_TRUE(QDir().mkpath(work));
    const QString current = QDir::currentPath();
    QDir::setCurrent(work);
    struct Restore {
        QString folder;
        ~Restore() { QDir::setCurrent(folder); }
    } restore{current};
    ItemsListModel rows;
    rows.setRows({fileRow(tone("a.wav", 1)), fileRow(tone("b.wav", 1))});
    const QStringList failedTwice = {
        QStringLiteral("start 1"), QStringLiteral("error %1").arg(kUnusableFolderCode),
        QStringLiteral("start 2"), QStringLiteral("error %1").arg(kUnusableFolderCode)};
    // Both an empty folder and a relative one are unusable. Each row or part fails with
    // kUnusableFolderCode, and the job still ends Done with both items counted as failed.
    for (const QString& folder : {QString(), QStringLiteral("out/")}) {
        SCOPED_TRACE(QString("\"" + folder + "\"").toStdString());
        EXPECT_FALSE(IsUsableOutputFolder(folder));
        ConverterJob converter(questions);
        converter.SetTargetFormat(kWav);
        ConversionRows::Target rowsTarget;
        rowsTarget.rows = &rows;
        rowsTarget.folder = folder;
        rowsTarget.askExisting = [] { return false; };
        rowsTarget.name = [&rows](int row) { return rows.item(row).name + ".wav"; };
        converter.SetTarget(rowsTarget);
        Seen seen = runJob(converter);
        EXPECT_EQ(seen.end, BatchJobLoop::End::Done);
        EXPECT_EQ(seen.lines, failedTwice);
        EXPECT_EQ(converter.FailedItems(), 2);

        SplitterJob splitter(questions);
        splitter.SetTargetFormat(kWav);
        SplitterJob::Target partsTarget;
        partsTarget.source = rows.item(1).path;
        partsTarget.parts = {{0, 1}, {1, 1}};
        partsTarget.rows = &rows;
        partsTarget.folder = folder;
        partsTarget.askExisting = [] { return false; };
        partsTarget.name = [](int part) { return QStringLiteral("part%1.wav").arg(part); };
        partsTarget.tagText = [](const QString& text, int) { return text; };
        splitter.SetTarget(partsTarget);
        seen = runJob(splitter);
        EXPECT_EQ(seen.end, BatchJobLoop::End::Done);
        EXPECT_EQ(seen.lines, failedTwice);
        // "work" must stay empty, which shows the relative "out/" was never created under the
        // current folder.
        EXPECT_TRUE(QDir(work).isEmpty()) << QDir(work).entryList().join(", ").toStdString();
    }
    EXPECT_TRUE(IsUsableOutputFolder(m_out));
    EXPECT_EQ(UnusableFolderText("out/"), "No usable destination folder: 'out/'");
}

// The rows joined in order into one file; a name that names no file and an existing file
// answered No start nothing.
TEST_F(BatchToolJobs, TheJoinerJobJoinsTheRowsOrStartsNothing)
{
    // The rows are one- and two-second tones, so the joined file should last three seconds.
    ItemsListModel rows;
    rows.setRows({fileRow(tone("a.wav", 1)), fileRow(tone("b.wav", 2))});
    const auto tags = [](const QString& text, int) { return text; };
    const auto log = [](const QString&) {};
    JoinerJob job;
    job.SetTargetFormat(kWav);
    // The unusable name is refused before any question is asked, so the scripted answers are
    // untouched here.
    EXPECT_EQ(job.Prepare(rows, tags, m_out, "../x.wav", questions, log),
              JoinerJob::Prepared::UnusableName);
    audiotest::writeFile(m_out + "kept.wav", "old");
    questions.answers = {JobQuestions::No};
    // The one scripted No declines the existing file. "joined.wav" does not exist yet, so no
    // question follows and the empty script's Cancel is never reached.
    EXPECT_EQ(job.Prepare(rows, tags, m_out, "kept.wav", questions, log),
              JoinerJob::Prepared::Declined);
    EXPECT_EQ(audiotest::readFile(m_out + "kept.wav"), "old");

    ASSERT_EQ(job.Prepare(rows, tags, m_out, "joined.wav", questions, log),
              JoinerJob::Prepared::Ready);
    std::optional<ToolJob::Result> end;
    // The lambda hangs on the job itself; end lives until the test ends, so the capture outlives
    // every emission.
    QObject::connect(&job, &ToolJob::Ended, &job, [&](const ToolJob::Result& r) { end = r; });
    job.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, 60000));
    EXPECT_EQ(end->end, WorkerJob::End::Done) << end->text.toStdString();
    EXPECT_NEAR(audiotest::probe(m_out + "joined.wav")["duration"].toDouble(), 3.0, 0.05);
    // FileName counts rows from 1, the same as the model's item numbers, so 2 names the second
    // source.
    EXPECT_EQ(QFileInfo(job.FileName(2)).fileName(), "b.wav");
}

} // namespace
