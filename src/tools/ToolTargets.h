#pragma once
// What the splitter and the joiner hand their component alike: the target format with its
// parameters from the settings, and the tags of one row, both on any component that has the
// engine's output members (the conversion component, the join component).

#include "core/Formats.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "settings/FormatRecords.h"

#include <QString>

#include <functional>

// Sets the format of the caption and its parameters; returns the word of the log line
// "Destination format: ...".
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
