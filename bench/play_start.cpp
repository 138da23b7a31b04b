// How soon the player starts: the time from Play to the first samples handed to the sound output
// for a local MP3, against the time ffmpeg takes to decode the first second of the same file, in
// the same run. The sound goes to a private sound server with a null sink (as the tests use), so
// the figures do not depend on the desktop. Rounds: argument 1 (default 9); medians count. Ends
// with `ratio play_start V`.

#include "SoundServer.h"

#include "components/media/cPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Milliseconds from Play to the first samples handed out; negative when it did not start.
double timeOurs(cPlayer& player, const QString& mp3)
{
    QEventLoop loop;
    bool handed = false;
    auto c = QObject::connect(&player, &cPlayer::SamplesHandedOut, &loop, [&] {
        handed = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    const int32_t code = player.Play(mp3, -1);
    if (code != 0) {
        std::fprintf(stderr, "Play failed: %s\n", qPrintable(player.ErrorText(code)));
        return -1;
    }
    if (!handed)
        loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(c);
    player.Stop();
    // Let the end of this round pass before the next one.
    QEventLoop settle;
    QTimer::singleShot(100, &settle, &QEventLoop::quit);
    settle.exec();
    return handed ? ms : -1;
}

double timeFfmpeg(const QString& mp3)
{
    QElapsedTimer timer;
    timer.start();
    if (!runTool("ffmpeg", {"-v", "error", "-i", mp3, "-t", "1", "-f", "null", "-"}))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // The private server must be there before Qt Multimedia looks for one.
    testsupport::SoundServer* server = testsupport::SoundServer::shared();
    QCoreApplication app(argc, argv);
    if (!server) {
        std::fprintf(stderr, "%s\n", qPrintable(testsupport::SoundServer::unavailableReason()));
        return 1;
    }
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString mp3 = dir.filePath("song.mp3");
    std::printf("making a 60 s 44.1 kHz stereo MP3 (192 kbit/s)...\n");
    std::fflush(stdout);
    if (!runTool("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                            "sine=frequency=330:sample_rate=44100:duration=60", "-f", "lavfi", "-i",
                            "anoisesrc=color=pink:sample_rate=44100:duration=60:amplitude=0.1",
                            "-filter_complex", "amix=inputs=2,aformat=channel_layouts=stereo",
                            "-c:a", "libmp3lame", "-b:a", "192k", mp3})) {
        std::fprintf(stderr, "ffmpeg could not make the MP3\n");
        return 1;
    }
    cPlayer player;
    // The first Play of a process also meets the sound server: shown, but not one of the rounds.
    std::printf("first play of the process: %.1f ms\n", timeOurs(player, mp3));
    std::vector<double> ours;
    std::vector<double> reference;
    for (int i = 0; i < rounds; ++i) {
        const double a = timeOurs(player, mp3);
        const double b = timeFfmpeg(mp3);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "round %d failed\n", i + 1);
            return 1;
        }
        ours.push_back(a);
        reference.push_back(b);
        std::printf("round %d: play start %.1f ms, ffmpeg first second %.1f ms\n", i + 1, a, b);
    }
    const double o = median(ours);
    const double r = median(reference);
    std::printf("median play start (Play to first samples handed out): %.1f ms\n", o);
    std::printf("median ffmpeg decoding the first second:               %.1f ms\n", r);
    std::printf("ratio play_start %.2f\n", o / r);
    return 0;
}
