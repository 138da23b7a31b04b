#pragma once
// The splitter's arithmetic, apart from its window: how long each part of a source is, where each
// starts, how far the total bar goes, what each part file is called, and when a split is refused.

#include <QString>

#include <cstdint>
#include <vector>

enum class SplitMode {
    ByParts,   // the text is the number of parts
    BySeconds, // the text is the seconds per part
};

// One part of the source: requested from `start` for `length` seconds (the last one may cover
// less audio, as the source ends first).
struct SplitPart {
    int32_t index = 0; // from 1
    int32_t start = 0; // whole seconds from the beginning of the source
    int32_t length = 0;
};

struct SplitPlan {
    // Empty when the split can run; else the message the window shows, and no job starts.
    QString refusal;
    int32_t partLength = 0;   // whole seconds: by seconds every part's, by parts the first's
    int32_t totalMaximum = 0; // the total bar's maximum
    // In order. By parts: the count asked for (to the nearest whole number), their lengths a
    // second apart at most, together the whole source. By seconds: ceiling(source length / part
    // length) of them, all of the part length.
    std::vector<SplitPart> parts;
};

// The message of every refused split.
QString SplitRefusalText();

// The parts of a source of `sourceLengthMs` milliseconds, split by `mode` with the amount typed
// as `amountText` (a number, fractions allowed). Fractions of seconds become whole seconds to
// the nearest, halves to even. Refused when the part length comes out below 1 second, when the
// text is no number or a count of 0, and, by seconds, when the seconds are not below the
// source's length.
SplitPlan PlanSplit(SplitMode mode, const QString& amountText, int32_t sourceLengthMs);

// The file name of part `partIndex` of `sourcePath` for the target format of the caption
// `targetFormatCaption` ("MP3 - MPEG-1 Audio Layer 3 (*.mp3)"): "Part_", the number, "_", the
// source's name without its extension, "." and the format word of the caption's first three
// characters: song.mp3 to MP3 gives Part_1_song.MP3.
QString MakePartFileName(const QString& sourcePath, int32_t partIndex,
                         const QString& targetFormatCaption);
