#pragma once
// What the benchmarks that run a tool window's job share: an item row, the MP3 settings both
// sides use (128 kbps, quality 5, joint stereo, 44.1 kHz, our ID3 writer), end-of-job actions
// that do nothing, the core count, a cap on how far the converter works ahead, and `lame` run
// over many files at once.

#include "components/audio/AudioTags.h"
#include "components/audio/cAudioConverter.h"
#include "id3/Id3TagWriter.h"
#include "itemlists/ListItem.h"
#include "settings/Settings.h"
#include "tooldialogs/EndOfJob.h"

#include "BenchTiming.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

// The cores this process may run on: how many files the parallel reference encodes at once.
inline int cores()
{
    return std::max(1, QThread::idealThreadCount());
}

// The cap for the one-core comparison: nothing ahead, so that one item converts at a time as lame
// does run one file after another; BENCH_ONE_CORE_AHEAD sets another.
inline int oneCoreAhead()
{
    bool ok = false;
    const int rows = qEnvironmentVariableIntValue("BENCH_ONE_CORE_AHEAD", &ok);
    return ok && rows >= 0 ? rows : 0;
}

// One lame run of the reference: `lame --quiet -b 128 -q 5 -m j --tt title --tn track in out`.
struct LameFile {
    QString title;
    int track = 0;
    QString in;
    QString out;
};

// Seconds for `lame` over every file, `jobs` processes at a time (`xargs -P`); a failure ends the
// benchmark.
inline double parallelLame(const QList<LameFile>& files, int jobs)
{
    // Six arguments per lame, NUL-separated, so that no name is split.
    QByteArray input;
    for (const LameFile& f : files) {
        for (const QByteArray& a : {QByteArray("--tt"), f.title.toUtf8(), QByteArray("--tn"),
                                    QByteArray::number(f.track), f.in.toUtf8(), f.out.toUtf8()}) {
            input += a;
            input += '\0';
        }
    }
    return timeXargs(input,
                     {QStringLiteral("-n"), QStringLiteral("6"), QStringLiteral("-P"),
                      QString::number(jobs), QStringLiteral("lame"), QStringLiteral("--quiet"),
                      QStringLiteral("-b"), QStringLiteral("128"), QStringLiteral("-q"),
                      QStringLiteral("5"), QStringLiteral("-m"), QStringLiteral("j")});
}

} // namespace benchjob
