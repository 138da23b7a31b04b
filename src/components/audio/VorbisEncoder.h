/*
 * Declares the Vorbis encoder; the libvorbis state stays behind an opaque State, and the output
 * file is a C stdio handle.
 */
#pragma once

#include "components/FormatSettings.h"
#include "components/audio/AudioEncoder.h"

#include <cstdio>
#include <memory>

// Ogg Vorbis through libvorbisenc, in quality or nominal-bitrate mode, tags as Vorbis comments.
class VorbisEncoder : public AudioEncoder {
public:
    explicit VorbisEncoder(const OggFormatSettings& settings);
    ~VorbisEncoder() override;

    bool prepare(const SourceFormat& source, QString& error) override;
    bool open(const QString& path, const AudioTags& tags, QString& error) override;
    bool write(const uint8_t* const* data, int samples, QString& error) override;
    bool finish(QString& error) override;

private:
    // Built by prepare; holds every libvorbis and libogg structure.
    struct State;
    // Writes pending pages to m_file; all also forces out a partial page.
    [[nodiscard]] bool flushPages(bool all, QString& error);
    [[nodiscard]] bool encodeBlocks(QString& error);

    OggFormatSettings m_settings;
    std::unique_ptr<State> m_state;
    // Open from open until finish closes it.
    FILE* m_file = nullptr;
};
