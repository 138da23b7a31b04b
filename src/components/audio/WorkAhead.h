#pragma once
// How many items a component may work on beside the one running (converted, ripped or decoded
// ahead): the cores less one, unless a test or a benchmark set another width.

#include <QThread>

#include <algorithm>
#include <atomic>

class WorkAheadWidth {
public:
    // n items at most; below 0, the default again.
    void set(int n) { m_set.store(n < 0 ? -1 : n); }
    int value() const
    {
        const int n = m_set.load();
        // The running item takes one core, the items ahead the others.
        return n >= 0 ? n : std::max(0, QThread::idealThreadCount() - 1);
    }

private:
    std::atomic<int> m_set{-1};
};
