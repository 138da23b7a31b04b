#pragma once
// What the splitter and the joiner hand their component alike: the target format with its
// parameters from the settings, and the tags of one row, both on any component that has the
// engine's output members (the conversion component, the join component).

#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "settings/FormatRecords.h"
#include "tooldialogs/ToolJobSteps.h"

#include <QString>

#include <functional>

// The seven tag cells of the row, each through `expand`, in the order album, artist, comment,
// genre, title, track, year.
template <class Target>
void ApplyRowTags(Target& target, const ItemsListModel& rows, int row,
                  const std::function<QString(const QString&)>& expand)
{
    auto cell = [&](int column) {
        return expand(rows.isRow(row) ? rows.text(row, column) : QString());
    };
    target.TagAlbum(cell(ciTagAlbum));
    target.TagArtist(cell(ciTagArtist));
    target.TagComment(cell(ciTagComment));
    target.TagGenre(cell(ciTagGen));
    target.TagTitle(cell(ciTagTitle));
    target.TagTrack(cell(ciTagTrack));
    target.TagYear(cell(ciTagYear));
}
