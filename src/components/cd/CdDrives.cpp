#include "components/cd/CdDrives.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

#include <sys/stat.h>

#include <cdio/cdio.h>
#include <cdio/device.h>
#include <cdio/logging.h>

namespace {

struct ListedImage {
    QString cue;
    bool found = false; // found in the images folder rather than added by path
};

struct DriveTable {
    QMutex mutex;
    bool scanned = false;
    QVector<CdDrive> drives;     // real drives, in scan order
    QVector<ListedImage> images; // in the order they were added or found
    QString imagesFolder;        // where the images found were looked for
};

int imageAt(const DriveTable& t, const QString& cue)
{
    for (int i = 0; i < t.images.size(); ++i)
        if (t.images[i].cue == cue)
            return i;
    return -1;
}

DriveTable& table()
{
    static DriveTable t;
    return t;
}

// libcdio reports what it cannot read on standard error; the callers say it in their own words.
void quietLog(cdio_log_level_t level, const char* message)
{
    if (level >= CDIO_LOG_ASSERT)
        fprintf(stderr, "libcdio: %s\n", message);
}

void quietLibcdio()
{
    static const bool done = [] {
        cdio_log_set_handler(quietLog);
        // libcdio guards its log against recursion with one flag for all threads, so two tracks
        // read at once that both log would trip its assertion. Only its assertions are shown
        // anyway: the messages below them are not even made.
        cdio_loglevel_default = CDIO_LOG_ASSERT;
        return true;
    }();
    (void)done;
}

QString letterAt(int index)
{
    // "D:" to "Z:", then on as the columns of a sheet are named: "AA:", "AB:", ... "ZZ:",
    // "AAA:". The first 23 keep their letters; every name stays unique however many there are.
    int n = index + ('D' - 'A') + 1; // "A" is 1
    QString letters;
    while (n > 0) {
        const int digit = (n - 1) % 26;
        letters.prepend(QChar(char16_t('A' + digit)));
        n = (n - 1) / 26;
    }
    return letters + QLatin1Char(':');
}

QString modelOf(const char* device)
{
    CdIo_t* cdio = cdio_open(device, DRIVER_DEVICE);
    if (!cdio)
        return QString();
    cdio_hwinfo_t info{};
    QString model;
    if (cdio_get_hwinfo(cdio, &info))
        model = QStringLiteral("%1 %2")
                    .arg(QString::fromLatin1(info.psz_vendor).trimmed(),
                         QString::fromLatin1(info.psz_model).trimmed())
                    .trimmed();
    cdio_destroy(cdio);
    return model;
}

void scanLocked(DriveTable& t)
{
    if (t.scanned)
        return;
    t.scanned = true;
    quietLibcdio();
    driver_id_t driver = DRIVER_DEVICE;
    // NULL when the machine has no drive: an empty list, not an error.
    char** devices = cdio_get_devices_ret(&driver);
    if (!devices)
        return;
    for (char** d = devices; *d; ++d) {
        CdDrive drive;
        drive.address = QFile::decodeName(*d);
        drive.model = modelOf(*d);
        t.drives.push_back(drive);
    }
    cdio_free_device_list(devices);
}

// What a disc image's files are now: a pair written again (by a burn, or copied over) has
// another inode, size or time, so its table of contents is read again.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
struct ImageStamp {
    FileStamp cue;
    FileStamp bin;
    bool operator==(const ImageStamp&) const = default;
};

std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size,
                     int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// Only a pair as the image drive writes it (X.cue beside X.bin) is stamped: the data file of
// any other sheet is not looked at, so such a sheet is read each time.
std::optional<ImageStamp> imageStampOf(const QString& cuePath)
{
    const QFileInfo cue(cuePath);
    const std::optional<FileStamp> sheet = stampOf(cuePath);
    const std::optional<FileStamp> data =
        stampOf(cue.path() + QLatin1Char('/') + cue.completeBaseName() + QStringLiteral(".bin"));
    if (!sheet || !data)
        return std::nullopt;
    return ImageStamp{*sheet, *data};
}

// The tables of contents of the images read so far, each with the stamp it was read at: an
// image that has not changed is not read again (the disc poll asks every few seconds).
struct TocCache {
    std::mutex mutex;
    std::map<QString, std::pair<ImageStamp, CdToc>> images;
};

TocCache& tocCache()
{
    static TocCache c;
    return c;
}

std::atomic<int> s_tocReads{0};

} // namespace

QString CdDrive::name() const
{
    QString n = letter + QLatin1Char(' ') + address;
    if (!model.isEmpty())
        n += QStringLiteral(" (%1)").arg(model);
    return n;
}

bool CdToc::hasAudio() const
{
    for (const CdTrack& t : tracks)
        if (t.audio)
            return true;
    return false;
}

bool CdToc::complete() const
{
    for (const CdTrack& t : tracks)
        if (t.firstLsn >= leadoutLsn)
            return false;
    return true;
}

const CdTrack* CdToc::track(int number) const
{
    for (const CdTrack& t : tracks)
        if (t.number == number)
            return &t;
    return nullptr;
}

namespace cddrives {

QVector<CdDrive> list()
{
    DriveTable& t = table();
    QMutexLocker lock(&t.mutex);
    scanLocked(t);
    QVector<CdDrive> all = t.drives;
    for (const ListedImage& listed : t.images) {
        CdDrive image;
        image.address = listed.cue;
        image.image = true;
        all.push_back(image);
    }
    for (int i = 0; i < all.size(); ++i)
        all[i].letter = letterAt(i);
    return all;
}

int addImage(const QString& cuePath)
{
    const QString path = QFileInfo(cuePath).absoluteFilePath();
    DriveTable& t = table();
    QMutexLocker lock(&t.mutex);
    scanLocked(t);
    int at = imageAt(t, path);
    if (at < 0) {
        t.images.push_back({path, false});
        at = int(t.images.size()) - 1;
    }
    return int(t.drives.size()) + at;
}

void findImages()
{
    const QString folder = QDir::cleanPath(platform::ImagesFolder());
    // A pair is a cue sheet with the data file the image drive writes beside it.
    QStringList found;
    const QDir dir(folder);
    for (const QFileInfo& cue :
         dir.entryInfoList({QStringLiteral("*.cue")}, QDir::Files, QDir::Name))
        if (QFileInfo::exists(cue.path() + QLatin1Char('/') + cue.completeBaseName() +
                              QStringLiteral(".bin")))
            found << cue.absoluteFilePath();
    DriveTable& t = table();
    QMutexLocker lock(&t.mutex);
    scanLocked(t);
    if (t.imagesFolder != folder) {
        t.images.removeIf([](const ListedImage& listed) { return listed.found; });
        t.imagesFolder = folder;
    }
    for (const QString& cue : found)
        if (imageAt(t, cue) < 0)
            t.images.push_back({cue, true});
}

void removeImage(const QString& cuePath)
{
    const QString path = QFileInfo(cuePath).absoluteFilePath();
    DriveTable& t = table();
    QMutexLocker lock(&t.mutex);
    t.images.removeIf([&path](const ListedImage& listed) { return listed.cue == path; });
}

QString letterOf(const QString& driveName)
{
    const int colon = int(driveName.indexOf(QLatin1Char(':')));
    if (colon < 1)
        return QString();
    const QString letters = driveName.left(colon + 1);
    for (int i = 0; i < colon; ++i)
        if (!letters[i].isLetter())
            return QString();
    return letters;
}

int indexOfLetter(const QString& driveName)
{
    const QString letter = letterOf(driveName);
    if (letter.isEmpty())
        return -1;
    const QVector<CdDrive> drives = list();
    for (int i = 0; i < drives.size(); ++i)
        if (drives[i].letter.compare(letter, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

CdIo_t* open(const CdDrive& drive, QString& error)
{
    quietLibcdio();
    // libcdio parses a cue sheet with strtok, whose state all threads share: two tracks of one
    // image opened at once could each read the other's sheet. Opens take turns.
    static std::mutex opening;
    const std::lock_guard<std::mutex> lock(opening);
    const QByteArray address = QFile::encodeName(drive.address);
    if (drive.image) {
        const QFileInfo cue(drive.address);
        if (!cue.isFile()) {
            error = QStringLiteral("The disc image does not exist: %1").arg(drive.address);
            return nullptr;
        }
        // libcdio reads the .bin that the sheet names, beside it.
        CdIo_t* cdio = cdio_open_cue(address.constData());
        if (!cdio)
            error = QStringLiteral("The disc image cannot be read (a damaged cue sheet, or its "
                                   "data file is missing): %1")
                        .arg(drive.address);
        return cdio;
    }
    CdIo_t* cdio = cdio_open(address.constData(), DRIVER_DEVICE);
    if (!cdio)
        error =
            QStringLiteral("The drive %1 (%2) cannot be opened.").arg(drive.letter, drive.address);
    return cdio;
}

QString incompleteImage(const CdDrive& drive)
{
    return QStringLiteral("The disc image is shorter than its cue sheet says: %1")
        .arg(drive.address);
}

CdToc readToc(CdIo_t* cdio)
{
    CdToc toc;
    const track_t first = cdio_get_first_track_num(cdio);
    const track_t count = cdio_get_num_tracks(cdio);
    // No disc (or none readable): a drive without tracks.
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return toc;
    toc.leadoutLsn = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
    for (int n = first; n < first + count; ++n) {
        CdTrack t;
        t.number = n;
        t.audio = cdio_get_track_format(cdio, track_t(n)) == TRACK_FORMAT_AUDIO;
        t.firstLsn = cdio_get_track_lsn(cdio, track_t(n));
        toc.tracks.push_back(t);
    }
    // A track runs to the next one's start (the last to the lead-out).
    for (size_t i = 0; i < toc.tracks.size(); ++i) {
        const int32_t end = i + 1 < toc.tracks.size() ? toc.tracks[i + 1].firstLsn : toc.leadoutLsn;
        toc.tracks[i].sectors = std::max<int32_t>(end - toc.tracks[i].firstLsn, 0);
    }
    return toc;
}

bool readToc(const CdDrive& drive, CdToc& toc, QString& error)
{
    toc = CdToc();
    // Stamped before the read: a pair rewritten meanwhile is read again next time.
    const std::optional<ImageStamp> stamp =
        drive.image ? imageStampOf(drive.address) : std::nullopt;
    if (stamp) {
        TocCache& cache = tocCache();
        const std::lock_guard<std::mutex> lock(cache.mutex);
        const auto found = cache.images.find(drive.address);
        if (found != cache.images.end() && found->second.first == *stamp) {
            toc = found->second.second;
            return true;
        }
    }
    ++s_tocReads;
    CdIo_t* cdio = open(drive, error);
    if (!cdio)
        return false;
    toc = readToc(cdio);
    cdio_destroy(cdio);
    if (!toc.complete()) {
        error = incompleteImage(drive);
        toc = CdToc();
        return false;
    }
    if (stamp) {
        TocCache& cache = tocCache();
        const std::lock_guard<std::mutex> lock(cache.mutex);
        cache.images[drive.address] = {*stamp, toc};
    }
    return true;
}

int tocReads()
{
    return s_tocReads.load();
}

bool eject(const CdDrive& drive, QString& error)
{
    if (drive.image)
        return true;
    const QByteArray address = QFile::encodeName(drive.address);
    const driver_return_code_t rc = cdio_eject_media_drive(address.constData());
    if (rc != DRIVER_OP_SUCCESS) {
        error = QStringLiteral("The drive %1 cannot be opened: %2")
                    .arg(drive.letter, QString::fromLatin1(cdio_driver_errmsg(rc)));
        return false;
    }
    return true;
}

} // namespace cddrives
