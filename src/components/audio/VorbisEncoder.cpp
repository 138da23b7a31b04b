/*
 * Encodes planar float audio to an Ogg Vorbis file through libvorbisenc. The caller runs prepare,
 * then open, then write any number of times, then finish. prepare builds the State and fixes the
 * output rate and channel count in m_spec. open writes the header pages. write feeds samples
 * through encodeBlocks, which moves each finished packet into the Ogg stream and writes out full
 * pages. finish marks the end of the stream and writes the last, partial page. State owns every
 * libvorbis and libogg structure and frees only those whose ready flag is set.
 */
#include "components/audio/VorbisEncoder.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include <vorbis/vorbisenc.h>

// Each ready flag is set just after its structure is initialised, so a State abandoned at any step
// frees only what was built.
struct VorbisEncoder::State {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool infoReady = false;
    bool commentReady = false;
    bool dspReady = false;
    bool blockReady = false;
    bool streamReady = false;

    // Clears in the reverse of the order of initialisation: the stream, block and dsp state were
    // built on info and comment.
    ~State()
    {
        if (streamReady)
            ogg_stream_clear(&stream);
        if (blockReady)
            vorbis_block_clear(&block);
        if (dspReady)
            vorbis_dsp_clear(&dsp);
        if (commentReady)
            vorbis_comment_clear(&comment);
        if (infoReady)
            vorbis_info_clear(&info);
    }
};

namespace {

void addComment(vorbis_comment* vc, const char* key, const QString& value)
{
    // Empty tags add no comment at all.
    if (!value.isEmpty())
        vorbis_comment_add_tag(vc, key, value.toUtf8().constData());
}

} // namespace

VorbisEncoder::VorbisEncoder(const OggFormatSettings& settings) : m_settings(settings) {}

VorbisEncoder::~VorbisEncoder()
{
    // The encoder state is freed before the file is closed; the file is still open here only when
    // finish did not run or failed before closing it.
    m_state.reset();
    if (m_file)
        fclose(m_file);
}

bool VorbisEncoder::prepare(const SourceFormat& source, QString& error)
{
    // Builds a fresh State and fills m_spec; open dereferences m_state, so it must follow a
    // successful prepare.
    const int sourceRate = source.sampleRate;
    const int sourceChannels = source.channels;
    // Vorbis orders surround channels differently from the decoders; mono and stereo need no
    // mapping, so more channels are mixed down to two.
    const int channels = std::clamp(sourceChannels, 1, 2);
    if (m_settings.lBitrateMode != obNominal) {
        m_state = std::make_unique<State>();
        vorbis_info_init(&m_state->info);
        m_state->infoReady = true;
        // lQuality in 0..100 maps to the VBR quality 0.0..1.0; for example 50 gives 0.5.
        const float quality = std::clamp(m_settings.lQuality, 0, 100) / 100.0f;
        if (vorbis_encode_init_vbr(&m_state->info, channels, sourceRate, quality) != 0) {
            error = QStringLiteral("The Vorbis encoder does not support %1 Hz with %2 channel(s).")
                        .arg(sourceRate)
                        .arg(channels);
            return false;
        }
        m_spec.sampleRate = sourceRate;
        m_spec.channels = channels;
    } else {
        // libvorbis has a bitrate window per rate and channel count (no 32 kbit/s for 44.1 kHz
        // stereo, no 350 kbit/s for 8 kHz mono). The source's rate and channels come first;
        // when they cannot carry the bitrate, the highest common rate that can is used.
        const long bitrate = long(m_settings.lNominalBitrate) * 1000;
        // The source pair is tried first, then each listed rate at the clamped channel count, then
        // each rate in mono. Each try starts from a new State, so a failed setup leaves nothing
        // behind.
        std::vector<std::pair<int, int>> tries{{sourceRate, channels}};
        for (int ch : {channels, 1})
            for (int r : {48000, 44100, 32000, 22050, 16000, 11025, 8000})
                if (std::pair{r, ch} != tries.front())
                    tries.push_back({r, ch});
        bool ready = false;
        for (auto [r, ch] : tries) {
            m_state = std::make_unique<State>();
            vorbis_info_init(&m_state->info);
            m_state->infoReady = true;
            // Nominal bitrate without hard management, as a free-running encoder uses it.
            if (vorbis_encode_setup_managed(&m_state->info, ch, r, -1, bitrate, -1) == 0 &&
                vorbis_encode_ctl(&m_state->info, OV_ECTL_RATEMANAGE2_SET, nullptr) == 0 &&
                vorbis_encode_setup_init(&m_state->info) == 0) {
                m_spec.sampleRate = r;
                m_spec.channels = ch;
                ready = true;
                break;
            }
        }
        // No rate at either channel count accepted the bitrate.
        if (!ready) {
            error = QStringLiteral("The Vorbis encoder does not support %1 kbit/s.")
                        .arg(m_settings.lNominalBitrate);
            return false;
        }
        if (m_spec.sampleRate != sourceRate || m_spec.channels != channels)
            m_notices << QStringLiteral("Ogg Vorbis cannot carry %1 kbit/s at %2 Hz with %3 "
                                        "channel(s): encoded at %4 Hz with %5 channel(s).")
                             .arg(m_settings.lNominalBitrate)
                             .arg(sourceRate)
                             .arg(channels)
                             .arg(m_spec.sampleRate)
                             .arg(m_spec.channels);
    }
    // Planar float in blocks of up to 4096 samples is what write copies into the analysis buffer.
    m_spec.format = AV_SAMPLE_FMT_FLTP;
    m_spec.frameSize = 4096;
    return true;
}

// With all set, ogg_stream_flush also writes a partial page; otherwise ogg_stream_pageout writes
// only full pages. Returns true once no page is left.
bool VorbisEncoder::flushPages(bool all, QString& error)
{
    ogg_page page;
    for (;;) {
        const int got = all ? ogg_stream_flush(&m_state->stream, &page)
                            : ogg_stream_pageout(&m_state->stream, &page);
        if (!got)
            return true;
        if (fwrite(page.header, 1, size_t(page.header_len), m_file) != size_t(page.header_len) ||
            fwrite(page.body, 1, size_t(page.body_len), m_file) != size_t(page.body_len)) {
            error = outputWriteError();
            return false;
        }
    }
}

bool VorbisEncoder::open(const QString& path, const AudioTags& tags, QString& error)
{
    m_file = fopen(QFile::encodeName(path).constData(), "wb");
    if (!m_file) {
        error = outputWriteError();
        return false;
    }
    State& s = *m_state;
    vorbis_comment_init(&s.comment);
    s.commentReady = true;
    addComment(&s.comment, "TITLE", tags.sTitle);
    addComment(&s.comment, "ARTIST", tags.sArtist);
    addComment(&s.comment, "ALBUM", tags.sAlbum);
    addComment(&s.comment, "DATE", tags.sYear);
    addComment(&s.comment, "COMMENT", tags.sComment);
    addComment(&s.comment, "GENRE", tags.sGenre);
    addComment(&s.comment, "TRACKNUMBER", tags.sTrack);
    if (vorbis_analysis_init(&s.dsp, &s.info) != 0) {
        error = QStringLiteral("The Vorbis encoder cannot start.");
        return false;
    }
    s.dspReady = true;
    vorbis_block_init(&s.dsp, &s.block);
    s.blockReady = true;
    std::random_device rd;
    // The serial is masked to stay a non-negative int.
    ogg_stream_init(&s.stream, int(rd() & 0x7FFFFFFF));
    s.streamReady = true;

    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&s.dsp, &s.comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&s.stream, &id);
    ogg_stream_packetin(&s.stream, &comments);
    ogg_stream_packetin(&s.stream, &codebooks);
    // The headers end on a page of their own, so audio starts on a fresh page.
    return flushPages(true, error);
}

bool VorbisEncoder::encodeBlocks(QString& error)
{
    State& s = *m_state;
    // Takes each block the analysis has ready and turns it into packets; every packet goes into
    // the stream before its full pages are written.
    while (vorbis_analysis_blockout(&s.dsp, &s.block) == 1) {
        vorbis_analysis(&s.block, nullptr);
        vorbis_bitrate_addblock(&s.block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&s.dsp, &packet)) {
            ogg_stream_packetin(&s.stream, &packet);
            if (!flushPages(false, error))
                return false;
        }
    }
    return true;
}

bool VorbisEncoder::write(const uint8_t* const* data, int samples, QString& error)
{
    // An empty write returns early, since vorbis_analysis_wrote with 0 would mark the end of the
    // stream.
    if (samples <= 0)
        return true;
    float** buffer = vorbis_analysis_buffer(&m_state->dsp, samples);
    // data holds one float plane per output channel, m_spec.channels in all.
    for (int c = 0; c < m_spec.channels; ++c)
        memcpy(buffer[c], data[c], size_t(samples) * sizeof(float));
    vorbis_analysis_wrote(&m_state->dsp, samples);
    return encodeBlocks(error);
}

bool VorbisEncoder::finish(QString& error)
{
    // Zero samples tell libvorbis the stream has ended, so the last blocks can come out.
    vorbis_analysis_wrote(&m_state->dsp, 0);
    if (!encodeBlocks(error) || !flushPages(true, error))
        return false;
    // Both the flush and the close run even if the flush fails. m_file is cleared so the
    // destructor does not close it again.
    const bool ok = fflush(m_file) == 0;
    const bool closed = fclose(m_file) == 0;
    m_file = nullptr;
    if (!ok || !closed) {
        error = outputWriteError();
        return false;
    }
    return true;
}
