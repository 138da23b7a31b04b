#pragma once
// The 128-byte ID3v1 tag at the end of one MP3 file. Setting MP3File reads the tag; Update
// writes the values back into that file.

#include "platform/Result.h"

#include <QString>

#include <cstdint>

class cMP3ID3v1 {
public:
    // The class's own error: an empty file, or one that holds no MPEG audio (nor a regular file),
    // cannot take a tag.
    static constexpr int32_t kNotValidMP3 = int32_t(0x80041001u);
    static Failure notValidMP3(const QString& path);

    QString MP3File() const { return m_sFile; }
    // Stores the path and reads its tag; fails when the file cannot be read.
    Result<> setMP3File(const QString& path);
    Result<> Update();

    bool HasID3v1Tag() const { return m_bHasTag; }
    QString Title() const { return m_sTitle; }
    void setTitle(const QString& v) { m_sTitle = v; }
    QString Artist() const { return m_sArtist; }
    void setArtist(const QString& v) { m_sArtist = v; }
    QString Album() const { return m_sAlbum; }
    void setAlbum(const QString& v) { m_sAlbum = v; }
    QString Year() const { return m_sYear; }
    void setYear(const QString& v) { m_sYear = v; }
    uint8_t Track() const { return m_bytTrack; }
    void setTrack(uint8_t v) { m_bytTrack = v; }
    QString Comment() const { return m_sComment; }
    void setComment(const QString& v) { m_sComment = v; }
    uint8_t Genre() const { return m_bytGenre; }
    void setGenre(uint8_t v) { m_bytGenre = v; }
    QString GenreName(uint8_t genre) const;
    // The track number a track text gives ("5", "5/12"), when it fits the tag's one byte; else 0,
    // which the tag reads as no track.
    static uint8_t TrackFromText(const QString& track);

private:
    Result<> ReadID3v1Tag();
    static QString StripNulls(const QString& text);
    Result<> WriteID3v1Tag();
    Failure openError(int err) const;

    QString m_sFile;
    bool m_bHasTag = false;
    QString m_sTitle;
    QString m_sArtist;
    QString m_sAlbum;
    QString m_sYear;
    QString m_sComment;
    uint8_t m_bytGenre = 0;
    uint8_t m_bytTrack = 0;
};
