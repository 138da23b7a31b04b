#pragma once
// The tracks of the discs in the drives (and of the disc images listed after them) as sources of
// the audio engine: "E:/Track01.cda" reads as a WAV file of track 1 of the disc in E:.

#include "components/cd/CdDrives.h"

#include <chrono>

namespace cddrives {

// Installs the reader of disc tracks into the audio engine (setDiscTrackReader), for the process.
void installTrackReader();

// A real drive is read by one reader at a time, so that two readers never make it seek back and
// forth between them; the claims of one thread nest. A disc image is read by any number at once.
class DriveClaim {
public:
    // Waits up to `wait` for the drive; held() is false when another reader kept it that long.
    DriveClaim(const CdDrive& drive, std::chrono::milliseconds wait);
    ~DriveClaim();
    DriveClaim(const DriveClaim&) = delete;
    DriveClaim& operator=(const DriveClaim&) = delete;

    bool held() const { return m_held; }
    // The text for a claim not held.
    static QString busy(const CdDrive& drive);
    // How long a reader waits for a drive another reader holds.
    static constexpr std::chrono::milliseconds kWait{5000};

private:
    QString m_address; // empty when nothing is held, or for an image
    bool m_held = false;
};

} // namespace cddrives
