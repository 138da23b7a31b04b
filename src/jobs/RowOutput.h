#pragma once
// What a batch job hands its component for one row beside the file itself: the row's tags, and
// the guard that keeps the row's output name inside its folder.

#include "components/audio/ConversionJob.h"
#include "components/audio/OutputTargetMembers.h"
#include "itemlists/ListItem.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>

// False for a name that would not name a file inside its folder: empty, ".", "..", or holding
// "/" or NUL (a pattern typed with a slash).
bool IsUsableOutputName(const QString& name);

// The code and the text of the error an item ends with when its output name is not usable: the
// item fails like one its component cannot write. `forItem`: one item among the job's rows.
constexpr int32_t kUnusableNameCode = -1;
QString UnusableNameText(const QString& name, bool forItem = true);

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

// The range a component is handed for a row, in seconds from the start and long: {0, 0}, no
// range, for the whole file.
inline std::pair<int32_t, int32_t> RangeSeconds(const ListItem& item)
{
    if (item.isWholeFile())
        return {0, 0};
    return {int32_t(item.rangeStart.value_or(0)), int32_t(item.rangeLength.value_or(0))};
}

// A request built for a row ahead of its turn: the component's request as it stands, with the
// component's own tag setters, so that ApplyItemTags fills it as it fills the component.
class RowRequest : public OutputTargetMembers<ConversionRequest> {
public:
    explicit RowRequest(const ConversionRequest& base) { m_request = base; }
    ConversionRequest& request() { return m_request; }
    void range(const ListItem& item)
    {
        std::tie(m_request.rangeStart, m_request.rangeLength) = RangeSeconds(item);
    }
};
