#pragma once
// Reading the audio sectors of a disc, shared by the ripper and the tracks read as sources.

#include <QString>

#include <cstdint>

typedef struct _CdIo CdIo_t;
typedef struct cdrom_drive_s cdrom_drive_t;
typedef struct cdrom_paranoia_s cdrom_paranoia_t;

// Reads the sectors of a track one after the other through paranoia, which verifies and repairs
// what a drive reads (and reads an image like a drive); straight from the disc where paranoia
// cannot take the drive.
class SectorReader {
public:
    SectorReader(CdIo_t* cdio, bool image);
    ~SectorReader();
    SectorReader(const SectorReader&) = delete;
    SectorReader& operator=(const SectorReader&) = delete;

    void seek(int32_t lsn);
    // The sector the next read starts at.
    int32_t next() const { return m_next; }
    // Reads `count` sectors into `out` (samples in host order); false with a reason.
    bool read(int count, int16_t* out, QString& error);

private:
    CdIo_t* m_cdio;
    cdrom_drive_t* m_drive = nullptr;
    cdrom_paranoia_t* m_paranoia = nullptr;
    int32_t m_next = 0;
};
