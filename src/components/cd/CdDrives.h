#pragma once
// The CD drives of the machine as the program names them, and the table of contents of the disc
// in one. Drives get the letters "D:", "E:", ... "Z:" in scan order, then "AA:", "AB:", ...; each
// also carries its device address. A drive is named by its whole letter, up to the colon. Disc
// images (a BIN/CUE pair, opened by its .cue file) are listed after the drives and read like a
// disc in a drive: as the burners' drive lists end with the image drive, the readers' end with
// the discs it wrote.

#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

struct CdDrive {
    QString letter;  // "D:"
    QString address; // "/dev/sr0", or the .cue path of an image
    QString model;   // vendor and model of a drive; empty for an image
    bool image = false;

    // The name the components give: letter, address and model ("D: /dev/sr0 (VENDOR MODEL)").
    QString name() const;
};

struct CdTrack {
    int number = 0;       // as on the disc
    bool audio = false;   // false: a data track
    int32_t firstLsn = 0; // first sector
    int32_t sectors = 0;  // length in sectors of 1/75 s
};

// What a disc holds. A drive without a disc has no tracks.
struct CdToc {
    std::vector<CdTrack> tracks;
    int32_t leadoutLsn = 0; // first sector after the last track

    bool hasAudio() const;
    // Every track starts before the lead-out. A disc image whose data file was cut short has
    // tracks that start past its end, and the track before them would read past it.
    bool complete() const;
    // The track of that number, or null.
    const CdTrack* track(int number) const;
};

namespace cddrives {

// CD-DA: 75 sectors a second, 588 stereo 16-bit samples (2352 bytes) a sector.
constexpr int kSectorsPerSecond = 75;
constexpr int kSamplesPerSector = 588;
constexpr int kBytesPerSector = 2352;
// Sector addresses (LSN) start 2 seconds after the disc's time 0 (MSF).
constexpr int kPregapSectors = 150;

// The drives found by the first call (a machine without a drive has none; no error), then the
// images added, in that order. Safe from any thread.
QVector<CdDrive> list();
// Lists a disc image (its .cue path) after the drives and returns its position; an image already
// listed keeps its position.
int addImage(const QString& cuePath);
// Lists the BIN/CUE pairs of the images folder (where the image drive writes) that are not listed
// yet, after the others, in name order. A pair keeps its place once found, so the letters do not
// move under a window that shows them; one whose files went reads as an empty drive. The pairs
// found in another folder (the data folder changed) are taken off.
void findImages();
// Takes an image off the list; the drives after it move up (and change their letters).
void removeImage(const QString& cuePath);
// The letters and colon that start a drive name ("D:", "AB:"); "" when it starts with none.
QString letterOf(const QString& driveName);
// The drive whose letter starts `driveName` ("D:", "AB:" or a whole name); -1 when none.
int indexOfLetter(const QString& driveName);

// Reads the table of contents of the disc in `drive`. False with a reason when the drive or the
// image cannot be opened, or the image is cut short; an empty drive gives true and no tracks.
// An image pair whose files have not changed since its last read is not read again.
bool readToc(const CdDrive& drive, CdToc& toc, QString& error);
// How many tables of contents were read from a drive or an image so far (not those an unchanged
// image was answered with).
int tocReads();

// Opens the door of a drive; an image has none (nothing happens, true).
bool eject(const CdDrive& drive, QString& error);

} // namespace cddrives

typedef struct _CdIo CdIo_t;

namespace cddrives {

// Opens the disc in `drive` for reading (the caller destroys it with cdio_destroy); null with a
// reason when the drive or the image cannot be opened. Each thread opens its own.
CdIo_t* open(const CdDrive& drive, QString& error);
// The table of contents of an opened disc, as it stands.
CdToc readToc(CdIo_t* cdio);
// The error text of a disc whose table of contents is not complete().
QString incompleteImage(const CdDrive& drive);

} // namespace cddrives
