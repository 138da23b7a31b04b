// How soon a long file is drawn: the time from LoadFile to the first waveform drawn for a
// 60-minute 44.1 kHz stereo WAV, against `sox FILE -n stat` (one pass over the same samples) on
// the same file in the same run. Argument 1: minutes (default 60). Ends with `ratio waveform V`.

#include "components/media/cAudioEditor.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int minutes = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("long.wav"));
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    make.start(
        QStringLiteral("ffmpeg"),
        {"-v", "error", "-y", "-f", "lavfi", "-i",
         QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(minutes * 60),
         "-ac", "2", "-c:a", "pcm_s16le", wav});
    if (!make.waitForFinished(-1) || make.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not make the input\n");
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    QProcess sox;
    sox.setProcessChannelMode(QProcess::MergedChannels);
    sox.start(QStringLiteral("sox"), {wav, "-n", "stat"});
    if (!sox.waitForFinished(-1) || sox.exitCode() != 0) {
        std::fprintf(stderr, "sox failed\n");
        return 1;
    }
    const double soxSeconds = timer.nsecsElapsed() / 1e9;

    cAudioEditor editor;
    editor.resize(800, 200);
    editor.show();
    QEventLoop loop;
    bool drawn = false;
    QObject::connect(&editor, &cAudioEditor::WaveformReady, &loop, [&] {
        drawn = true;
        loop.quit();
    });
    QObject::connect(&editor, &cAudioEditor::Error, &loop, [&] { loop.quit(); });
    timer.restart();
    editor.LoadFile(wav);
    loop.exec();
    // Drawn means painted: the widget as it shows now, with a stroke in nearly every column.
    const QImage shown = editor.grab().toImage();
    const double ours = timer.nsecsElapsed() / 1e9;
    int stroked = 0;
    for (int x = 0; x < shown.width(); ++x)
        for (int y = 0; y < shown.height(); ++y)
            if (shown.pixelColor(x, y) == QColor(Qt::darkGreen)) {
                ++stroked;
                break;
            }
    if (!drawn || stroked < shown.width() * 9 / 10) {
        std::fprintf(stderr, "the waveform was not drawn\n");
        return 1;
    }
    std::printf("file: %d minutes, 44100 Hz stereo 16-bit\n", minutes);
    std::printf("ours (LoadFile to first waveform): %.3f s\n", ours);
    std::printf("sox stat: %.3f s\n", soxSeconds);
    std::printf("ratio waveform %.3f\n", ours / soxSeconds);
    return 0;
}
