#pragma once
// The first burning engine: writes a list of files to a CD as ISO 9660 with Joliet and Rock Ridge
// names, on a real drive or on the image drive (an ISO file in "<data folder>/Images"). Drives
// are named by letter; the events arrive on the owner's thread while the burn runs on a worker.
//
// A burn ends with exactly one Finished or Message; Message comes only once the drive is idle
// again, so the owner may take it as the end. The burn list is emptied by every Burn call.

#include "components/burn/BurnJob.h"
#include "components/burn/DriveChoice.h"
#include "components/burn/OpticalDrives.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class cAudioDataBurner : public QObject {
    Q_OBJECT
public:
    explicit cAudioDataBurner(QObject* parent = nullptr);
    ~cAudioDataBurner() override;

    // The drives, the image drive last; DriveName(1..count) begins with the drive's letter
    // ("D: VENDOR MODEL", "E: ISO image file").
    int32_t DriveCount();
    QString DriveName(int32_t index);
    // Write speeds in KB/s of the drive of `letter`; Speed(1..count) answers for that drive.
    int32_t SpeedCount(QString& letter);
    int32_t Speed(int32_t index) const;
    // A disc in the drive; a blank disc in it. The image drive is always both.
    bool IsDriveReady(const QString& letter);
    bool IsDiscEmpty(const QString& letter);

    // Takes a readable file into the burn list; false for a file that cannot be read or whose
    // name is already on the disc (names are compared without regard to case).
    bool AddFile(QString& path);
    QString VolumeLabel() const { return m_volumeLabel; }
    void VolumeLabel(const QString& label) { m_volumeLabel = label; }
    // Every file system value gives ISO 9660 with Joliet and Rock Ridge.
    QString FileSystem() const { return m_fileSystem; }
    void FileSystem(const QString& fileSystem) { m_fileSystem = fileSystem; }
    QString PublisherId() const { return m_publisherId; }
    void PublisherId(const QString& id) { m_publisherId = id; }
    QString ApplicationId() const { return m_applicationId; }
    void ApplicationId(const QString& id) { m_applicationId = id; }
    // True leaves the disc open for another session; false closes it. An image is always closed.
    bool SessionOption() const { return m_sessionOption; }
    void SessionOption(bool open) { m_sessionOption = open; }
    // Starts writing the burn list; speed in KB/s, 65535 the fastest. Nothing happens while a
    // burn runs; every other call ends with Finished or Message.
    void Burn(const QString& letter, int32_t speed);
    bool OpenTray(const QString& letter);
    bool CloseTray(const QString& letter);
    // Stops a running burn and waits for the drive (no event follows); empties the burn list.
    void Close();

    // Stops a running burn: it ends with Message(kCancelled, "Burn cancelled.").
    void abort();
    bool isBurning() const { return m_job.isRunning(); }
    // A simulated burn goes through every step without writing (no image file either).
    bool simulation() const { return m_simulation; }
    void setSimulation(bool on) { m_simulation = on; }
    // The image file the last burn on the image drive wrote, empty otherwise.
    QString imageFile() const { return m_job.imageFile(); }
    // Bytes the disc in the drive can take (a CD's capacity on the image drive), 0 when unknown.
    int64_t discCapacity(const QString& letter);
    // Bytes the burn list takes as a disc image; -1 when it cannot be built.
    int64_t imageSize() const;
    QStringList burnList() const { return m_files; }

signals:
    void BurnStarted();
    void Progress(int16_t percent);
    void ClosingSession();
    void Finished();
    void Message(int32_t number, const QString& text);

private:
    optical::BurnRequest request() const;

    BurnJob m_job;
    DriveChoice m_drives;
    QStringList m_files;
    QString m_volumeLabel;
    QString m_fileSystem = QStringLiteral("CDFS");
    QString m_publisherId;
    QString m_applicationId;
    bool m_sessionOption = false;
    bool m_simulation = false;
};
