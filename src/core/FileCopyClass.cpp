/*
 * Copies a file in chunks, through the shared device wrappers, into a platform::AtomicFile that
 * replaces the destination only at commit. Copy checks the source, refuses a destination that is
 * the same file, opens both ends, and then either moves the file in one piece or streams it
 * through a buffer while updating PercentREady. Every error path goes through fail, which records
 * the text and clears Sucessfull. SetDeviceWrappers changes state that every later Copy reads.
 */
#include "core/FileCopyClass.h"

#include "core/FileFunctions.h"
#include "platform/AtomicFile.h"

#include <QElapsedTimer>
#include <QFile>

#include <cmath>
#include <sys/stat.h>

namespace {

// Shared by every FileCopyClass object. They are empty until SetDeviceWrappers sets them; after
// that, each copy's source and destination pass through them.
FileCopyClass::DeviceWrapper g_wrapSource;
FileCopyClass::DeviceWrapper g_wrapDestination;

// Both names lead to the same file (the same path, a link, a second hard link).
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {
    }, sb{};
    // Compares device and inode numbers. A destination that does not exist yet makes stat fail, so
    // it counts as a different file and the copy goes ahead.
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Resumes after a short write (a disk that is nearly full takes part of it), so that a failure
// ends in a write that leaves its reason in the device.
bool writeAll(QIODevice* out, const char* data, qint64 size)
{
    // A write that returns 0 or -1 ends the loop with false. A partial write moves the pointer on
    // and retries the rest, so 32000 bytes taken as 20000 arrive as 20000 and then 12000.
    while (size > 0) {
        const qint64 n = out->write(data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

void FileCopyClass::SetDeviceWrappers(DeviceWrapper source, DeviceWrapper destination)
{
    g_wrapSource = std::move(source);
    g_wrapDestination = std::move(destination);
}

// Returning false lets every error path be a single `return fail(...)`.
bool FileCopyClass::fail(const QString& error)
{
    m_error = error;
    Sucessfull = false;
    return false;
}

bool FileCopyClass::Copy(const QString& SourceFile, const QString& Destination)
{
    m_error.clear();
    const qint64 chunk = CacheSize > 0 ? CacheSize : 32000;
    if (!FileExists(SourceFile))
        return fail(QStringLiteral("The file %1 does not exist.").arg(SourceFile));
    if (sameFile(SourceFile, Destination))
        return fail(QStringLiteral("The file %1 cannot be copied onto itself.").arg(SourceFile));

    QElapsedTimer clock;
    clock.start();
    QFile sourceFile(SourceFile);
    if (!sourceFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The file %1 cannot be read: %2")
                        .arg(SourceFile, sourceFile.errorString()));
    // The destination QFile only borrows the AtomicFile's handle and is unbuffered, so each write
    // goes straight to the temporary file. When only the QFile open fails, the reason is empty.
    platform::AtomicFile replacement(Destination);
    QFile destinationFile;
    const Result<> opened = replacement.open();
    if (!opened ||
        !destinationFile.open(replacement.handle(), QIODevice::WriteOnly | QIODevice::Unbuffered,
                              QFileDevice::DontCloseHandle))
        return fail(QStringLiteral("The file %1 cannot be written: %2")
                        .arg(Destination, opened ? QString() : opened.failure().text));

    // A wrapper receives the plain file and returns the device used in its place. The unique_ptr
    // keeps that device alive until Copy returns; with no wrapper set, the plain file is used.
    std::unique_ptr<QIODevice> wrappedIn = g_wrapSource ? g_wrapSource(&sourceFile) : nullptr;
    std::unique_ptr<QIODevice> wrappedOut =
        g_wrapDestination ? g_wrapDestination(&destinationFile) : nullptr;
    QIODevice* in = wrappedIn ? wrappedIn.get() : &sourceFile;
    QIODevice* out = wrappedOut ? wrappedOut.get() : &destinationFile;

    // Nothing is replaced unless every byte arrived; the temporary file goes with the object.
    auto writeFailed = [&](const QString& why) {
        replacement.abort();
        return fail(QStringLiteral("Copying to %1 failed: %2\r\n%1 was left as it was.")
                        .arg(Destination, why));
    };
    auto readFailed = [&] {
        replacement.abort();
        const QString why = in->errorString().isEmpty() ? QStringLiteral("the file ended early")
                                                        : in->errorString();
        return fail(QStringLiteral("Reading %1 failed: %2\r\n%3 was left as it was.")
                        .arg(SourceFile, why, Destination));
    };

    const qint64 length = sourceFile.size();
    qint64 written = 0;
    // A source shorter than one chunk is read in one call. Getting fewer bytes than its size
    // counts as a read failure.
    if (length < chunk) {
        const QByteArray all = in->read(length);
        if (all.size() != length)
            return readFailed();
        if (!writeAll(out, all.constData(), all.size()))
            return writeFailed(out->errorString());
        written = all.size();
    } else {
        qint64 readSize = chunk;
        qint64 readPos = 0;
        // Read straight into the pending buffer, which is written out every two chunks.
        QByteArray pending(3 * chunk, Qt::Uninitialized);
        qint64 pendingSize = 0;
        // Take chunk 32000 and length 100000: two reads fill 64000, which is written (PercentREady
        // 64). After the third read only 4000 remain, so readSize shrinks to 4000, and the flush
        // after the loop writes the last 36000. pendingSize stays below 2 * chunk before each
        // read, so the 3 * chunk buffer is never overrun.
        while (readPos < length) {
            if (in->read(pending.data() + pendingSize, readSize) != readSize)
                return readFailed();
            readPos += readSize;
            pendingSize += readSize;
            if (pendingSize >= 2 * chunk) {
                if (!writeAll(out, pending.constData(), pendingSize))
                    return writeFailed(out->errorString());
                written += pendingSize;
                pendingSize = 0;
            }
            PercentREady = int16_t(std::nearbyint(100.0 * double(written) / double(length)));
            if (length - readPos < readSize)
                readSize = length - readPos;
        }
        if (pendingSize > 0) {
            if (!writeAll(out, pending.constData(), pendingSize))
                return writeFailed(out->errorString());
            written += pendingSize;
        }
    }
    // The borrowed-handle QFile is closed before commit. A failed commit aborts and is reported
    // like a failed write.
    destinationFile.close();
    if (Result<> committed = replacement.commit(); !committed)
        return writeFailed(committed.failure().text);
    Sucessfull = true;
    // Elapsed milliseconds are rounded to whole seconds: 1499 ms gives 1 and 1600 ms gives 2.
    SecondsTaken = int32_t(std::nearbyint(double(clock.elapsed()) / 1000.0));
    return true;
}
