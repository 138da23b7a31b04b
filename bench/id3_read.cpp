// Reading the tags of 1000 MP3 files (an ID3v2.3 tag of ten text frames and a 30 KB picture,
// and an ID3v1 tag), with our tag classes and with TagLib, in the same run.

#include "id3/cMP3ID3v1.h"
#include "id3/cMP3ID3v2.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr int kFiles = 1000;
constexpr int kRounds = 5;

// Writes the value most significant byte first, as ID3v2.3 frame sizes are stored: 0x00000102
// becomes 00 00 01 02.
QByteArray be32(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (24 - 8 * i));
    return b;
}

// A frame is its four-character id, the body's size, two zero flag bytes, then the body, so the
// header adds ten bytes to each body.
QByteArray frame(const char* id, const QByteArray& body)
{
    return QByteArray(id, 4) + be32(uint32_t(body.size())) + QByteArray(2, '\0') + body;
}

// The generator is shared across calls, so each file's picture and audio bytes depend on how many
// files were made before it.
QByteArray makeFile(int n, std::mt19937& rng)
{
    const char* ids[] = {"TIT2", "TPE1", "TALB", "TYER", "TRCK",
                         "TCON", "TCOM", "TENC", "TCOP", "TOPE"};
    QByteArray frames;
    for (const char* id : ids)
        frames += frame(id, QByteArray(1, '\0') + QByteArray(id) + " value of file " +
                                QByteArray::number(n));
    QByteArray picture(30 * 1024, '\0');
    for (char& c : picture)
        c = char(rng());
    frames += frame("APIC", QByteArray("\0image/jpeg\0\3\0", 14) + picture);
    // The tag's size counts the frames plus the 1024 bytes of zero padding added below, but not
    // the ten-byte header.
    const uint32_t size = uint32_t(frames.size() + 1024);
    QByteArray tag("ID3\x03\x00\x00", 6);
    // The size is stored seven bits per byte with the top bit clear: 40000 becomes 00 02 38 40.
    tag += char((size >> 21) & 0x7F);
    tag += char((size >> 14) & 0x7F);
    tag += char((size >> 7) & 0x7F);
    tag += char(size & 0x7F);
    tag += frames + QByteArray(1024, '\0');

    QByteArray audio;
    // Each pass adds a 417-byte chunk whose filler bytes are masked below 0x80; 158 chunks give
    // 65886 bytes.
    while (audio.size() < 64 * 1024) {
        audio += QByteArray("\xff\xfb\x90\x64", 4);
        for (int i = 0; i < 413; ++i)
            audio += char(rng() & 0x7F);
    }
    // The v1 tag is 128 bytes: "TAG", title, artist and album of 30 each, a four-byte year, 28
    // spaces, a zero, a track byte and a genre byte.
    QByteArray v1("TAG");
    v1 += QByteArray("Title ").append(QByteArray::number(n)).leftJustified(30, ' ');
    v1 += QByteArray("Artist").leftJustified(30, ' ') + QByteArray("Album").leftJustified(30, ' ');
    v1 += "2001" + QByteArray(28, ' ') + '\0' + char(n % 100) + char(17);
    return tag + audio + v1;
}

// Every read adds to this and it is printed, so no read's result goes unused.
qint64 sinkSize = 0;

double timeOurs(const QStringList& files)
{
    QElapsedTimer t;
    t.start();
    cMP3ID3v1 v1;
    cMP3ID3v2 v2;
    // One pair of tag objects is reused, each pointed at the next file in turn.
    for (const QString& f : files) {
        v1.setMP3File(f);
        v2.setMP3File(f);
        sinkSize += v1.Title().size() + v2.Title().size() + v2.Artist().size() + v2.Album().size() +
                    v2.FrameCount().value();
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double timeTagLib(const QStringList& files)
{
    QElapsedTimer t;
    t.start();
    for (const QString& f : files) {
        // Audio properties are not read, matching the label printed for this side.
        TagLib::MPEG::File file(QFile::encodeName(f).constData(), false);
        if (TagLib::ID3v1::Tag* v1 = file.ID3v1Tag())
            sinkSize += v1->title().size();
        if (TagLib::ID3v2::Tag* v2 = file.ID3v2Tag()) {
            sinkSize += v2->title().size() + v2->artist().size() + v2->album().size() +
                        v2->frameList().size();
        }
    }
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::mt19937 rng(42);
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        QString path = dir.filePath(QStringLiteral("f%1.mp3").arg(i, 4, 10, QLatin1Char('0')));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(makeFile(i, rng)) < 0)
            return 1;
        files << path;
    }
    // One untimed pass each so both read from the page cache; then the best of several rounds.
    timeOurs(files);
    timeTagLib(files);
    double ours = 1e18;
    double theirs = 1e18;
    for (int r = 0; r < kRounds; ++r) {
        ours = std::min(ours, timeOurs(files));
        theirs = std::min(theirs, timeTagLib(files));
    }
    std::printf("files: %d, each a v2.3 tag (10 text frames, 30 KB picture) and a v1 tag\n",
                kFiles);
    std::printf("ours (cMP3ID3v1 + cMP3ID3v2): %.1f ms\n", ours);
    std::printf("TagLib (MPEG::File, no audio properties): %.1f ms\n", theirs);
    std::printf("(checksum %lld)\n", static_cast<long long>(sinkSize));
    std::printf("ratio id3_read %.3f\n", ours / theirs);
    return 0;
}
