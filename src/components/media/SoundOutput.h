#pragma once
// The asynchronous sound function (sndPlaySound) behind a replaceable output: the program plays
// through Qt Multimedia, tests install their own output and see what would have played.

#include <QByteArray>
#include <QString>

constexpr int SND_SYNC = 0;
constexpr int SND_ASYNC = 1;

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts the file and returns at once; a sound still playing is replaced. A file that cannot
    // be played gives the desktop's default sound instead.
    virtual void play(const QString& path) = 0;
    virtual void stop() = 0;
};

// The sound of a file as interleaved 16-bit samples at the file's own rate, at most two channels
// and at most a minute long; false when the file holds no sound that can be decoded.
bool DecodeForPlaying(const QString& path, QByteArray& pcm, int& rate, int& channels);

// The output in force; the real one unless a test installed another. Not owned.
SoundOutput& soundOutput();
void setSoundOutput(SoundOutput* replacement); // nullptr restores the real one

// An empty file name stops the sound that is playing.
void sndPlaySound(const QString& file, int flags);
