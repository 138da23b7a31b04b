#include "components/audio/AudioProbe.h"

#include "components/audio/Mp3Length.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

struct Input {
    AVFormatContext* fmt = nullptr;
    ~Input() { avformat_close_input(&fmt); }
};

bool isVox(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("vox"), Qt::CaseInsensitive) == 0;
}

bool isMpegAudioSync(const QByteArray& b)
{
    // Frame sync, a known MPEG version and a layer (ADTS, whose layer bits are 0, is no MPEG
    // audio file).
    return b.size() >= 2 && uint8_t(b[0]) == 0xFF && (uint8_t(b[1]) & 0xE0) == 0xE0 &&
           (uint8_t(b[1]) & 0x18) != 0x08 && (uint8_t(b[1]) & 0x06) != 0;
}

// The demuxer that the file's first bytes name beyond doubt, or none. Letting FFmpeg probe means
// running every demuxer it has over the start of the file, which costs several times more than
// reading the headers themselves; files these magic numbers do not settle are still probed.
const AVInputFormat* formatByMagic(QFile& file)
{
    const QByteArray head = file.read(16);
    const auto at = [&](int offset, const char* magic, int size) {
        return head.size() >= offset + size && memcmp(head.constData() + offset, magic, size) == 0;
    };
    const char* name = nullptr;
    if (at(0, "RIFF", 4) && at(8, "WAVE", 4))
        name = "wav";
    else if (at(0, "OggS", 4))
        name = "ogg";
    else if (at(0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16))
        name = "asf";
    else if (isMpegAudioSync(head))
        name = "mp3";
    else if (at(0, "ID3", 3) && head.size() >= 10) {
        // An ID3v2 tag can stand before any kind of audio: look behind it.
        const qint64 size = (qint64(head[6] & 0x7F) << 21) | (qint64(head[7] & 0x7F) << 14) |
                            (qint64(head[8] & 0x7F) << 7) | qint64(head[9] & 0x7F);
        const qint64 footer = (head[5] & 0x10) ? 10 : 0;
        if (file.seek(10 + size + footer) && isMpegAudioSync(file.read(2)))
            name = "mp3";
    }
    return name ? av_find_input_format(name) : nullptr;
}

bool openContainer(const QString& path, Input& in)
{
    const QFileInfo fi(path);
    if (!fi.isFile() || !fi.isReadable())
        return false;
    const QByteArray name = QFile::encodeName(path);
    QFile file(path);
    const AVInputFormat* known = file.open(QIODevice::ReadOnly) ? formatByMagic(file) : nullptr;
    file.close();
    if (known && avformat_open_input(&in.fmt, name.constData(), known, nullptr) >= 0)
        return true;
    return avformat_open_input(&in.fmt, name.constData(), nullptr, nullptr) >= 0;
}

// The audio stream after the container's headers. Stream parameters that the headers leave
// open are filled by a short probe, never by decoding the whole file.
bool findAudioStream(Input& in, int& stream)
{
    stream = av_find_best_stream(in.fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    bool complete = stream >= 0;
    if (complete) {
        const AVCodecParameters* p = in.fmt->streams[stream]->codecpar;
        complete = p->sample_rate > 0 && p->ch_layout.nb_channels > 0;
    }
    if (!complete) {
        if (avformat_find_stream_info(in.fmt, nullptr) < 0)
            return false;
        stream = av_find_best_stream(in.fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    }
    if (stream < 0)
        return false;
    const AVCodecParameters* p = in.fmt->streams[stream]->codecpar;
    return p->sample_rate > 0 && p->ch_layout.nb_channels > 0;
}

int32_t bitsOf(const AVCodecParameters* p)
{
    if (p->bits_per_raw_sample > 0)
        return p->bits_per_raw_sample;
    switch (p->codec_id) {
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_S8: return 8;
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S16BE: return 16;
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_S24BE: return 24;
    case AV_CODEC_ID_PCM_S32LE:
    case AV_CODEC_ID_PCM_S32BE:
    case AV_CODEC_ID_PCM_F32LE:
    case AV_CODEC_ID_PCM_F32BE: return 32;
    case AV_CODEC_ID_PCM_F64LE:
    case AV_CODEC_ID_PCM_F64BE: return 64;
    default: break;
    }
    // Compressed sources decode to 16-bit sound as far as the lists are concerned.
    return 16;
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
    Input in;
    if (!openContainer(path, in))
        return false;
    // The tags sit in the headers just read: a second open of the file would only repeat it.
    if (tags)
        tagsOf(in.fmt, *tags);
    // MPEG audio headers hold no stream parameters before the first frame; the frame walk reads
    // them from the frame headers, and its length beats the demuxer's estimate.
    Mp3Length mp3;
    if (strcmp(in.fmt->iformat->name, "mp3") == 0 && measureMp3(path, mp3)
        && mp3.sampleRate > 0) {
        info.sampleRate = mp3.sampleRate;
        info.channels = int16_t(mp3.channels);
        info.bitsPerSample = 16;
        info.lengthMs = (mp3.samples * 1000 + mp3.sampleRate / 2) / mp3.sampleRate;
        return true;
    }
    int stream = -1;
    if (!findAudioStream(in, stream))
        return false;
    const AVStream* st = in.fmt->streams[stream];
    const AVCodecParameters* p = st->codecpar;
    info.sampleRate = p->sample_rate;
    info.channels = int16_t(p->ch_layout.nb_channels);
    info.bitsPerSample = bitsOf(p);
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        info.lengthMs = av_rescale_q(st->duration, st->time_base, {1, 1000});
    else if (in.fmt->duration != AV_NOPTS_VALUE && in.fmt->duration > 0)
        info.lengthMs = av_rescale(in.fmt->duration, 1000, AV_TIME_BASE);
    return true;
}

bool readAudioTags(const QString& path, AudioTags& tags)
{
    tags = AudioTags();
    if (isVox(path))
        return QFileInfo(path).isFile();
    // Tags sit in the headers: no stream parameters are needed, so nothing is decoded.
    Input in;
    return openContainer(path, in) && tagsOf(in.fmt, tags);
}
