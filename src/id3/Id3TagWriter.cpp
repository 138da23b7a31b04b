#include "id3/Id3TagWriter.h"

#include "id3/GenreTable.h"
#include "id3/cMP3ID3v1.h"
#include "id3/cMP3ID3v2.h"

#include <algorithm>

bool WriteId3Tags(const QString& path, const AudioTags& t, QString& error)
{
    // A genre outside the ID3v1 table goes to ID3v2 as a name of its own.
    int genre = 255;
    for (int g = 0; g < 255; ++g) {
        const QString name = GenreTableName(g);
        if (!name.isEmpty() && name.compare(t.sGenre, Qt::CaseInsensitive) == 0) {
            genre = g;
            break;
        }
    }
    cMP3ID3v2 v2;
    v2.setMP3File(path);
    const bool ok = v2.setTitle(t.sTitle) && v2.setArtist(t.sArtist) && v2.setAlbum(t.sAlbum) &&
                    v2.setYear(t.sYear) && v2.setComment(t.sComment) && v2.setTrack(t.sTrack) &&
                    v2.setGenre(uint8_t(genre)) &&
                    (genre != 255 || t.sGenre.isEmpty() || v2.setOtherGenreName(t.sGenre)) &&
                    v2.Update();
    if (!ok) {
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
    v1.setTrack(uint8_t(std::clamp(t.sTrack.toInt(), 0, 255)));
    v1.setGenre(uint8_t(genre));
    if (!v1.Update()) {
        error = v1.Err().Description;
        return false;
    }
    return true;
}
