#include "id3/Id3TagWriter.h"

#include "id3/GenreTable.h"
#include "id3/Id3v2Text.h"
#include "id3/cMP3ID3v1.h"
#include "id3/cMP3ID3v2.h"

#include <utility>

namespace {

// The table number of a genre name, or 255 when the table has no such name.
int genreNumber(const QString& name)
{
    for (int g = 0; g < 255; ++g) {
        const QString entry = GenreTableName(g);
        if (!entry.isEmpty() && entry.compare(name, Qt::CaseInsensitive) == 0)
            return g;
    }
    return 255;
}

// A blank value gets no frame: readers show an empty frame as a value of its own.
Result<> setText(cMP3ID3v2& v2, Result<> (cMP3ID3v2::*setter)(const QString&), const QString& value)
{
    if (value.isEmpty())
        return {};
    return (v2.*setter)(value);
}

Result<> writeV2(const QString& path, const AudioTags& t, int genre,
                 const QList<AudioPicture>& pictures)
{
    cMP3ID3v2 v2;
    v2.setMP3File(path);
    const std::pair<Result<> (cMP3ID3v2::*)(const QString&), const QString*> texts[] = {
        {&cMP3ID3v2::setTitle, &t.sTitle},     {&cMP3ID3v2::setArtist, &t.sArtist},
        {&cMP3ID3v2::setAlbum, &t.sAlbum},     {&cMP3ID3v2::setYear, &t.sYear},
        {&cMP3ID3v2::setComment, &t.sComment}, {&cMP3ID3v2::setTrack, &t.sTrack}};
    for (const auto& [setter, value] : texts) {
        if (Result<> set = setText(v2, setter, *value); !set)
            return set;
    }
    // A genre of the table goes by its number; any other is written as its own words, as the
    // tag editor writes it.
    if (genre != 255) {
        if (Result<> set = v2.setGenre(uint8_t(genre)); !set)
            return set;
    } else if (!t.sGenre.isEmpty()) {
        if (Result<> set = v2.AddTag(QStringLiteral("TCON"), t.sGenre); !set)
            return set;
    }
    for (const AudioPicture& p : pictures) {
        const QByteArray body = id3::pictureFrameBody(p.mimeType, p.type, p.description, p.data);
        if (Result<> added = v2.AddFrameData(QStringLiteral("APIC"), body); !added)
            return added;
    }
    return v2.Update();
}

Result<> writeV1(const QString& path, const AudioTags& t, int genre)
{
    cMP3ID3v1 v1;
    v1.setMP3File(path);
    v1.setTitle(t.sTitle);
    v1.setArtist(t.sArtist);
    v1.setAlbum(t.sAlbum);
    v1.setYear(t.sYear);
    v1.setComment(t.sComment);
    v1.setTrack(cMP3ID3v1::TrackFromText(t.sTrack));
    v1.setGenre(uint8_t(genre));
    return v1.Update();
}

} // namespace

bool WriteId3Tags(const QString& path, const AudioTags& t, const QList<AudioPicture>& pictures,
                  QString& error)
{
    const int genre = t.sGenre.isEmpty() ? 255 : genreNumber(t.sGenre);
    Result<> written = writeV2(path, t, genre, pictures);
    if (written)
        written = writeV1(path, t, genre);
    if (!written) {
        error = written.failure().text;
        return false;
    }
    return true;
}
