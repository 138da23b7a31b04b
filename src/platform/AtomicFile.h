#pragma once
// Whole-file replacement that never leaves a half-written file: the bytes go to a temporary file
// in the same folder, which is flushed and renamed over the target only when all went well.

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// Returns false and fills *error (when given) on failure; the old file is then untouched.
bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

// Test seam: lets a test make the write fail after a number of bytes, or stop the process between
// the finished write and the rename, to show that the old file survives both.
struct AtomicWriteFaults {
    qint64 failAfterBytes = -1;           // -1: never
    std::function<void()> beforeCommit;  // runs after the data is written, before the rename
};
void setAtomicWriteFaults(const AtomicWriteFaults& faults);  // default-constructed: none

}  // namespace platform
