/*
 * Turns an ID3v1 genre number into its name through a fixed table indexed by number. The
 * static_assert pins the table at 148 entries, so adding or dropping a name breaks the build until
 * that bound is changed too. GenreTableName returns the empty text for any number with no name.
 */
#include "id3/GenreTable.h"

namespace {
// Index = genre number; nullptr marks a number without a name.
const char* const kGenres[] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip Hop", "Jazz",
    "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
    "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro - Techno",
    "Ambient", "Trip Hop", "Vocal", "Jazz - Funk", "Fusion", "Trance", "Classical",
    "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "Alt.Rock", "Bass",
    "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic",
    "Gothic", "Darkwave", "Techno - Industrial", "Electronic", "Pop / Folk", "Eurodance", "Dream",
    "Southern Rock", "Comedy", "Cult", "Gangsta Rap", "Top 40", "Christian Rap", "Pop / Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychedelic", "Rave", "Showtunes",
    "Trailer", "Lo - fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
    "Rock 'n'Roll", "Hard Rock", "Folk", "Folk / Rock", "National Folk", "Swing", "Fast Fusion",
    "Bebob", "Latin", "Revival", "Celtic", "Blue Grass", "Avant Garde", "Gothic Rock",
    "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus",
    "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music",
    "Sonata", "Symphony", "Booty Bass", "Primus", "Pr0n Groove", "Satire", "Slow Jam", "Club",
    "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", nullptr, "Euro - House", "Dance Hall", "Goa", "Drum & Bass",
    "Club - House", "Hardcore", "Terror", "Indie", "Brit Pop", "Negerpunk", "Polsk Punk", "Beat",
    "Christian Gangsta Rap", "Heavy Metal", "Black Metal", "Crossover", "Contemporary Christian",
    "Christian Rock", "Merengue", "Salsa", "Thrash Metal", "Anime", "JPop", "Synth Pop",
};
// The count comes from the array itself, so one extra name makes it 149 and trips the assert
// below.
constexpr int kCount = int(sizeof(kGenres) / sizeof(kGenres[0]));
static_assert(kCount == 148, "genre numbers 0 to 147");
}  // namespace

QString GenreTableName(int genre)
{
    // Bounds come before the index and the null check. For example, -1 and 255 fall outside
    // 0..147, and 123 is the nullptr slot, so each gives the empty text.
    if (genre < 0 || genre >= kCount || !kGenres[genre])
        return QString();
    return QString::fromLatin1(kGenres[genre]);
}
