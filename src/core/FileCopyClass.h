#pragma once
// Copies one file in chunks. A window runs Copy on a worker thread and follows PercentREady from
// its own thread, so its timers and buttons stay live without the copy running their events.
// The copy goes to a temporary file beside the destination that replaces it only when every
// byte was written: a failed copy leaves the old destination as it was.

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;

class FileCopyClass {
public:
    int32_t SecondsTaken = 0;              // duration of the last completed copy, whole seconds
    bool Sucessfull = false;               // True after a completed copy
    std::atomic<int16_t> PercentREady = 0; // share of the source written so far, 0..100
    int32_t CacheSize = 0;                 // chunk size in bytes; 0 means 32000

    // Returns Sucessfull. On failure ErrorText() says what went wrong.
    bool Copy(const QString& SourceFile, const QString& Destination);
    QString ErrorText() const { return m_error; }

    // Tests: wraps the source and the destination device (e.g. in a testsupport::FailDevice) for
    // every copy; empty functions restore plain files.
    using DeviceWrapper = std::function<std::unique_ptr<QIODevice>(QIODevice* inner)>;
    static void SetDeviceWrappers(DeviceWrapper source, DeviceWrapper destination);

private:
    bool fail(const QString& error);
    QString m_error;
};
