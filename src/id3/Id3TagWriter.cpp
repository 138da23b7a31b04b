#include "id3/Id3TagWriter.h"

#include "id3/GenreTable.h"
#include "id3/Id3v2Text.h"
#include "id3/cMP3ID3v1.h"
#include "id3/cMP3ID3v2.h"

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
bool setText(cMP3ID3v2& v2, bool (cMP3ID3v2::*setter)(const QString&), const QString& value)
{
    return value.isEmpty() || (v2.*setter)(value);
}

} // namespace

bool WriteId3Tags(const QString& path, const AudioTags& t, const QList<AudioPicture>& pictures,
                  QString& error)
{
    const int genre = t.sGenre.isEmpty() ? 255 : genreNumber(t.sGenre);
    cMP3ID3v2 v2;
    v2.setMP3File(path);
    bool ok = setText(v2, &cMP3ID3v2::setTitle, t.sTitle) &&
              setText(v2, &cMP3ID3v2::setArtist, t.sArtist) &&
              setText(v2, &cMP3ID3v2::setAlbum, t.sAlbum) &&
              setText(v2, &cMP3ID3v2::setYear, t.sYear) &&
              setText(v2, &cMP3ID3v2::setComment, t.sComment) &&
              setText(v2, &cMP3ID3v2::setTrack, t.sTrack);
    // A genre of the table goes by its number; any other is written as its own words, as the
    // tag editor writes it.
    if (ok && genre != 255)
        ok = v2.setGenre(uint8_t(genre));
    else if (ok && !t.sGenre.isEmpty())
        ok = v2.AddTag(QStringLiteral("TCON"), t.sGenre);
    for (const AudioPicture& p : pictures) {
        if (ok)
            ok = v2.AddFrameData(QStringLiteral("APIC"),
                                 id3::pictureFrameBody(p.mimeType, p.type, p.description, p.data));
    }
    if (!ok || !v2.Update()) {
        error = v2.Err().Description;
        return false;
    }
    cMP3ID3v1 v1;
    v1.setMP3File(path);
    v1.setTitle(t.sTitle);
    v1.setArtist(t.sArtist);
    v1.setAlbum(t.sAlbum);
    v1.setYear(t.sYear);
    v1.setComment(t.sComment);
    v1.setTrack(cMP3ID3v1::TrackFromText(t.sTrack));
    v1.setGenre(uint8_t(genre));
    if (!v1.Update()) {
        error = v1.Err().Description;
        return false;
    }
    return true;
}
