#pragma once
// The second burning engine: the same drives as the first (indexed from 0, identified by their
// letters), the file systems chosen per burn, and a finer report of the burn's stages. The ISO
// 9660 tree is always written, with Rock Ridge names while "ISO" is chosen (or nothing else that
// can be written); Joliet is added when chosen; UDF cannot be written
// (burnrules::fileSystemsFor says what was written instead).
//
// A burn that went well reports Completed, Done and End, in that order; one that failed reports
// Error, one that was aborted Canceled and then Error, and neither of those is followed by End.

#include "components/burn/BurnJob.h"
#include "components/burn/OpticalDrives.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class cBurner : public QObject {
    Q_OBJECT
public:
    explicit cBurner(QObject* parent = nullptr);
    ~cBurner() override;

    // The drives, the image drive last: DriveId(i) is its letter ("D:"), DriveName(i) the rest
    // ("VENDOR MODEL (/dev/sr0)", "ISO image file"), for i from 0 to the count less 1.
    int32_t DriveCount();
    QString DriveId(int32_t index);
    QString DriveName(int32_t index);

    // Starts a new burn list with the default choices (ISO and Joliet, no UDF, no volume name).
    void NewSession();
    bool UseISO() const { return m_useIso; }
    void UseISO(bool use) { m_useIso = use; }
    bool UseJoliet() const { return m_useJoliet; }
    void UseJoliet(bool use) { m_useJoliet = use; }
    bool UseUDF() const { return m_useUdf; }
    void UseUDF(bool use) { m_useUdf = use; }
    QString VolumeName() const { return m_volumeName; }
    void VolumeName(const QString& name) { m_volumeName = name; }
    // Puts a file on the disc to write. The answer tells whether it can be read and its name is
    // free; a file that cannot be burned ends the burn with Error.
    bool AddFile(QString& path);
    // Starts writing on drive `index`; nothing happens while a burn runs, every other call ends
    // with End or Error.
    void Burn(int32_t index);

    // Stops a running burn: Canceled, then Error.
    void abort();
    // Stops a running burn and waits for the drive, without events (a window closing).
    void stop();
    bool isBurning() const { return m_job.isRunning(); }
    bool simulation() const { return m_simulation; }
    void setSimulation(bool on) { m_simulation = on; }
    QString imageFile() const { return m_job.imageFile(); }
    int64_t discCapacity(int32_t index);
    int64_t imageSize() const;
    QStringList burnList() const { return m_files; }

signals:
    void Initializing();
    void FileCount(int32_t files, int32_t folders);
    void AddingFile(const QString& path);
    void BurnStarted();
    void Progress(int32_t percent);
    void Finalizing();
    void Completed();
    void Done();
    void Canceled();
    void End();
    void Error(const QString& code, const QString& description);

private:
    bool drive(int32_t index, optical::Drive* found);
    optical::BurnRequest request() const;

    BurnJob m_job;
    std::vector<optical::Drive> m_drives;
    QStringList m_files;
    QString m_volumeName;
    bool m_useIso = true;
    bool m_useJoliet = true;
    bool m_useUdf = false;
    bool m_simulation = false;
};
