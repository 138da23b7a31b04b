#pragma once

// Waiting for a value that is still catching up to stop moving, e.g. a player's position just
// after a pause while the output reports what it had already taken.

#include <QTest>

namespace testsupport {

// True once `read()` has given the same value for `reads` polls in a row (the polls about 10 ms
// apart); false when it is still moving after `timeoutMs`.
template <class Read> bool waitSettled(Read read, int reads, int timeoutMs)
{
    auto last = read();
    int same = 0;
    return QTest::qWaitFor(
        [&] {
            const auto now = read();
            same = now == last ? same + 1 : 0;
            last = now;
            return same >= reads;
        },
        timeoutMs);
}

} // namespace testsupport
