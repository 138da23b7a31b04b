#include "id3/cMP3ID3v1.h"

#include "id3/GenreTable.h"
#include "id3/MpegAudio.h"
#include "id3/TagFile.h"

#include <QRegularExpression>

namespace {
constexpr int64_t kTagSize = 128;

QString source()
{
    return FailureSource("cMP3ID3v1");
}

// Space-filled and cut to the field width, one byte per character.
QByteArray field(const QString& text, int width)
{
    QByteArray b = text.left(width).toLatin1();
    b.resize(width, ' ');
    return b.left(width);
}
} // namespace

Failure cMP3ID3v1::notValidMP3(const QString& path)
{
    return Failure{kNotValidMP3, path + QStringLiteral(" is not a valid MP3 file."), source()};
}

Failure cMP3ID3v1::openError(int err) const
{
    return err == id3::TagFile::kNotRegularFile ? notValidMP3(m_sFile)
                                                : SystemFailure(err, source());
}

Result<> cMP3ID3v1::setMP3File(const QString& path)
{
    m_sFile = path;
    return ReadID3v1Tag();
}

Result<> cMP3ID3v1::Update()
{
    return WriteID3v1Tag();
}

QString cMP3ID3v1::GenreName(uint8_t genre) const
{
    return GenreTableName(genre);
}

uint8_t cMP3ID3v1::TrackFromText(const QString& track)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = leading.match(track);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    return ok && n >= 1 && n <= 255 ? uint8_t(n) : 0;
}

QString cMP3ID3v1::StripNulls(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() != 0)
            out.append(c);
    }
    // Only blanks are trimmed; other white space belongs to the value.
    qsizetype a = 0;
    qsizetype b = out.size();
    while (a < b && out[a] == QLatin1Char(' '))
        ++a;
    while (b > a && out[b - 1] == QLatin1Char(' '))
        --b;
    return out.mid(a, b - a);
}

Result<> cMP3ID3v1::ReadID3v1Tag()
{
    m_bHasTag = false;
    m_sTitle.clear();
    m_sArtist.clear();
    m_sAlbum.clear();
    m_sYear.clear();
    m_sComment.clear();
    m_bytGenre = 255;
    m_bytTrack = 0;

    id3::TagFile file;
    if (Result<> opened = file.openRead(m_sFile); !opened)
        return openError(opened.failure().code);
    int64_t len = file.size();
    if (len <= kTagSize)
        return {};
    QByteArray tag = file.readExactly(len - kTagSize, kTagSize);
    if (tag.size() != kTagSize || !tag.startsWith("TAG"))
        return {};
    auto text = [&](int at, int width) {
        return StripNulls(QString::fromLatin1(tag.constData() + at, width));
    };
    m_bHasTag = true;
    m_sTitle = text(3, 30);
    m_sArtist = text(33, 30);
    m_sAlbum = text(63, 30);
    m_sYear = text(93, 4);
    // A zero byte before the last comment byte makes that byte a track number (ID3v1.1);
    // without it the comment has all 30 bytes (ID3v1.0) and there is no track.
    if (tag[125] == '\0') {
        m_sComment = text(97, 28);
        m_bytTrack = uint8_t(tag[126]);
    } else {
        m_sComment = text(97, 30);
        m_bytTrack = 0;
    }
    m_bytGenre = uint8_t(tag[127]);
    return {};
}

Result<> cMP3ID3v1::WriteID3v1Tag()
{
    id3::TagFile file;
    if (Result<> opened = file.openReadWrite(m_sFile); !opened)
        return openError(opened.failure().code);
    int64_t len = file.size();
    if (len == 0)
        return notValidMP3(m_sFile);
    if (len <= kTagSize)
        return {};
    if (!id3::isMpegAudio(file))
        return notValidMP3(m_sFile);
    QByteArray id = file.readExactly(len - kTagSize, 3);
    if (id.size() != 3)
        return SystemFailure(EIO, source());

    QByteArray fields;
    fields += field(m_sTitle, 30);
    fields += field(m_sArtist, 30);
    fields += field(m_sAlbum, 30);
    fields += field(m_sYear, 4);
    if (m_bytTrack == 0 && m_sComment.size() > 28) {
        // No track to keep: the comment may use the whole field rather than lose its end.
        fields += field(m_sComment, 30);
    } else {
        fields += field(m_sComment, 28);
        fields += '\0';
        fields += char(m_bytTrack);
    }
    fields += char(m_bytGenre);

    // The tag is the file's last 128 bytes: overwritten where it is, or added at the end.
    const int64_t at = id == "TAG" ? len - kTagSize + 3 : len;
    if (Result<> written = id3::writeInPlace(file, at, id == "TAG" ? fields : "TAG" + fields);
        !written)
        return SystemFailure(written.failure().code, source());
    return {};
}
