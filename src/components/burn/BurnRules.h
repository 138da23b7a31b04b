#pragma once
// The burner components' own rules, apart from the libraries so they can be tested by table:
// drive letters, the image drive's file names, disc capacity, write speeds, names on the disc,
// the stages a burn reports and the texts the components give.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace burnrules {

// Drives get letters in scan order from "D:" on; the image drive comes after the real drives.
// There are letters for at most 23 drives ("D:" to "Z:"); an empty text past them.
QString driveLetter(int index);
// The letter a caller hands over ("D", "d:", "D: Image file"): its first character in upper case,
// or an empty text.
QChar letterOf(const QString& text);
// What a drive list shows after the letter: "VENDOR MODEL (/dev/sr0)"; the image drive has no
// vendor and no address.
QString driveDescription(const QString& vendor, const QString& product, const QString& address);

// Speeds reported by a drive (kB/s, 1000 bytes a second) as the speed list shows them: each once,
// fastest first, none that is zero or less.
std::vector<int32_t> speedList(const std::vector<int>& reported);
// The speed handed to the drive: "Max." (65535) and anything not positive mean the fastest.
int libraryWriteSpeed(int32_t speed);

// The image drive writes an ISO file named after the CD name, never over an existing file:
// the name made safe for a file name, "Image" when nothing is left of it.
QString imageBaseName(const QString& cdName);
// The n-th candidate (from 1): "<base>.iso", then "<base> (2).iso", "<base> (3).iso", ...
QString imageFileName(const QString& base, int n);

// A CD's data capacity: what the image drive offers, since the file holding the image could
// grow without end (80 minutes of 2048-byte sectors).
constexpr int64_t kSectorBytes = 2048;
constexpr int64_t kCdSectors = 360000;
constexpr int64_t kCdCapacityBytes = kSectorBytes * kCdSectors;
bool fitsOnDisc(int64_t imageBytes, int64_t capacityBytes);
// "The files do not fit on the disc: 812.3 MB are needed, 703.1 MB are free."
QString doesNotFitText(int64_t imageBytes, int64_t capacityBytes);
// Megabytes of 1024 * 1024 bytes with one decimal, as the texts above show them.
QString megabytes(int64_t bytes);

// The volume name as the disc keeps it: at most 32 bytes of UTF-8, cut between characters.
QByteArray volumeId(const QString& name);

// Two files whose names a disc reader would take for the same (Joliet readers ignore case) cannot
// both go into the disc's root: the key under which a name is compared.
QString discNameKey(const QString& fileName);
// The n-th candidate (from 1) for a file name that must not meet another on the disc, numbered
// as the image files are: "<name>.<ext>", then "<name> (2).<ext>", "<name> (3).<ext>", ...
QString numberedFileName(const QString& fileName, int n);
// Whether the file of `path` would take a name on the disc that one of `files` already has.
bool nameTaken(const QStringList& files, const QString& path);

// The file systems the second engine writes for its three boxes. ISO 9660 is the base of every
// disc libisofs writes and cannot be left out: without "ISO" it carries no Rock Ridge names,
// unless nothing else that can be written is chosen. UDF cannot be written.
struct FileSystems {
    bool joliet = false;
    bool rockRidge = false;
    QStringList notes; // what differs from the choice, for the log as the burn starts
};
FileSystems fileSystemsFor(bool iso, bool joliet, bool udf);

// What the writer is doing, from the library's drive state, and the events it gives rise to.
enum class DriveActivity { Idle, Preparing, Writing, Closing };
enum class BurnStage { Started, Closing };
// Follows the drive's activity while a burn runs and tells which stage events to raise: the
// start once, when writing begins, and the closing once, when the drive closes the session. A
// poll can miss a short state (a file is written and closed at once): a burn that went well
// raises at its end the stages that went by unseen, so every good burn reports both.
class StageTracker {
public:
    std::vector<BurnStage> observe(DriveActivity activity);
    std::vector<BurnStage> finish(bool wroteWell);
    bool started() const { return m_started; }
    bool closing() const { return m_closing; }

private:
    bool m_started = false;
    bool m_closing = false;
};
// Whole percents of the sectors written, 0 to 100.
int progressPercent(int64_t sector, int64_t sectors);

// Texts the components report.
QString nothingToBurnText();
QString noSuchDriveText(const QString& letter);
QString driveUnavailableText();
QString discNotBlankText(const QString& letter);
QString cannotReadFileText(const QString& path);
QString sameNameText(const QString& path);
QString cannotCreateFolderText(const QString& folder);
// A folder that is there but takes no new file, and a file that cannot be written, with the
// system's reason.
QString cannotWriteIntoFolderText(const QString& folder, const QString& reason);
QString cannotWriteFileText(const QString& path, const QString& reason);
QString burnCancelledText();
QString burnFailedText();

} // namespace burnrules
