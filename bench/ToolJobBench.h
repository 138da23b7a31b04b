#pragma once
// What the benchmarks that run a tool window's job share: an item row, the MP3 settings both
// sides use (128 kbps, quality 5, joint stereo, 44.1 kHz, our ID3 writer) and end-of-job actions
// that do nothing.

#include "components/audio/AudioTags.h"
#include "id3/Id3TagWriter.h"
#include "itemlists/ListItem.h"
#include "settings/Settings.h"
#include "tooldialogs/EndOfJob.h"

#include <QString>

namespace benchjob {

class NoActions : public EndOfJobActions {
public:
    void PlaySound(const QString&) override {}
    void OpenFolder(QWidget*, const QString&) override {}
    void RunProgram(const QString&) override {}
    void TurnOffCountdown(int) override {}
};

// A whole-file row of `path`, shown as `itemName`, its title tag `title`.
inline ListItem row(const QString& path, const QString& itemName, const QString& time,
                    const QString& title)
{
    ListItem item;
    item.setText(ciItemName, itemName);
    item.setText(ciTime, time);
    item.setText(ciFile, path);
    item.setText(ciRangeAll, QStringLiteral("1"));
    item.setText(ciTagTitle, title);
    item.setText(ciTagTrack, QStringLiteral("[TRACK_NUM]"));
    return item;
}

// The reference runs `lame -b 128 -q 5 -m j`: the same settings for our side.
inline void useMp3Settings()
{
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lMp3Bitrate = 128; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lMp3Quality = 5; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lMp3SampleRate = 44100; });
    Settings::instance().edit([&](SettingsValues& s) { s.formats.lMp3ModeIndex = 1; });
    setMp3TagWriter(WriteId3Tags);
}

} // namespace benchjob
