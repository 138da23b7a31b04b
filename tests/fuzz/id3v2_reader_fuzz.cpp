// Fuzz target over the ID3v2 reader: any bytes must parse without a crash, a hang or an
// out-of-bounds read, and the tag written from what was read must read back to the same tag.

#include "id3/Id3v2Parser.h"
#include "id3/Id3v2Text.h"
#include "id3/TagFile.h"
#include "id3/cMP3ID3v2.h"

#include <cstddef>
#include <cstdint>

namespace {
volatile qsizetype g_sink;

void touch(const QString& s)
{
    g_sink = g_sink + s.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Damaged compressed frames make Qt warn; thousands of warnings would only slow the run.
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    id3::MemorySource src(data, size);

    // The decoders over every frame body the parser yields.
    id3::Id3v2Header header;
    if (id3::FindID3v2Header(src, header) > 0) {
        for (const id3::Id3v2Frame& f : id3::ParseID3v2Frames(src, header)) {
            touch(id3::textFrameValue(f.body));
            touch(id3::langTextValue(f.body, true).text);
            touch(id3::userUrlValue(f.body));
            touch(id3::playCounterValue(f.body));
            g_sink = g_sink + id3::toV23Body(f.id, f.body).size();
        }
    }

    cMP3ID3v2 tag;
    tag.readFromSource(src);
    touch(tag.Title() + tag.Artist() + tag.Album() + tag.Year() + tag.Comment() + tag.Lyrics() +
          tag.LinkTo() + tag.OtherGenreName() + tag.PlayCounter() + tag.Track());
    // The read made the lists, so the count and every index in it are there.
    const int32_t frames = tag.FrameCount().value();
    for (int32_t i = 1; i <= frames; ++i) {
        const QString id = tag.Frame(i).value();
        for (int32_t k = 1; k <= tag.TagsInFrame(id); ++k)
            touch(tag.FrameText(id, k));
    }

    const Result<QByteArray> built = tag.buildImage();
    if (!built)
        return 0;
    QByteArray image = built.value();
    const uint32_t n = uint32_t(image.size() - 10);
    image[6] = char((n >> 21) & 0x7F);
    image[7] = char((n >> 14) & 0x7F);
    image[8] = char((n >> 7) & 0x7F);
    image[9] = char(n & 0x7F);
    id3::MemorySource again(reinterpret_cast<const uint8_t*>(image.constData()),
                            size_t(image.size()));
    // A v2.3 tag has only Latin-1 (0) and UTF-16 (1): every frame whose encoding byte can be
    // seen (not packed or encrypted) holds one of them.
    id3::Id3v2Header written;
    if (!id3::readId3v2Header(again, 0, written))
        __builtin_trap();
    for (const id3::Id3v2Frame& f : id3::ParseID3v2Frames(again, written)) {
        // A grouped frame carries its group byte before the encoding byte.
        const qsizetype at = (f.flags & 0x0020) ? 1 : 0;
        if (!(f.flags & 0x00C0) && f.body.size() > at && id3::hasEncodingByte(f.id) &&
            uchar(f.body[at]) > 1)
            __builtin_trap();
    }
    cMP3ID3v2 second;
    second.readFromSource(again);
    const Result<QByteArray> rebuilt = second.buildImage();
    if (!rebuilt)
        __builtin_trap();
    QByteArray image2 = rebuilt.value();
    image2.replace(6, 4, image.mid(6, 4));
    if (image2 != image)
        __builtin_trap(); // what we write does not read back as itself
    return 0;
}
