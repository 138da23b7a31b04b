#pragma once

#include "components/audio/ConversionJob.h"

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

// One file of a join: the whole file, or `length` seconds from `start` (seconds).
struct JoinInput {
    QString path;
    int32_t start = -1;  // 0 or less: from the beginning
    int32_t length = -1; // 0 or less: to the end
};

// Everything one join needs, copied when Join is called.
struct JoinRequest : OutputTarget {
    std::vector<JoinInput> inputs;
};

// What a running join reports on the way.
struct JoinEvents {
    std::function<void(int index, int percent)> progress; // index of the input from 1
    std::function<void(const QString&)> notice;           // a setting the encoder had to change
};

// Decodes the inputs in order into one output of the target format on the calling thread, each
// resampled to the output's rate, channels and sample format. On Completed the output is whole
// in `output` (under its temporary name); otherwise nothing is left behind.
ConversionResult runJoin(const JoinRequest& request, const std::atomic<bool>& abort,
                         const JoinEvents& events);
