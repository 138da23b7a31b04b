#include "components/audio/AudioProbe.h"

#include "components/audio/DiscTrackSource.h"
#include "components/audio/Mp3Length.h"
#include "components/audio/OggLength.h"
#include "components/audio/SourceInput.h"

#include <QFileInfo>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

bool isVox(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("vox"), Qt::CaseInsensitive) == 0;
}

bool openContainer(const QString& path, SourceInput& in)
{
    const QFileInfo fi(path);
    if (!discTrackOf(path) && (!fi.isFile() || !fi.isReadable()))
        return false;
    QString error;
    return in.open(path, error);
}

// The audio stream after the container's headers. Stream parameters that the headers leave
// open are filled by a short probe, never by decoding the whole file.
bool findAudioStream(AVFormatContext* fmt, int& stream)
{
    stream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    bool complete = stream >= 0;
    if (complete) {
        const AVCodecParameters* p = fmt->streams[stream]->codecpar;
        complete = p->sample_rate > 0 && p->ch_layout.nb_channels > 0;
    }
    if (!complete) {
        if (avformat_find_stream_info(fmt, nullptr) < 0)
            return false;
        stream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    }
    if (stream < 0)
        return false;
    // FFmpeg's decoders refuse more channels than this: such a header is damage.
    constexpr int kMostChannels = 512;
    const AVCodecParameters* p = fmt->streams[stream]->codecpar;
    return p->sample_rate > 0 && p->ch_layout.nb_channels > 0 &&
           p->ch_layout.nb_channels <= kMostChannels;
}

int32_t bitsOf(const AVCodecParameters* p)
{
    if (p->bits_per_raw_sample > 0)
        return p->bits_per_raw_sample;
    switch (p->codec_id) {
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_S8:
        return 8;
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S16BE:
        return 16;
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_S24BE:
        return 24;
    case AV_CODEC_ID_PCM_S32LE:
    case AV_CODEC_ID_PCM_S32BE:
    case AV_CODEC_ID_PCM_F32LE:
    case AV_CODEC_ID_PCM_F32BE:
        return 32;
    case AV_CODEC_ID_PCM_F64LE:
    case AV_CODEC_ID_PCM_F64BE:
        return 64;
    default:
        break;
    }
    // Compressed sources decode to 16-bit sound as far as the lists are concerned.
    return 16;
}

// Containers whose audio fills the rest of the file at a constant rate: their headers' length
// can be checked against the bytes the file holds.
bool isConstantRateContainer(const char* name)
{
    for (const char* n : {"wav", "w64", "aiff", "au", "asf"})
        if (strcmp(name, n) == 0)
            return true;
    return false;
}

// The length the audio bytes present give (from `dataStart` to the end), or -1 when the stream's
// rate in bytes is unknown. `exact` tells whether it counts samples rather than estimates.
int64_t presentLengthMs(AVCodecParameters* p, int64_t dataStart, int64_t fileSize, bool& exact)
{
    exact = false;
    const int64_t bytes = fileSize - dataStart;
    if (bytes < 0 || p->sample_rate <= 0)
        return -1;
    const int bits = av_get_exact_bits_per_sample(p->codec_id);
    const int channels = p->ch_layout.nb_channels;
    if (bits > 0 && channels > 0) {
        const int64_t frameBytes = int64_t(bits) * channels / 8;
        exact = frameBytes > 0;
        return exact ? bytes / frameBytes * 1000 / p->sample_rate : -1;
    }
    // Codecs of fixed blocks (ADPCM) give the samples of a block: the blocks present, and what a
    // decoder makes of a last block cut short. Their headers' byte rates are often rounded.
    const int perBlock = p->block_align > 0 ? av_get_audio_frame_duration2(p, p->block_align) : 0;
    if (perBlock > 0 && p->codec_id != AV_CODEC_ID_WMAV1 && p->codec_id != AV_CODEC_ID_WMAV2) {
        int64_t samples = bytes / p->block_align * perBlock;
        // The decoder takes a cut block as a block of its own size.
        if (const int rest = int(bytes % p->block_align)) {
            const int blockAlign = p->block_align;
            p->block_align = rest;
            samples += std::max(0, av_get_audio_frame_duration2(p, rest));
            p->block_align = blockAlign;
        }
        exact = true;
        return samples * 1000 / p->sample_rate;
    }
    return p->bit_rate > 0 ? bytes * 8000 / p->bit_rate : -1;
}

// A header length that needs more bytes than the file holds, or none at all, gives way to the
// length of the bytes present (what a decoder gets out of the file).
int64_t checkedLength(int64_t headerMs, int64_t presentMs, bool exact)
{
    if (presentMs < 0)
        return headerMs;
    // Compressed streams carry packet overhead: leave them some room before doubting the header.
    const int64_t slack = exact ? 1 : std::max<int64_t>(50, presentMs / 50);
    return headerMs <= 0 || headerMs > presentMs + slack ? presentMs : headerMs;
}

bool isMpegAudio(AVCodecID id)
{
    return id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3;
}

int64_t samplesToMs(const Mp3Length& m)
{
    return (m.samples * 1000 + m.sampleRate / 2) / m.sampleRate;
}

// The size a WAVE file's data chunk declares, its bytes starting at `dataStart`; -1 when there
// is none (another container, or a size a writer left open). The device is left where it was.
int64_t riffDataSize(QIODevice& file, int64_t dataStart)
{
    const qint64 resume = file.pos();
    int64_t size = -1;
    if (dataStart >= 8 && file.seek(dataStart - 8)) {
        const QByteArray h = file.read(8);
        const quint32 declared = h.size() == 8 ? qFromLittleEndian<quint32>(h.constData() + 4) : 0;
        if (h.startsWith("data") && declared != 0 && declared != 0xFFFFFFFF)
            size = declared;
    }
    file.seek(resume);
    return size;
}

// Where an ASF file's data object ends, as its headers say: the header object's size, then the
// data object's. -1 when they do not say (a broadcast stream, no ASF header). The device is left
// where it was.
int64_t asfDataEnd(QIODevice& file)
{
    // The two objects' IDs share all but their first byte.
    static const QByteArray guidTail("\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C",
                                     15);
    const qint64 resume = file.pos();
    auto objectAt = [&](qint64 at, char first) -> int64_t {
        if (!file.seek(at))
            return -1;
        const QByteArray h = file.read(24);
        if (h.size() != 24 || h[0] != first || h.mid(1, 15) != guidTail)
            return -1;
        const uint64_t size = qFromLittleEndian<quint64>(h.constData() + 16);
        return size >= 24 && size < (uint64_t(1) << 62) ? int64_t(size) : -1;
    };
    int64_t end = -1;
    const int64_t header = objectAt(0, '\x30');
    if (header > 0) {
        // A data object of its bare header (50 bytes) or less gives no size.
        const int64_t data = objectAt(header, '\x36');
        if (data > 50)
            end = header + data;
    }
    file.seek(resume);
    return end;
}

// The samples of one WMA frame (what a WMA decoder loses at the start of a stream: the overlap
// of its first transform). 0 for other codecs.
int64_t wmaFrameSamples(const AVCodecParameters* p)
{
    const bool v1 = p->codec_id == AV_CODEC_ID_WMAV1;
    if (!v1 && p->codec_id != AV_CODEC_ID_WMAV2)
        return 0;
    const int rate = p->sample_rate;
    const int frameBits = rate <= 16000 ? 9 : rate <= 22050 || (v1 && rate <= 32000) ? 10 : 11;
    return int64_t(1) << frameBits;
}

// Whether a WMA stream's packets are superframes whose frames may run on into the next packet
// (the "bit reservoir" flag of the codec's extra header data).
bool wmaCarriesFramesOver(const AVCodecParameters* p)
{
    const int at = p->codec_id == AV_CODEC_ID_WMAV1 ? 2 : 4;
    return p->extradata && p->extradata_size >= at + 2 &&
           (qFromLittleEndian<quint16>(p->extradata + at) & 0x2) != 0;
}

// Counts the frames a WMA decoder makes of the packets it is given. Without superframes a packet
// is one frame. A superframe's header counts its frames, the first of which may have begun in the
// packet before and the last of which may go on into the next: a stream cut short loses that last
// one, and the first packet decodes one frame less than its header counts.
class WmaFrameCount {
public:
    explicit WmaFrameCount(const AVCodecParameters* p) : m_superframes(wmaCarriesFramesOver(p)) {}
    void add(const AVPacket* pkt)
    {
        if (!m_superframes) {
            ++m_frames;
            return;
        }
        const int frames = (pkt->data[0] & 0x0F) - (m_carried ? 0 : 1);
        // A first header that counts no frame at all is refused, and changes nothing.
        if (frames < 0)
            return;
        m_frames += frames;
        m_carried = true;
    }
    int64_t frames() const { return m_frames; }

private:
    bool m_superframes;
    bool m_carried = false;
    int64_t m_frames = 0;
};

// The length a decoder makes of the whole packets of an ASF stream, by reading packet headers and
// times (nothing is decoded). WMA: the frames the packets hold, less the one the decoder loses;
// other codecs: from the first packet's start to the last whole packet's end. A packet the file's
// end cut short is refused by the decoders, so it counts for nothing. -1 when no packet has a
// time.
int64_t walkedAsfLengthMs(AVFormatContext* fmt, int stream)
{
    const AVStream* st = fmt->streams[stream];
    const AVCodecParameters* p = st->codecpar;
    const int blockAlign = p->block_align;
    const int64_t frameSamples = wmaFrameSamples(p);
    WmaFrameCount wma(p);
    AVPacket* pkt = av_packet_alloc();
    int64_t first = AV_NOPTS_VALUE;
    int64_t lastStart = AV_NOPTS_VALUE;
    int64_t step = 0;
    int64_t end = AV_NOPTS_VALUE;
    while (pkt && av_read_frame(fmt, pkt) >= 0) {
        const int64_t at = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (pkt->stream_index == stream && pkt->size >= std::max(blockAlign, 1) &&
            at != AV_NOPTS_VALUE) {
            wma.add(pkt);
            if (lastStart != AV_NOPTS_VALUE && at > lastStart)
                step = at - lastStart;
            lastStart = at;
            // Packets without a duration last until the next one starts.
            const int64_t duration = pkt->duration > 0 ? pkt->duration : step;
            if (first == AV_NOPTS_VALUE)
                first = at;
            if (end == AV_NOPTS_VALUE || at + duration > end)
                end = at + duration;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    if (first == AV_NOPTS_VALUE)
        return -1;
    if (frameSamples > 0)
        return std::max<int64_t>(0, wma.frames() - 1) * frameSamples * 1000 / p->sample_rate;
    return av_rescale_q(end - first, st->time_base, {1, 1000});
}

QString tag(AVDictionary* dict, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const AVDictionaryEntry* e = av_dict_get(dict, key, nullptr, 0);
        if (e && e->value && *e->value)
            return QString::fromUtf8(e->value);
    }
    return QString();
}

// The tags of an opened container; false when it holds no audio stream.
bool tagsOf(AVFormatContext* fmt, AudioTags& tags)
{
    // (av_find_best_stream passes over streams whose parameters are still unknown.)
    int stream = -1;
    for (unsigned i = 0; i < fmt->nb_streams && stream < 0; ++i)
        if (fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            stream = int(i);
    if (stream < 0)
        return false;
    // Containers keep tags on the file (ID3, ASF, RIFF) or on the stream (Ogg).
    AVDictionary* dicts[2] = {fmt->metadata, fmt->streams[stream]->metadata};
    auto pick = [&](std::initializer_list<const char*> keys) {
        for (AVDictionary* d : dicts) {
            const QString v = tag(d, keys);
            if (!v.isEmpty())
                return v;
        }
        return QString();
    };
    tags.sTitle = pick({"title"});
    tags.sArtist = pick({"artist", "author"});
    tags.sAlbum = pick({"album"});
    // FFmpeg's ASF demuxer keeps the year under its ASF name (our own WMA output writes it so).
    tags.sYear = pick({"date", "year", "TYER", "TDRC", "WM/Year"});
    tags.sComment = pick({"comment", "description"});
    tags.sGenre = pick({"genre"});
    tags.sTrack = pick({"track", "tracknumber"});
    return true;
}

// The tags of an opened file, as tagsOf reads them; for an MP3 file the installed ID3 reader's
// values take their places, so that the lists show what the tag editor shows. A field it leaves
// empty keeps FFmpeg's value (an APE tag's, which the ID3 classes do not read).
bool fileTagsOf(const QString& path, AVFormatContext* fmt, AudioTags& tags)
{
    if (!tagsOf(fmt, tags))
        return false;
    if (strcmp(fmt->iformat->name, "mp3") != 0)
        return true;
    const Mp3TagReader reader = mp3TagReader();
    AudioTags id3;
    if (!reader || !reader(path, id3))
        return true;
    for (QString AudioTags::*field :
         {&AudioTags::sTitle, &AudioTags::sArtist, &AudioTags::sAlbum, &AudioTags::sYear,
          &AudioTags::sComment, &AudioTags::sGenre, &AudioTags::sTrack})
        if (!(id3.*field).isEmpty())
            tags.*field = id3.*field;
    return true;
}

} // namespace

bool probeAudioFile(const QString& path, AudioFileInfo& info, AudioTags* tags)
{
    info = AudioFileInfo();
    if (tags)
        *tags = AudioTags();
    if (isVox(path)) {
        const QFileInfo fi(path);
        if (!fi.isFile() || !fi.isReadable() || fi.size() <= 0)
            return false;
        // Raw OKI ADPCM: 8 kHz mono, two samples per byte.
        info.sampleRate = 8000;
        info.channels = 1;
        info.bitsPerSample = 16;
        info.lengthMs = fi.size() * 2 * 1000 / 8000;
        return true;
    }
    SourceInput in;
    if (!openContainer(path, in))
        return false;
    AVFormatContext* fmt = in.context();
    // The headers are read: what follows is audio (before anything else reads ahead).
    const int64_t dataStart = fmt->pb ? avio_tell(fmt->pb) : -1;
    // The tags sit in the headers just read: a second open of the file would only repeat it.
    if (tags)
        fileTagsOf(path, fmt, *tags);
    // The walks below read the file FFmpeg already has open rather than open it again: every
    // list load measures every file.
    QIODevice& file = *in.device();
    const bool seekable = !file.isSequential();
    // MPEG audio headers hold no stream parameters before the first frame; the frame walk reads
    // them from the frame headers, and its length beats the demuxer's estimate.
    if (seekable && strcmp(fmt->iformat->name, "mp3") == 0) {
        const qint64 resume = file.pos();
        Mp3Length mp3;
        if (measureMp3(file, mp3) && mp3.sampleRate > 0) {
            info.sampleRate = mp3.sampleRate;
            info.channels = int16_t(mp3.channels);
            info.bitsPerSample = 16;
            info.lengthMs = samplesToMs(mp3);
            return true;
        }
        // FFmpeg reads on from where it left the file.
        if (!file.seek(resume))
            return false;
    }
    int stream = -1;
    if (!findAudioStream(fmt, stream))
        return false;
    const AVStream* st = fmt->streams[stream];
    const AVCodecParameters* p = st->codecpar;
    info.sampleRate = p->sample_rate;
    info.channels = int16_t(p->ch_layout.nb_channels);
    info.bitsPerSample = bitsOf(p);
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        info.lengthMs = av_rescale_q(st->duration, st->time_base, {1, 1000});
    else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        info.lengthMs = av_rescale(fmt->duration, 1000, AV_TIME_BASE);
    const bool asf = strcmp(fmt->iformat->name, "asf") == 0;
    const bool pcm = av_get_exact_bits_per_sample(p->codec_id) > 0;
    if (asf && !pcm && seekable) {
        // ASF headers say where the packets end: a whole file's length is its header's; a cut
        // one's is that of the packets left.
        const int64_t dataEnd = asfDataEnd(file);
        if (dataEnd > 0 && in.size() >= dataEnd) {
            // The header counts the frame the decoder loses.
            const int64_t lost = wmaFrameSamples(p);
            if (info.lengthMs > 0)
                info.lengthMs = std::max<int64_t>(0, info.lengthMs - lost * 1000 / p->sample_rate);
        } else if (const int64_t walked = walkedAsfLengthMs(fmt, stream); walked > 0) {
            info.lengthMs = walked;
        } else {
            bool exact = false;
            const int64_t present = presentLengthMs(st->codecpar, dataStart, in.size(), exact);
            info.lengthMs = checkedLength(info.lengthMs, present, exact);
        }
    } else if (isConstantRateContainer(fmt->iformat->name) && dataStart >= 0) {
        const int64_t declared = seekable ? riffDataSize(file, dataStart) : -1;
        const int64_t present = in.size() - dataStart;
        Mp3Length mpeg;
        if (seekable && isMpegAudio(p->codec_id) &&
            measureMpegFrames(file, dataStart, declared > 0 ? dataStart + declared : in.size(),
                              mpeg) &&
            mpeg.sampleRate > 0) {
            // MPEG audio in a WAVE file (as broadcast tools write): its frames, as in an MP3.
            info.lengthMs = samplesToMs(mpeg);
        } else {
            bool exact = false;
            int64_t presentMs = presentLengthMs(st->codecpar, dataStart, in.size(), exact);
            // Codecs whose rate in bytes the header does not give exactly: the header's length
            // counts the bytes it declares; a file cut short holds its share of them.
            if (!exact && declared > 0 && info.lengthMs > 0 && present >= 0) {
                presentMs = present >= declared ? info.lengthMs
                                                : av_rescale(info.lengthMs, present, declared);
                exact = true;
            }
            info.lengthMs = checkedLength(info.lengthMs, presentMs, exact);
        }
    }
    int64_t chainedMs = 0;
    if (seekable && strcmp(fmt->iformat->name, "ogg") == 0 && measureChainedOgg(file, chainedMs))
        info.lengthMs = chainedMs;
    return true;
}

bool readAudioTags(const QString& path, AudioTags& tags)
{
    tags = AudioTags();
    if (isVox(path))
        return QFileInfo(path).isFile();
    // Tags sit in the headers: no stream parameters are needed, so nothing is decoded.
    SourceInput in;
    return openContainer(path, in) && fileTagsOf(path, in.context(), tags);
}
