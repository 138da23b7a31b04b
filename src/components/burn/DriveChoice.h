#pragma once
// The drive list a burner component offers and the write speeds of the drive last asked about;
// both kinds of burner name their drives by letter in the same way.

#include "components/burn/OpticalDrives.h"

#include <QString>

#include <cstdint>
#include <vector>

class DriveChoice {
public:
    // Scans again and tells how many drives there are.
    int32_t count();
    // The drive of a number from 1 (the list is scanned when none was yet); nullptr past it.
    const optical::Drive* at(int32_t index);
    // "D: VENDOR MODEL (/dev/sr0)".
    QString name(int32_t index);
    // The drive of a letter, from the list shown or else from a fresh scan.
    bool find(const QString& letter, optical::Drive* found);
    // Write speeds in KB/s of the drive of `letter`; speed(1..count) answers for that drive.
    int32_t speedCount(const QString& letter);
    int32_t speed(int32_t index) const;
    bool openTray(const QString& letter);
    bool closeTray(const QString& letter);

private:
    std::vector<optical::Drive> m_drives;
    std::vector<int32_t> m_speeds;
};
