/*
 * Builds BIN/CUE disc images and reads files back as raw CD samples. makeDisc turns each DiscTrack
 * into sector bytes, either a stereo tone or Mode 1 data. It appends them to one .bin and writes a
 * cue sheet naming that .bin, with each track's INDEX 01 placed at its running sector offset in
 * msf form. The track bytes and start sectors it returns let tests compare decodedCdSamples output
 * with a track's exact bytes.
 */
#include "cd_support.h"

#include "audio_support.h"

#include <QFile>

#include <cmath>

namespace cdtest {

QByteArray decodedCdSamples(const QString& path)
{
    // Written next to the input and deleted after reading, so callers get only the bytes.
    const QString raw = path + ".raw";
    audiotest::run("ffmpeg", {"-v", "error", "-y", "-i", path, "-f", "s16le", "-acodec",
                              "pcm_s16le", "-ar", "44100", "-ac", "2", raw});
    const QByteArray bytes = audiotest::readFile(raw);
    QFile::remove(raw);
    return bytes;
}

QString msf(int sectors)
{
    // For example, 338 sectors gives "00:04:38" and 150 gives "00:02:00".
    return QStringLiteral("%1:%2:%3")
        .arg(sectors / 75 / 60, 2, 10, QLatin1Char('0'))
        .arg(sectors / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(sectors % 75, 2, 10, QLatin1Char('0'));
}

namespace {

QByteArray toneBytes(const DiscTrack& t)
{
    // 588 stereo frames of 4 bytes fill one 2352-byte sector.
    const int samples = t.sectors * 588;
    QByteArray bytes(samples * 4, '\0');
    auto put = [&](int at, double v) {
        const auto s = int16_t(std::lround(v));
        bytes[at] = char(s & 0xff); // little-endian, as on a disc
        bytes[at + 1] = char((s >> 8) & 0xff);
    };
    for (int i = 0; i < samples; ++i) {
        // Different frequencies and amplitudes on each channel make swapped or mixed channels show
        // up as a difference in the bytes.
        put(i * 4, 9000 * std::sin(2 * M_PI * t.leftHz * i / 44100.0));
        put(i * 4 + 2, -7000 * std::sin(2 * M_PI * t.rightHz * i / 44100.0));
    }
    return bytes;
}

QByteArray dataBytes(const DiscTrack& t)
{
    QByteArray bytes(t.sectors * 2352, '\0');
    for (int s = 0; s < t.sectors; ++s) {
        char* sector = bytes.data() + s * 2352;
        // The sync pattern of a Mode 1 sector, then a little data.
        sector[0] = 0;
        for (int i = 1; i < 11; ++i)
            sector[i] = char(0xff);
        sector[11] = 0;
        // The mode byte of the header. User data follows in bytes 16 to 2063, 2048 bytes per
        // sector.
        sector[15] = 1;
        for (int i = 16; i < 2064; ++i)
            sector[i] = char((s + i) & 0x7f);
    }
    return bytes;
}

} // namespace

Disc makeDisc(const QString& dir, const QString& name, const std::vector<DiscTrack>& tracks)
{
    Disc disc;
    disc.bin = dir + "/" + name + ".bin";
    disc.cue = dir + "/" + name + ".cue";
    QByteArray bin;
    QString cue = QStringLiteral("FILE \"%1.bin\" BINARY\r\n").arg(name);
    // The running sector offset, used both for the cue's INDEX 01 and for trackStart.
    int at = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const DiscTrack& t = tracks[i];
        const QByteArray bytes = t.audio ? toneBytes(t) : dataBytes(t);
        cue += QStringLiteral("  TRACK %1 %2\r\n    INDEX 01 %3\r\n")
                   .arg(i + 1, 2, 10, QLatin1Char('0'))
                   .arg(t.audio ? "AUDIO" : "MODE1/2352")
                   .arg(msf(at));
        disc.trackBytes.push_back(bytes);
        disc.trackStart.push_back(at);
        bin += bytes;
        at += t.sectors;
    }
    disc.totalSectors = at;
    QFile b(disc.bin);
    b.open(QIODevice::WriteOnly);
    b.write(bin);
    QFile c(disc.cue);
    c.open(QIODevice::WriteOnly);
    c.write(cue.toUtf8());
    return disc;
}

} // namespace cdtest
