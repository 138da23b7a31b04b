/*
 * Builds an MP3 file's tag values from its ID3v1 tag and then overlays each non-empty ID3v2 value,
 * so v2 wins field by field and v1 fills the gaps.
 */
#include "id3/Id3TagReader.h"

#include "id3/cMP3ID3v1.h"
#include "id3/cMP3ID3v2.h"

#include <utility>

QString Id3v2GenreText(const cMP3ID3v2& tag)
{
    if (!tag.OtherGenreName().isEmpty())
        return tag.OtherGenreName();
    return tag.GenreName(tag.Genre());
}

bool ReadId3Tags(const QString& path, AudioTags& tags)
{
    // Reset first, so a file that cannot be opened leaves no values from an earlier call.
    tags = AudioTags();
    cMP3ID3v1 v1;
    cMP3ID3v2 v2;
    if (!v1.setMP3File(path) || !v2.setMP3File(path))
        return false;
    tags.sTitle = v1.Title();
    tags.sArtist = v1.Artist();
    tags.sAlbum = v1.Album();
    tags.sYear = v1.Year();
    tags.sComment = v1.Comment();
    tags.sGenre = v1.GenreName(v1.Genre());
    // The editor shows no ID3v1 track number; the lists have always shown it.
    if (v1.Track() != 0)
        tags.sTrack = QString::number(v1.Track());
    // Pointers into tags are paired with the v2 values, and an empty v2 value keeps the v1 one.
    const std::pair<QString*, QString> fromV2[] = {
        {&tags.sTitle, v2.Title()},     {&tags.sArtist, v2.Artist()},
        {&tags.sAlbum, v2.Album()},     {&tags.sYear, v2.Year()},
        {&tags.sComment, v2.Comment()}, {&tags.sGenre, Id3v2GenreText(v2)},
        {&tags.sTrack, v2.Track()}};
    for (const auto& [field, value] : fromV2)
        if (!value.isEmpty())
            *field = value;
    return true;
}
