// The components as tool jobs: whatever the component, a job started ends exactly once, with its
// result, and never inside the call that started it; the files it writes are read back by ffprobe.

#include "audio_support.h"
#include "cd_support.h"
#include "components/audio/cAudioConverter.h"
#include "components/cd/CdDrives.h"
#include "components/cd/cAudioCDRipper.h"
#include "jobs/ToolJob.h"
#include "tool_job_support.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The WAV settings both tests hand over: 44100 Hz, two channels, 16 bits, so a file that was
// written probes as pcm_s16le, and a ripped track as two channels.
WavFormatSettings cdWav()
{
    WavFormatSettings wav;
    wav.lSampleRate = 44100;
    wav.iChannels = 2;
    wav.iBitsPerSample = 16;
    return wav;
}

using jobtest::runToEnd;

// Each test gets a temporary folder of its own; SetUp stops the test before anything is written if
// that folder could not be made.
class ToolJobs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QTemporaryDir m_dir;
};

// The job is built on the converter first and the converter set up afterwards, before runToEnd
// starts it; the Done case runs before the Error case, both writing to the same path.
TEST_F(ToolJobs, AConversionEndsOnceWithItsResult)
{
    const QString tone = audiotest::makeTone(m_dir.path() + "/tone.wav", 1.0);
    struct Case {
        QString input;
        WorkerJob::End end;
    } cases[] = {
        {tone, WorkerJob::End::Done},
        {m_dir.path() + "/missing.wav", WorkerJob::End::Error},
    };
    for (const Case& c : cases) {
        cAudioConverter converter;
        ConverterToolJob job(converter);
        const QString out = m_dir.path() + "/out.wav";
        // Without this the file written by the Done case would still be there when the Error case
        // checks that no file exists.
        QFile::remove(out);
        converter.OutputFormat(1);
        converter.SetWavFormat(cdWav());
        converter.InputFile(c.input);
        converter.OutputFile(out);
        const std::vector<ToolJob::Result> ends = runToEnd(job);
        ASSERT_EQ(ends.size(), 1u) << c.input.toStdString();
        EXPECT_EQ(ends[0].end, c.end) << ends[0].text.toStdString();
        if (c.end == WorkerJob::End::Done) {
            EXPECT_EQ(audiotest::probe(out)["codec_name"].toString(), "pcm_s16le");
        } else {
            EXPECT_NE(ends[0].code, 0);
            EXPECT_FALSE(ends[0].text.isEmpty());
            EXPECT_FALSE(QFile::exists(out));
        }
    }
}

// One disc image of a single track: track 1 rips, while track 7 is not on the disc and must end in
// Error with reNoDisc. The same ripper and job run both cases, so the second case also starts a
// job that has already ended once.
TEST_F(ToolJobs, ARipEndsOnceWithItsResult)
{
    const cdtest::Disc disc = cdtest::makeDisc(m_dir.path(), "disc", {{150, true, 440, 660}});
    cAudioCDRipper ripper;
    // The index AddImage returns is the one DeviceIndex takes, so the image is ripped from as its
    // drive.
    const int index = ripper.AddImage(disc.cue);
    ripper.DeviceIndex(index);
    ripper.OutputFormat(1);
    ripper.SetWavFormat(cdWav());
    RipperToolJob job(ripper);
    struct Case {
        int track;
        WorkerJob::End end;
        int32_t code;
    } cases[] = {{1, WorkerJob::End::Done, 0}, {7, WorkerJob::End::Error, reNoDisc}};
    for (const Case& c : cases) {
        // Each track writes a file of its own, track1.wav or track7.wav, so the Error case's check
        // for no file cannot see the Done case's output.
        const QString out = m_dir.path() + QStringLiteral("/track%1.wav").arg(c.track);
        ripper.Track(c.track);
        ripper.OutputFile(out);
        const std::vector<ToolJob::Result> got = runToEnd(job);
        ASSERT_EQ(got.size(), 1u) << c.track;
        EXPECT_EQ(got[0].end, c.end) << got[0].text.toStdString();
        EXPECT_EQ(got[0].code, c.code);
        if (c.end == WorkerJob::End::Done) {
            const QJsonObject p = audiotest::probe(out);
            EXPECT_EQ(p["codec_name"].toString(), "pcm_s16le");
            EXPECT_EQ(p["channels"].toInt(), 2);
        } else {
            EXPECT_FALSE(QFile::exists(out));
        }
    }
    // Removes the image by the cue path it was added with, once both cases have run.
    cddrives::removeImage(disc.cue);
}

} // namespace
