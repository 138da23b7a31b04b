#pragma once
// The ID3v2 tag at the front of one MP3 file: read in versions 2.2, 2.3 and 2.4, kept as frame
// lists plus the common values as properties, written back as version 2.3.
//
// Every frame instance read from the file keeps its body bytes; the writer puts them back
// unchanged, so pictures, private frames, counters and UTF-16 texts survive an edit of another
// field. Only instances made by a setter or AddTag are built from their text.

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace id3 {
class ByteSource;
}

class cMP3ID3v2 {
public:
    // The class's own errors: a file that is no MP3 (the number cMP3ID3v1 gives), and a tag
    // that cannot be rewritten without losing some of its bytes.
    static constexpr int32_t kNotValidMP3 = int32_t(0x80041001u);
    static constexpr int32_t kTagNotWritten = int32_t(0x80041002u);

    bool HasID3v2Tag() const { return m_lTagStart > 0; }
    uint8_t ID3v2TagVersion() const { return m_bytVersion; }

    // Frame lists. A member fails when no file was read (or set) yet, or on a bad ID or index.
    Result<int32_t> FrameCount() const;
    Result<QString> Frame(int32_t index) const;
    Result<> RemoveFrame(const QString& frameId);
    int32_t TagsInFrame(const QString& frameId) const;
    Result<> AddTag(const QString& frameId, const QString& text);
    Result<> RemoveTag(const QString& frameId, int32_t instance);
    // Adds one instance whose body is given as it goes into the file (a picture, other binary
    // frames); it is written as it stands.
    Result<> AddFrameData(const QString& frameId, const QByteArray& body);
    // The text of one instance in the lists' text form ("" when absent).
    QString FrameText(const QString& frameId, int32_t instance) const;

    QString ArtistURL() const { return m_sArtistURL; }
    Result<> setArtistURL(const QString& v);
    QString BuyURL() const { return m_sBuyURL; }
    Result<> setBuyURL(const QString& v);
    QString AudioURL() const { return m_sAudioURL; }
    Result<> setAudioURL(const QString& v);
    QString Copyright() const { return m_sCopyright; }
    Result<> setCopyright(const QString& v);
    QString Composer() const { return m_sComposer; }
    Result<> setComposer(const QString& v);
    QString OriginalArtist() const { return m_sOriginalArtist; }
    Result<> setOriginalArtist(const QString& v);
    QString LinkTo() const { return m_sLinkTo; }
    Result<> setLinkTo(const QString& v);
    QString PlayCounter() const { return m_sPlayCounter; }
    Result<> setPlayCounter(const QString& v);
    QString EncodedBy() const { return m_sEncodedBy; }
    Result<> setEncodedBy(const QString& v);
    QString Title() const { return m_sTitle; }
    Result<> setTitle(const QString& v);
    QString Artist() const { return m_sArtist; }
    Result<> setArtist(const QString& v);
    QString Album() const { return m_sAlbum; }
    Result<> setAlbum(const QString& v);
    QString Year() const { return m_sYear; }
    Result<> setYear(const QString& v);
    QString Comment() const { return m_sComment; }
    Result<> setComment(const QString& v);
    QString Lyrics() const { return m_sLyrics; }
    Result<> setLyrics(const QString& v);
    uint8_t Genre() const { return m_bytGenre; }
    Result<> setGenre(uint8_t v);
    QString OtherGenreName() const { return m_sOtherGenreName; }
    Result<> setOtherGenreName(const QString& v);
    QString Track() const { return m_sTrack; }
    Result<> setTrack(const QString& v);

    QString GenreName(uint8_t genre) const;

    QString MP3File() const { return m_sFile; }
    Result<> setMP3File(const QString& path);
    uint8_t TagVersion() const { return m_bytVersion; }
    Result<> Update();

    // The read over bytes already in memory (used by the fuzz target and the tests).
    void readFromSource(const id3::ByteSource& source);
    // The tag image Update writes (its size field still zero); fails on a bad ID.
    Result<QByteArray> buildImage() const;

private:
    struct Instance {
        QString text;    // set for instances made from text
        QByteArray body; // set for instances read from the file
        uint16_t flags = 0;
        uint8_t sourceVersion = 3;
        bool fromFile = false;
    };
    struct FrameEntry {
        QString id;
        QList<Instance> instances;
    };

    void reset();
    Result<> ReadID3v2Tag();
    void StoreFrame(const QString& frameId, const Instance& instance);
    Result<> WriteID3v2Tag();
    static QString StripFrameNulls(const QString& text);
    static void PutLongBE(QByteArray& buffer, qsizetype position, uint32_t value);
    void applyGenreRule(const QString& text);
    Result<> setFrameText(const QString& frameId, const QString& text);
    int indexOf(const QString& frameId) const;
    static QString instanceText(const Instance& instance);
    // The language code of the frame's first instance that has a valid one, else "eng".
    QString languageOf(const QString& frameId) const;
    // The frame's data with compression and the v2.3 extras undone ("" when encrypted).
    static QByteArray frameData(const Instance& instance);
    // The run-time errors the class raises itself.
    static constexpr int32_t kInvalidArgument = 5;
    static constexpr int32_t kSubscriptOutOfRange = 9;
    static constexpr int32_t kObjectNotSet = 91;
    static Failure runtimeFailure(int32_t number);
    Failure notWritten(const QString& why) const;
    Failure openFailure(int err) const;
    Failure notMP3() const;

    QString m_sFile;
    int64_t m_lTagStart = 0;
    uint8_t m_bytVersion = 0;
    bool m_bListsExist = false;
    QList<FrameEntry> m_frames;
    // What the read could not take into frames, so that a write loses none of it: the tag's
    // bytes after the last frame read, whether they start with a cut frame, and the v2.2 frames
    // that have no v2.3 form.
    QByteArray m_oldRest;
    bool m_bCutFrame = false;
    QStringList m_unmappedV22;

    QString m_sTitle, m_sArtist, m_sAlbum, m_sYear, m_sComment, m_sTrack, m_sPlayCounter;
    QString m_sEncodedBy, m_sOtherGenreName, m_sLinkTo, m_sOriginalArtist, m_sComposer;
    QString m_sCopyright, m_sAudioURL, m_sBuyURL, m_sArtistURL, m_sLyrics;
    uint8_t m_bytGenre = 0;
};
