// The one-file converter's job without its window: what it writes in each mode (read back by
// ffprobe), the default tags it hands over, and its one end when it fails or is aborted.

#include "TestEnvironment.h"
#include "audio_support.h"
#include "tool_job_support.h"

#include "jobs/FileConversionJob.h"
#include "settings/Settings.h"

#include <QFile>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using jobtest::runToEnd;

class FileConversionJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        ASSERT_TRUE(m_dir.isValid());
        m_saved = appSettings();
        Settings::instance().edit([](SettingsValues& s) {
            s.formats.lWavSampleRate = 11025;
            s.formats.lWavChannelsIndex = 0;
            s.formats.lWavBitsPerSample = 16;
            s.tags.sTagAlbum = "Album";
            s.tags.sTagArtist = "Artist";
            s.tags.sTagComment = "Comment";
            s.tags.sTagGenre = "Genre";
            s.tags.sTagSong = "Song";
            s.tags.sTagTrack = "Track";
            s.tags.sTagYear = "Year";
        });
        source = audiotest::makeTone(m_dir.path() + "/in.mp3", 1.0);
        ASSERT_FALSE(source.isEmpty());
    }
    void TearDown() override
    {
        Settings::instance().edit([this](SettingsValues& s) { s = m_saved; });
    }
    FileConversionJob::Target target(const QString& name, std::optional<QString> format = {})
    {
        FileConversionJob::Target t;
        t.source = source;
        t.destination = m_dir.path() + "/" + name;
        t.format = std::move(format);
        t.tagText = [this](const QString& text) {
            expanded << text;
            return "<" + text + ">";
        };
        return t;
    }
    QTemporaryDir m_dir;
    SettingsValues m_saved;
    QString source;
    QStringList expanded;
};

// Without a format a plain WAV file with the WAV settings and no tags; with a caption its format,
// with that format's settings and the seven default tags, each through the tag text.
TEST_F(FileConversionJobs, WritesTheModesFormatAndItsTags)
{
    const struct {
        std::optional<QString> format;
        QString name;
        QString codec;
        int sampleRate;
        int channels;
    } cases[] = {
        {std::nullopt, "plain.wav", "pcm_s16le", 11025, 1},
        {"wav - whatever follows", "wave.wav", "pcm_s16le", 11025, 1},
        {"OGG - Ogg Media Format (*.ogg)", "tagged.ogg", "vorbis", 44100, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        expanded.clear();
        FileConversionJob job;
        const FileConversionJob::Target t = target(c.name, c.format);
        // An existing file of that name is replaced.
        audiotest::writeFile(t.destination, "old contents");
        job.SetTarget(t);
        const std::vector<ToolJob::Result> ends = runToEnd(job);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].end, WorkerJob::End::Done) << ends[0].text.toStdString();
        const QJsonObject p = audiotest::probe(t.destination);
        EXPECT_EQ(p["codec_name"].toString(), c.codec);
        EXPECT_EQ(p["sample_rate"].toInt(), c.sampleRate);
        EXPECT_EQ(p["channels"].toInt(), c.channels);
        EXPECT_NEAR(p["duration"].toDouble(), 1.0, 0.05);
        if (!c.format) {
            EXPECT_EQ(expanded, QStringList());
            continue;
        }
        EXPECT_EQ(expanded,
                  QStringList({"Album", "Artist", "Comment", "Genre", "Song", "Track", "Year"}));
        if (c.codec != "vorbis")
            continue;
        const QJsonObject tags = p["tags"].toObject();
        const std::pair<const char*, const char*> written[] = {
            {"album", "<Album>"}, {"artist", "<Artist>"}, {"comment", "<Comment>"},
            {"genre", "<Genre>"}, {"title", "<Song>"},    {"track", "<Track>"},
            {"date", "<Year>"},
        };
        for (const auto& [key, value] : written)
            EXPECT_EQ(tags[key].toString(), value) << key;
    }
}

// A caption naming no format sets none, so the fresh converter has none to write; a source that
// cannot be read fails too. Either way one Error end with its reason, and no file.
TEST_F(FileConversionJobs, AFailureEndsOnceWithItsReason)
{
    const struct {
        QString source;
        std::optional<QString> format;
    } cases[] = {
        {source, "XYZ - no such format"},
        {m_dir.path() + "/missing.mp3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        FileConversionJob job;
        FileConversionJob::Target t = target("out.wav", c.format);
        t.source = c.source;
        job.SetTarget(t);
        const std::vector<ToolJob::Result> ends = runToEnd(job);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].end, WorkerJob::End::Error);
        EXPECT_NE(ends[0].code, 0);
        EXPECT_FALSE(ends[0].text.isEmpty());
        EXPECT_FALSE(QFile::exists(t.destination));
    }
}

// Aborted while it converts: one Aborted end, and the file it was replacing is left as it was.
TEST_F(FileConversionJobs, AnAbortEndsItAbortedAndKeepsTheOldFile)
{
    source = audiotest::makeTone(m_dir.path() + "/long.mp3", 60.0);
    FileConversionJob job;
    const FileConversionJob::Target t = target("out.wav");
    audiotest::writeFile(t.destination, "old contents");
    job.SetTarget(t);
    std::vector<int32_t> progress;
    const std::vector<ToolJob::Result> ends = runToEnd(job, [&](int32_t percent) {
        progress.push_back(percent);
        if (percent >= 2 && job.isRunning())
            job.Abort();
    });
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].end, WorkerJob::End::Aborted);
    ASSERT_FALSE(progress.empty());
    EXPECT_LT(progress.back(), 100);
    EXPECT_EQ(audiotest::readFile(t.destination), "old contents");
    EXPECT_EQ(audiotest::strayFiles(m_dir.path(), {"in.mp3", "long.mp3", "out.wav"}),
              QStringList());
}

} // namespace
