#pragma once
// What a batch job hands its component: the target format, and for one row beside the file
// itself the row's tags, and the guard that keeps the row's output name inside its folder.

#include "components/audio/ConversionJob.h"
#include "components/audio/OutputTargetMembers.h"
#include "core/Formats.h"
#include "itemlists/ListItem.h"
#include "settings/FormatRecords.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>

// Hands the format of the target caption and its stored settings to any component with the
// engine's output members; returns the format's name for the log line "Destination format: ...".
template <class Target> QString ApplyTargetFormat(Target& target, const QString& caption)
{
    static const char* const kLogNames[] = {"WAV", "ACM WAV", "MP3", "WMA", "OGG", "APE"};
    int32_t index = TargetFormatIndex(caption);
    if (index < 0 || index > tfAPE)
        index = tfWAV;
    target.OutputFormat(index + 1);
    switch (index) {
    case tfACM: {
        const AcmFormatSettings acm = AcmFormatFromSettings();
        target.SetAcmFormat(acm.sFormatTag, acm.sFormatName);
        break;
    }
    case tfMP3:
        target.SetMp3Format(Mp3FormatFromSettings());
        break;
    case tfWMA:
        target.SetWmaFormat(WmaFormatFromSettings());
        break;
    case tfOGG:
        target.SetOggFormat(OggFormatFromSettings());
        break;
    case tfAPE:
        target.SetApeFormat(ApeFormatFromSettings().lCompressionLevel);
        break;
    default:
        target.SetWavFormat(WavFormatFromSettings());
        break;
    }
    return QLatin1String(kLogNames[index]);
}

// False for a name that would not name a file inside its folder: empty, ".", "..", or holding
// "/" or NUL (a pattern typed with a slash).
bool IsUsableOutputName(const QString& name);

// The code and the text of the error an item ends with when its output name is not usable: the
// item fails like one its component cannot write. `forItem`: one item among the job's rows.
constexpr int32_t kUnusableNameCode = -1;
QString UnusableNameText(const QString& name, bool forItem = true);

// False for a folder a job may not write into: empty, or relative, which would put the files
// under whatever folder the program was started in.
bool IsUsableOutputFolder(const QString& folder);
// The code and the text of the error an item ends with when its job's folder is not usable.
constexpr int32_t kUnusableFolderCode = -2;
QString UnusableFolderText(const QString& folder);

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
