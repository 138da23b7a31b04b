#pragma once
// The optical drives and the burn itself, on libburn (drives, writing) and libisofs (the ISO 9660
// + Joliet + Rock Ridge file system). One drive list for the whole process, shared by both
// burning engines, so a drive has the same letter in both: the real drives libburn finds, then
// the image drive, which writes an ISO file through libburn's "stdio:" pseudo-drive.
//
// The libraries are started once per process and every call into them is serialised here; only
// a burn's writing runs in libburn's own thread, followed by polling from the caller's thread.

#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace optical {

struct Drive {
    QString letter;  // "D:", "E:", ...
    QString address; // libburn's address ("/dev/sr0"); empty for the image drive
    QString vendor;
    QString product;
    bool image = false;
};

// Starts libburn and libisofs (once); false when they could not be started.
bool librariesReady();

// The drives, real ones first, the image drive last. A list a few seconds old is scanned again,
// unless a drive is in use, when it stays as it was.
std::vector<Drive> drives();
// The drive of a letter ("D", "D:", "d: ..."), looked up in the current list; false when none.
bool findDrive(const QString& letter, Drive* drive);

// Where the image drive writes: "<data folder>/Images".
QString imageFolder();

enum class DiscState { NoDisc, NotReady, Blank, NotBlank };
DiscState discState(const Drive& drive);
// Write speeds in kB/s as the drive reports them (none for the image drive).
std::vector<int> writeSpeeds(const Drive& drive);
// Bytes the disc can take: the free space of a blank disc, a CD's capacity on the image drive.
int64_t capacityBytes(const Drive& drive);
// Opening and closing the tray; the image drive has none and nothing happens.
bool openTray(const Drive& drive);
bool closeTray(const Drive& drive);

struct BurnRequest {
    Drive drive;
    QStringList files; // paths; each goes into the disc's root under its own name
    QString volumeName;
    QString publisherId;
    QString applicationId;
    bool joliet = true;
    // Rock Ridge names on the ISO 9660 tree; without them that tree holds plain ISO names only.
    bool rockRidge = true;
    bool closeDisc = true; // false leaves a disc (not an image) open for another session
    int32_t speed = 0;     // kB/s; 0 or 65535 the fastest
    bool simulate = false;
    QString imageName; // the image drive's file name without ".iso" (the CD name)
};

// Reports of a running burn, called on the burning thread.
struct BurnReports {
    std::function<bool()> abortRequested;
    std::function<void(int files, int folders)> fileCount;
    std::function<void(const QString& path)> addingFile;
    std::function<void()> writingStarted;
    std::function<void(int percent)> progress;
    std::function<void()> closing;
};

enum class BurnEnd { Done, Failed, Cancelled };
struct BurnResult {
    BurnEnd end = BurnEnd::Failed;
    int32_t code = 0;
    QString text;
    QString imageFile; // the image drive's new file (none after a simulation)
};

// Error codes of the results (libburn's own codes pass through for its failures).
enum BurnError : int32_t {
    kNoLibrary = 1,
    kNoDrive,
    kDriveUnavailable,
    kDiscNotBlank,
    kUnreadableFile,
    kSameName,
    kDoesNotFit,
    kImageFolder,
    kNothingToBurn,
    kWriteFailed,
    kCancelled
};

// Builds the file system of the files and writes it to the drive; returns when libburn has ended
// the write. Nothing is left of an image that did not end well.
BurnResult writeDisc(const BurnRequest& request, const BurnReports& reports);

// An audio CD on a real drive: each file holds one track's CD audio (44.1 kHz 16-bit stereo,
// little-endian, whole 2352-byte sectors). The image drive takes no audio: it is refused.
struct AudioDiscRequest {
    Drive drive;
    QStringList trackFiles;
    int32_t speed = 0; // kB/s; 0 or 65535 the fastest
    bool closeDisc = true;
};
BurnResult writeAudioDisc(const AudioDiscRequest& request, const BurnReports& reports);

// Bytes the image of a request would take; a failure with the reason when it cannot be built.
Result<int64_t> imageBytes(const BurnRequest& request);

// How long a write waits, once the drive is idle, for libburn's write thread to end: 10 s. Tests
// of a write whose thread never started wait a shorter time.
std::chrono::milliseconds writeThreadWait();
void setWriteThreadWait(std::chrono::milliseconds wait);

} // namespace optical
