#pragma once

#include "components/FormatSettings.h"
#include "components/audio/AudioEncoder.h"

#include <cstdio>
#include <vector>

struct lame_global_struct;

// MP3 through libmp3lame's own API, which carries every field of the record (FFmpeg's wrapper
// has no error protection, strict ISO, VBR limits or VBR tag control). Tags are added afterwards
// by the installed ID3 writer.
class LameEncoder : public AudioEncoder {
public:
    explicit LameEncoder(const Mp3FormatSettings& settings);
    ~LameEncoder() override;

    bool prepare(const SourceFormat& source, QString& error) override;
    bool open(const QString& path, const AudioTags& tags, QString& error) override;
    void setPictures(const QList<AudioPicture>& pictures) override { m_pictures = pictures; }
    bool write(const uint8_t* const* data, int samples, QString& error) override;
    bool finish(QString& error) override;

private:
    // Records the settings LAME changed in m_notices.
    void noteLimits(int rate);
    [[nodiscard]] bool put(const unsigned char* bytes, int count, QString& error);

    Mp3FormatSettings m_settings;
    lame_global_struct* m_lame = nullptr;
    FILE* m_file = nullptr;
    QString m_path;
    AudioTags m_tags;
    QList<AudioPicture> m_pictures;
    std::vector<unsigned char> m_buffer;
};

// The bit rate, in kbit/s, a record writes at throughout: its constant rate, 0 for a variable or
// an average rate, whose files' sizes are known only once written.
int Mp3ConstantKbps(const Mp3FormatSettings& s);
// The highest bit rate, in kbit/s, any frame of a record's file may take.
int Mp3HighestKbps(const Mp3FormatSettings& s);
