/*
 * Encodes planar float PCM into an MP3 file with libmp3lame's own API. prepare chooses the rate
 * and channels, configures and initialises LAME, records any bit rate LAME altered, and sets
 * m_spec and the output buffer. open creates the file, and write encodes each block. finish
 * flushes, writes the LAME tag frame over the reserved first frame, closes the file, then passes
 * the tags and pictures to the installed ID3 writer. The calls need that order: write and finish
 * use the m_lame and m_file that prepare and open set.
 */
#include "components/audio/LameEncoder.h"

#include <QFile>

#include <algorithm>
#include <mutex>
#include <utility>

#include <lame/lame.h>

namespace {

// Also given as m_spec.frameSize, and the output buffer is sized from it.
constexpr int kChunk = 8192; // samples per call to the encoder

int bitrateAt(int32_t index)
{
    // A stored index out of range reads the nearest end of the list, 0 or 18; 18 is also the top
    // used by Mp3HighestKbps.
    return kMp3BitrateList[std::clamp<int32_t>(index, 0, 18)];
}

// The VBR limits of the record, lowest first (the lists enforce no order).
std::pair<int, int> vbrLimits(const Mp3FormatSettings& s)
{
    // std::minmax keeps lo ≤ hi even when the record stores the limits swapped.
    return std::minmax(bitrateAt(s.lVbrMinBitrateIndex), bitrateAt(s.lVbrMaxBitrateIndex));
}

// The constant or average bit rate asked for, 128 kbit/s when the record gives none.
int askedBitrate(const Mp3FormatSettings& s)
{
    const int32_t kbps = s.lVbrMode == vmAbr ? s.lAbrBitrate : s.lBitrate;
    return kbps > 0 ? kbps : 128;
}

bool isMp3Rate(int rate)
{
    for (int r : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000})
        if (r == rate)
            return true;
    return false;
}

} // namespace

int Mp3ConstantKbps(const Mp3FormatSettings& s)
{
    return s.lVbrMode == vmVbr || s.lVbrMode == vmAbr ? 0 : askedBitrate(s);
}

int Mp3HighestKbps(const Mp3FormatSettings& s)
{
    // An average rate is held over the file, not over each frame: any frame may take the top of
    // the list.
    if (s.lVbrMode == vmVbr)
        return vbrLimits(s).second;
    if (s.lVbrMode == vmAbr)
        return kMp3BitrateList[18];
    return askedBitrate(s);
}

LameEncoder::LameEncoder(const Mp3FormatSettings& settings) : m_settings(settings) {}

LameEncoder::~LameEncoder()
{
    if (m_file)
        fclose(m_file);
    if (m_lame)
        lame_close(m_lame);
}

bool LameEncoder::prepare(const SourceFormat& source, QString& error)
{
    const int sourceRate = source.sampleRate;
    const int sourceChannels = source.channels;
    const Mp3FormatSettings& s = m_settings;
    int rate = s.lSampleRate;
    if (rate <= 0)
        rate = isMp3Rate(sourceRate) ? sourceRate : 44100;
    if (!isMp3Rate(rate)) {
        error = QStringLiteral("MP3 does not support a sample rate of %1 Hz.").arg(rate);
        return false;
    }
    // LAME turns a one-channel input into a mono stream whatever the mode, so every two-channel
    // mode is fed two channels; NOT_SET leaves the choice to the source.
    int channels = 2;
    // NOT_SET with a one-channel source gives 1; with six source channels it gives 2.
    if (s.lChannelMode == MONO_MODE || (s.lChannelMode == NOT_SET_MODE && sourceChannels == 1))
        channels = 1;

    m_lame = lame_init();
    if (!m_lame) {
        error = QStringLiteral("The MP3 encoder cannot start.");
        return false;
    }
    lame_global_flags* g = m_lame;
    lame_set_num_channels(g, channels);
    // Input and output rates are the same, because samples reach write already at
    // m_spec.sampleRate.
    lame_set_in_samplerate(g, rate);
    lame_set_out_samplerate(g, rate);
    switch (s.lChannelMode) {
    case STEREO_MODE:
        lame_set_mode(g, STEREO);
        break;
    case JOINT_STEREO_MODE:
        lame_set_mode(g, JOINT_STEREO);
        break;
    case DUAL_CHANNEL_MODE:
        lame_set_mode(g, DUAL_CHANNEL);
        break;
    case MONO_MODE:
        lame_set_mode(g, MONO);
        break;
    case FORCE_JOINT_STEREO_MODE:
        lame_set_mode(g, JOINT_STEREO);
        lame_set_force_ms(g, 1);
        break;
    default:
        break; // NOT_SET: LAME chooses
    }
    // The record's quality values are clamped to LAME's 0..9 range.
    lame_set_quality(g, std::clamp<int32_t>(s.lEncodeQuality, 0, 9));
    lame_set_copyright(g, s.bCopyright != 0);
    lame_set_original(g, s.bOriginal != 0);
    lame_set_error_protection(g, s.bErrorProtection != 0);
    lame_set_strict_ISO(g, s.bStrictIso != 0);
    lame_set_bWriteVbrTag(g, s.bWriteVbrTag != 0);
    // LAME writes no ID3 tag itself; tags are added by the writer in finish, after the file is
    // closed.
    lame_set_write_id3tag_automatic(g, 0);
    if (s.lVbrMode == vmVbr) {
        lame_set_VBR(g, vbr_mtrh);
        lame_set_VBR_q(g, std::clamp<int32_t>(s.lVbrQuality, 0, 9));
        const auto [lo, hi] = vbrLimits(s);
        lame_set_VBR_min_bitrate_kbps(g, lo);
        lame_set_VBR_max_bitrate_kbps(g, hi);
        lame_set_VBR_hard_min(g, s.bVbrForceMinBitrate != 0);
    } else if (s.lVbrMode == vmAbr) {
        lame_set_VBR(g, vbr_abr);
        lame_set_VBR_mean_bitrate_kbps(g, askedBitrate(s));
    } else {
        lame_set_VBR(g, vbr_off);
        lame_set_brate(g, askedBitrate(s));
    }
    // On failure m_lame stays allocated, and the destructor closes it.
    if (lame_init_params(g) < 0) {
        error = QStringLiteral("The MP3 encoder refuses these settings (%1 Hz, %2 kbit/s).")
                    .arg(rate)
                    .arg(s.lVbrMode == vmAbr ? s.lAbrBitrate : s.lBitrate);
        return false;
    }
    // Called after lame_init_params, so the getters return the values LAME settled on.
    noteLimits(rate);
    m_spec.sampleRate = rate;
    m_spec.channels = channels;
    // Planar float matches how write reads data[0] and data[1].
    m_spec.format = AV_SAMPLE_FMT_FLTP;
    m_spec.frameSize = kChunk;
    // LAME's worst-case output of 1.25 × samples + 7200 bytes: 8192 × 5 / 4 + 7200 = 17440. The
    // flush in finish reuses the same buffer.
    m_buffer.resize(size_t(kChunk * 5 / 4 + 7200));
    return true;
}

void LameEncoder::noteLimits(int rate)
{
    // LAME keeps the bit rate within what the sample rate allows (64 kbit/s at 8-12 kHz) without
    // failing: say so, the file is not what was asked for.
    const Mp3FormatSettings& s = m_settings;
    if (s.lVbrMode == vmVbr) {
        const auto [lo, hi] = vbrLimits(s);
        const int gotLo = lame_get_VBR_min_bitrate_kbps(m_lame);
        const int gotHi = lame_get_VBR_max_bitrate_kbps(m_lame);
        if (gotLo != lo || gotHi != hi)
            m_notices << QStringLiteral("MP3 at %1 Hz: the variable bit rate limits %2-%3 kbit/s "
                                        "become %4-%5 kbit/s.")
                             .arg(rate)
                             .arg(lo)
                             .arg(hi)
                             .arg(gotLo)
                             .arg(gotHi);
        return;
    }
    const int asked = askedBitrate(s);
    // ABR is compared with the mean rate LAME kept, CBR with its constant rate.
    const int got =
        s.lVbrMode == vmAbr ? lame_get_VBR_mean_bitrate_kbps(m_lame) : lame_get_brate(m_lame);
    if (got != asked)
        m_notices << QStringLiteral("MP3 at %1 Hz: encoded at %2 kbit/s instead of %3 kbit/s.")
                         .arg(rate)
                         .arg(got)
                         .arg(asked);
}

bool LameEncoder::open(const QString& path, const AudioTags& tags, QString& error)
{
    // Kept for finish, where the tag writer reopens the closed file by this path.
    m_path = path;
    m_tags = tags;
    m_file = fopen(QFile::encodeName(path).constData(), "wb");
    if (!m_file) {
        error = outputWriteError();
        return false;
    }
    return true;
}

bool LameEncoder::put(const unsigned char* bytes, int count, QString& error)
{
    // LAME returns a negative count on error; 0 means it is still buffering, and nothing is
    // written.
    if (count < 0) {
        error = QStringLiteral("MP3 encoding failed (%1).").arg(count);
        return false;
    }
    if (count > 0 && fwrite(bytes, 1, size_t(count), m_file) != size_t(count)) {
        error = outputWriteError();
        return false;
    }
    return true;
}

bool LameEncoder::write(const uint8_t* const* data, int samples, QString& error)
{
    const auto* left = reinterpret_cast<const float*>(data[0]);
    // With one channel the right pointer aliases the left, so no missing second plane is read.
    const auto* right = m_spec.channels > 1 ? reinterpret_cast<const float*>(data[1]) : left;
    const int n = lame_encode_buffer_ieee_float(m_lame, left, right, samples, m_buffer.data(),
                                                int(m_buffer.size()));
    return put(m_buffer.data(), n, error);
}

bool LameEncoder::finish(QString& error)
{
    const int n = lame_encode_flush(m_lame, m_buffer.data(), int(m_buffer.size()));
    if (!put(m_buffer.data(), n, error))
        return false;
    if (m_settings.bWriteVbrTag) {
        // The first frame was reserved for the VBR info; now that the whole stream is known,
        // write it, else players read a VBR file with a wrong length.
        unsigned char frame[2880];
        // A size larger than the buffer means the frame did not fit; it is then skipped.
        const size_t size = lame_get_lametag_frame(m_lame, frame, sizeof frame);
        if (size > 0 && size <= sizeof frame) {
            // The reserved frame is the file's first bytes, since LAME writes no ID3 tag in front
            // of it.
            if (fseek(m_file, 0, SEEK_SET) != 0 || fwrite(frame, 1, size, m_file) != size) {
                error = outputWriteError();
                return false;
            }
        }
    }
    const bool flushed = fflush(m_file) == 0;
    const bool closed = fclose(m_file) == 0;
    // Cleared before the result is checked, so the destructor never closes the file a second time.
    m_file = nullptr;
    if (!flushed || !closed) {
        error = outputWriteError();
        return false;
    }
    // With neither tags nor pictures, no writer is needed.
    if (m_tags.isEmpty() && m_pictures.isEmpty())
        return true;
    const Mp3TagWriter writer = mp3TagWriter();
    if (!writer) {
        static std::once_flag once;
        // Warned once per process; the untagged file still counts as success.
        std::call_once(once, [] {
            qWarning("MP3 outputs are written without tags: no ID3 writer is installed.");
        });
        return true;
    }
    QString why;
    if (!writer(m_path, m_tags, m_pictures, why)) {
        error = QStringLiteral("Cannot write the MP3 tags: %1").arg(why);
        return false;
    }
    return true;
}
