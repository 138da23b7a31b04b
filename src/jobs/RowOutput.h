#pragma once
// What a batch job hands its component for one row beside the file itself: the row's tags, and
// the guard that keeps the row's output name inside its folder.

#include "itemlists/ListItem.h"

#include <QString>

#include <functional>

// False for a name that would not name a file inside its folder: empty, ".", "..", or holding
// "/" or NUL (a pattern typed with a slash).
bool IsUsableOutputName(const QString& name);

// The seven tag cells of a row, each through `expand`, onto any component with the engine's
// output members, in the order album, artist, comment, genre, title, track, year.
template <class Target>
void ApplyItemTags(Target& target, const ListItem& item,
                   const std::function<QString(const QString&)>& expand)
{
    target.TagAlbum(expand(item.text(ciTagAlbum)));
    target.TagArtist(expand(item.text(ciTagArtist)));
    target.TagComment(expand(item.text(ciTagComment)));
    target.TagGenre(expand(item.text(ciTagGen)));
    target.TagTitle(expand(item.text(ciTagTitle)));
    target.TagTrack(expand(item.text(ciTagTrack)));
    target.TagYear(expand(item.text(ciTagYear)));
}
