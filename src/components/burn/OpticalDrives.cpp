#include "components/burn/OpticalDrives.h"

#include "components/burn/BurnRules.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

// libisofs first: in C++ libburn.h puts its declarations into a namespace of its own.
#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

namespace optical {
namespace {

using namespace std::chrono_literals;
using burnrules::DriveActivity;

// libburn's message codes: a write refused while the drive's previous job is ending; the closing
// word on a failed write, which follows the message that says what failed; the last word of a
// write's own thread.
constexpr int kPreviousJobStillRunning = 0x20102;
constexpr int kBurnRunFailed = 0x2010b;
constexpr int kWriteThreadEnded = 0x20178;

// libburn keeps one drive table for the process and libisofs one message queue: every call into
// either goes through this lock.
std::mutex& libraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct DriveTable {
    bool scanned = false;
    std::chrono::steady_clock::time_point scannedAt;
    std::vector<Drive> drives;
    int inUse = 0; // drives grabbed now; libburn refuses to scan while any is
};

DriveTable& driveTable()
{
    static DriveTable table;
    return table;
}

char* cText(const char* text)
{
    // The libraries take texts they do not change through non-const pointers.
    return const_cast<char*>(text);
}

bool startLibraries()
{
    // Flag 1: libisofs leaves the process locale alone; names are UTF-8 whatever the locale.
    if (iso_init_with_flag(1) < 0)
        return false;
    iso_set_local_charset(cText("UTF-8"), 0);
    iso_set_msgs_severities(cText("SORRY"), cText("NEVER"), cText("libisofs: "));
    if (!burn::burn_initialize()) {
        iso_finish();
        return false;
    }
    // Messages are queued, never printed: from SORRY on for the reports, and libburn's down to
    // DEBUG for the note that a write's thread has ended.
    burn::burn_msgs_set_severities(cText("DEBUG"), cText("NEVER"), cText("libburn: "));
    return true;
}

struct LibraryMessage {
    int code = 0;
    QString text;
    int osErrno = 0; // the system's error behind it, when there is one
    // How telling: none (-1), libburn's closing word on a failed write (0), SORRY (1), worse (2).
    int rank = -1;
};

// The write threads whose end libburn has told; counted under the library lock.
int& writeThreadsEnded()
{
    static int ended = 0;
    return ended;
}

int severityNumber(const char* name)
{
    int number = 0;
    burn::burn_text_to_sev(cText(name), &number, 0);
    return number;
}

// Adds what the libraries queued since the last call to `worst`, which keeps the most telling
// message: the worst severity from SORRY on, the latest of equals, and libburn's closing "Burn run
// failed" only when nothing says more. The queues are emptied.
void takeMessages(LibraryMessage* worst)
{
    static const int sorry = severityNumber("SORRY");
    int code = 0;
    int osErrno = 0;
    char text[BURN_MSGS_MESSAGE_LEN];
    char severity[80];
    const auto consider = [&](int rank) {
        if (rank >= worst->rank) {
            worst->rank = rank;
            worst->code = code;
            worst->text = QString::fromUtf8(text).trimmed();
            worst->osErrno = osErrno;
        }
    };
    while (burn::burn_msgs_obtain(cText("ALL"), &code, text, &osErrno, severity) == 1) {
        if (code == kWriteThreadEnded)
            ++writeThreadsEnded();
        const int number = severityNumber(severity);
        if (number >= sorry)
            consider(code == kBurnRunFailed ? 0 : number == sorry ? 1 : 2);
    }
    int imageId = 0;
    osErrno = 0;
    while (iso_obtain_msgs(cText("SORRY"), &code, &imageId, text, severity) == 1)
        consider(qstrcmp(severity, "SORRY") == 0 ? 1 : 2);
}

LibraryMessage takeMessage()
{
    LibraryMessage worst;
    takeMessages(&worst);
    return worst;
}

QString takeLibraryMessage()
{
    return takeMessage().text;
}

QString trimmedField(const char* field)
{
    return QString::fromLatin1(field).trimmed();
}

std::vector<Drive> scanLocked()
{
    std::vector<Drive> found;
    burn::burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    int scanned = 0;
    while ((scanned = burn::burn_drive_scan(&infos, &count)) == 0)
        std::this_thread::sleep_for(10ms);
    if (scanned > 0 && infos) {
        for (unsigned int i = 0; i < count; ++i) {
            char address[BURN_DRIVE_ADR_LEN] = {};
            // One letter stays for the image drive.
            if (found.size() + 1 < 23 && burn::burn_drive_d_get_adr(infos[i].drive, address) > 0) {
                Drive drive;
                drive.letter = burnrules::driveLetter(int(found.size()));
                drive.address = QString::fromLocal8Bit(address);
                drive.vendor = trimmedField(infos[i].vendor);
                drive.product = trimmedField(infos[i].product);
                found.push_back(drive);
            }
            // Let go of the drive at once: it is grabbed by address when it is used.
            burn::burn_drive_info_forget(&infos[i], 0);
        }
        burn::burn_drive_info_free(infos);
    }
    takeLibraryMessage(); // a scan's notes are nobody's business
    Drive image;
    image.letter = burnrules::driveLetter(int(found.size()));
    image.image = true;
    image.product = QStringLiteral("ISO image file");
    found.push_back(image);
    return found;
}

// A drive grabbed by address for one operation; released (and the table told) when it goes.
class GrabbedDrive {
public:
    // Called with the library lock held.
    bool grab(const QString& address, bool load)
    {
        QByteArray adr = address.toLocal8Bit();
        if (burn::burn_drive_scan_and_grab(&m_infos, adr.data(), load ? 1 : 0) <= 0 || !m_infos) {
            m_infos = nullptr;
            return false;
        }
        ++driveTable().inUse;
        return true;
    }
    burn::burn_drive* drive() const { return m_infos ? m_infos[0].drive : nullptr; }
    // Called with the library lock held.
    void release(bool eject)
    {
        if (!m_infos)
            return;
        burn::burn_drive_release(m_infos[0].drive, eject ? 1 : 0);
        burn::burn_drive_info_free(m_infos);
        m_infos = nullptr;
        --driveTable().inUse;
    }
    // Every path releases under the lock; this is the last resort.
    ~GrabbedDrive() { release(false); }

private:
    burn::burn_drive_info* m_infos = nullptr;
};

// The disc status settles after a few inquiries on a real drive.
burn::burn_disc_status settledStatus(burn::burn_drive* drive)
{
    burn::burn_disc_status status = burn::burn_disc_get_status(drive);
    for (int i = 0; i < 50 && status == burn::BURN_DISC_UNREADY; ++i) {
        std::this_thread::sleep_for(100ms);
        status = burn::burn_disc_get_status(drive);
    }
    return status;
}

DriveActivity activityOf(burn::burn_drive_status status)
{
    switch (status) {
    case burn::BURN_DRIVE_IDLE:
        return DriveActivity::Idle;
    case burn::BURN_DRIVE_WRITING:
    case burn::BURN_DRIVE_WRITING_LEADIN:
    case burn::BURN_DRIVE_WRITING_PREGAP:
    case burn::BURN_DRIVE_WRITING_SYNC:
        return DriveActivity::Writing;
    case burn::BURN_DRIVE_WRITING_LEADOUT:
    case burn::BURN_DRIVE_CLOSING_TRACK:
    case burn::BURN_DRIVE_CLOSING_SESSION:
        return DriveActivity::Closing;
    default:
        return DriveActivity::Preparing;
    }
}

BurnResult failure(int32_t code, const QString& text)
{
    BurnResult result;
    result.end = BurnEnd::Failed;
    result.code = code;
    result.text = text;
    return result;
}

// The ISO 9660 + Joliet + Rock Ridge image of the request's files, as a source of bytes.
class IsoBuild {
public:
    ~IsoBuild()
    {
        if (m_source) {
            // Ends libisofs's generator thread if the writer did not take everything.
            if (m_source->cancel)
                m_source->cancel(m_source);
            burn::burn_source_free(m_source);
        }
        if (m_image) {
            for (int i = 0; i < 600 && iso_image_generator_is_running(m_image); ++i)
                std::this_thread::sleep_for(10ms);
            iso_image_unref(m_image);
        }
    }

    // Called with the library lock held.
    bool build(const BurnRequest& request, const BurnReports* reports, bool sizeOnly,
               BurnResult* fail)
    {
        if (request.files.isEmpty()) {
            *fail = failure(kNothingToBurn, burnrules::nothingToBurnText());
            return false;
        }
        QSet<QString> names;
        for (const QString& path : request.files) {
            const QFileInfo info(path);
            if (!info.isFile() || !info.isReadable()) {
                *fail = failure(kUnreadableFile, burnrules::cannotReadFileText(path));
                return false;
            }
            const QString key = burnrules::discNameKey(info.fileName());
            if (names.contains(key)) {
                *fail = failure(kSameName, burnrules::sameNameText(path));
                return false;
            }
            names.insert(key);
        }
        if (reports && reports->fileCount)
            reports->fileCount(int(request.files.size()), 0);
        if (iso_image_new(burnrules::volumeId(request.volumeName).constData(), &m_image) < 0) {
            *fail = failure(kNoLibrary, burnrules::burnFailedText());
            return false;
        }
        if (!request.publisherId.isEmpty())
            iso_image_set_publisher_id(m_image, request.publisherId.toUtf8().constData());
        if (!request.applicationId.isEmpty())
            iso_image_set_application_id(m_image, request.applicationId.toUtf8().constData());
        IsoDir* root = iso_image_get_root(m_image);
        for (const QString& path : request.files) {
            if (reports && reports->addingFile)
                reports->addingFile(path);
            const QFileInfo info(path);
            // Absolute source paths: the image is read later, from another thread.
            if (iso_tree_add_new_node(m_image, root, info.fileName().toUtf8().constData(),
                                      info.absoluteFilePath().toUtf8().constData(), nullptr) < 0) {
                takeLibraryMessage();
                *fail = failure(kUnreadableFile, burnrules::cannotReadFileText(path));
                return false;
            }
        }
        IsoWriteOpts* opts = nullptr;
        if (iso_write_opts_new(&opts, 2) < 0) {
            *fail = failure(kNoLibrary, burnrules::burnFailedText());
            return false;
        }
        iso_write_opts_set_iso_level(opts, 3);
        iso_write_opts_set_rockridge(opts, request.rockRidge ? 1 : 0);
        iso_write_opts_set_joliet(opts, request.joliet ? 1 : 0);
        iso_write_opts_set_joliet_longer_paths(opts, 1);
        iso_write_opts_set_joliet_long_names(opts, 1);
        iso_write_opts_set_omit_version_numbers(opts, 1);
        iso_write_opts_set_relaxed_vol_atts(opts, 1);
        iso_write_opts_set_will_cancel(opts, sizeOnly ? 1 : 0);
        // libisofs declares the source type apart from libburn's namespace: the same struct.
        ::burn_source* made_source = nullptr;
        const int made = iso_image_create_burn_source(m_image, opts, &made_source);
        m_source = reinterpret_cast<burn::burn_source*>(made_source);
        iso_write_opts_free(opts);
        if (made < 0 || !m_source) {
            m_source = nullptr;
            const QString why = takeLibraryMessage();
            *fail = failure(kNoLibrary, why.isEmpty() ? burnrules::burnFailedText() : why);
            return false;
        }
        return true;
    }

    int64_t size() const { return m_source ? int64_t(m_source->get_size(m_source)) : -1; }
    burn::burn_source* source() const { return m_source; }

private:
    IsoImage* m_image = nullptr;
    burn::burn_source* m_source = nullptr;
};

// The image drive writes a fresh hidden file in the image folder, renamed to its real name only
// when the burn went well.
class ImageTarget {
public:
    ~ImageTarget()
    {
        if (!m_temp.isEmpty())
            QFile::remove(m_temp);
    }
    bool create(BurnResult* fail)
    {
        const QString folder = imageFolder();
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
            *fail = failure(kImageFolder, burnrules::cannotCreateFolderText(folder));
            return false;
        }
        // Made with 0666 less the umask, as any new file gets: the image is the user's file
        // (a temporary-file class would leave it readable by its owner only).
        QRandomGenerator* random = QRandomGenerator::global();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString name =
                folder +
                QStringLiteral("/.burning-%1").arg(random->generate64(), 16, 16, QLatin1Char('0'));
            const int fd = ::open(QFile::encodeName(name).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0) {
                // The folder is there: what fails is a new file in it.
                *fail = failure(kImageFolder, burnrules::cannotWriteIntoFolderText(
                                                  folder, QString::fromLocal8Bit(strerror(errno))));
                return false;
            }
            ::close(fd);
            m_temp = name;
            return true;
        }
        *fail = failure(kImageFolder, burnrules::cannotWriteIntoFolderText(
                                          folder, QString::fromLocal8Bit(strerror(EEXIST))));
        return false;
    }
    QString address() const { return QStringLiteral("stdio:") + m_temp; }
    // The name the image would take now, which a failed write names: the file being written is
    // a hidden one of ours.
    static QString intendedPath(const QString& cdName)
    {
        const QString base = burnrules::imageBaseName(cdName);
        for (int n = 1;; ++n) {
            const QString path =
                imageFolder() + QLatin1Char('/') + burnrules::imageFileName(base, n);
            if (n >= 100000 || !QFileInfo::exists(path))
                return path;
        }
    }
    // Gives the image its name, never over an existing file; the new path, or empty.
    QString commit(const QString& cdName, BurnResult* fail)
    {
        const QString base = burnrules::imageBaseName(cdName);
        const QByteArray from = QFile::encodeName(m_temp);
        for (int n = 1; n < 100000; ++n) {
            const QString target =
                imageFolder() + QLatin1Char('/') + burnrules::imageFileName(base, n);
            const QByteArray to = QFile::encodeName(target);
            if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(),
                            RENAME_NOREPLACE) == 0) {
                m_temp.clear();
                return target;
            }
            if (errno == EEXIST)
                continue;
            // File systems without the no-replace rename: a hard link refuses an existing name.
            if ((errno == EINVAL || errno == ENOSYS) &&
                ::link(from.constData(), to.constData()) == 0)
                return target; // the temporary name goes with this object
            if (errno == EEXIST)
                continue;
            break;
        }
        *fail = failure(kImageFolder, burnrules::cannotWriteIntoFolderText(
                                          imageFolder(), QString::fromLocal8Bit(strerror(errno))));
        return QString();
    }

private:
    QString m_temp;
};

// What shows that a write has written the whole image.
struct WriteCheck {
    // Given libburn's progress as the drive went idle; none for a drive whose output cannot be
    // looked at. Asked of a write that ended before it was seen writing.
    std::function<bool(const burn::burn_progress&)> wroteWhole;
    // Asked of every write: the image drive's file is ours, and must hold the whole image before
    // the burn can end well.
    bool always = false;
};

// A "stdio:" drive writes a plain file, which shows what the write left: when the file was
// smaller than the image before the write, exactly the image's size after it can only have come
// from this write. A simulation writes nothing: libburn's count of the bytes its drive took is what
// there is to check. None for another drive.
WriteCheck fileWriteCheck(const QString& address, bool simulate, bool imageDrive, int64_t expected)
{
    if (!address.startsWith(QLatin1String("stdio:")))
        return {};
    if (simulate) {
        return {[expected](const burn::burn_progress& progress) {
            return int64_t(progress.buffered_bytes) == expected;
        }};
    }
    const QString path = address.mid(6);
    const QFileInfo before(path);
    const int64_t sizeBefore = !before.exists()  ? 0
                               : before.isFile() ? before.size()
                                                 : std::numeric_limits<int64_t>::max();
    return {[path, sizeBefore, expected](const burn::burn_progress&) {
                const QFileInfo after(path);
                return sizeBefore < expected && after.isFile() && after.size() == expected;
            },
            imageDrive};
}

void report(const std::function<void()>& f)
{
    if (f)
        f();
}

// What a write is made of, freed together under the library's lock.
struct WriteObjects {
    burn::burn_write_opts* opts = nullptr;
    burn::burn_disc* disc = nullptr;
    burn::burn_session* session = nullptr;
    std::vector<burn::burn_track*> tracks;
    std::vector<burn::burn_source*> sources;
    void free()
    {
        if (opts)
            burn::burn_write_opts_free(opts);
        if (disc)
            burn::burn_disc_free(disc);
        if (session)
            burn::burn_session_free(session);
        for (burn::burn_track* t : tracks)
            burn::burn_track_free(t);
        for (burn::burn_source* s : sources)
            burn::burn_source_free(s);
        opts = nullptr;
        disc = nullptr;
        session = nullptr;
        tracks.clear();
        sources.clear();
    }
};

// Lets libburn choose how to write the disc and sets the speed, under the library's lock; on a
// refusal the drive is released and the write objects freed.
bool chooseWriteType(GrabbedDrive& grabbed, burn::burn_write_opts* opts, burn::burn_disc* disc,
                     int32_t speed, const std::function<void()>& freeWriteObjects, BurnResult* fail)
{
    char reasons[BURN_REASONS_LEN] = {};
    if (burn::burn_write_opts_auto_write_type(opts, disc, reasons, 0) == burn::BURN_WRITE_NONE) {
        freeWriteObjects();
        grabbed.release(false);
        takeLibraryMessage();
        *fail = failure(kWriteFailed, QString::fromLocal8Bit(reasons).trimmed());
        return false;
    }
    burn::burn_drive_set_speed(grabbed.drive(), 0, burnrules::libraryWriteSpeed(speed));
    return true;
}

// How libburn took a write: the try it did not refuse, or the refusal that ended the tries.
struct WriteStart {
    bool accepted = false;
    bool seenWriting = false;
    // libburn may have begun the write on a thread of its own, which may still be running.
    bool threadMayRun = false;
    int threadsEndedBefore = 0; // libburn's count of ended write threads before the last try
    LibraryMessage refusal;
};

// Hands the prepared write to libburn. libburn ends a drive's previous job a moment after that
// drive went idle, and refuses a new write meanwhile, before it starts a thread for it: such a
// refusal is tried again, any other one ends the tries. A refused write leaves the drive idle at
// once (and the drive may still claim it wrote well), and leaves a message; so does a write whose
// thread failed before this one looked, on a busy machine. An idle drive without a message may
// also have written the whole (small) image already, as a busy machine may hold this thread up
// that long: that write is followed, but it counts only if what it wrote can be checked, since a
// refusal without a word would look the same.
WriteStart startWrite(GrabbedDrive& grabbed, burn::burn_write_opts* opts, burn::burn_disc* disc)
{
    WriteStart start;
    for (int attempt = 0; attempt < 50; ++attempt) {
        {
            std::lock_guard<std::mutex> lock(libraryMutex());
            takeMessage(); // older news
            start.threadsEndedBefore = writeThreadsEnded();
            start.refusal = LibraryMessage();
            burn::burn_disc_write(opts, disc);
            start.seenWriting =
                burn::burn_drive_get_status(grabbed.drive(), nullptr) != burn::BURN_DRIVE_IDLE;
            start.accepted = start.seenWriting;
            if (!start.accepted) {
                start.refusal = takeMessage();
                start.accepted = start.refusal.rank < 0;
            }
        }
        start.threadMayRun = start.accepted || start.refusal.code != kPreviousJobStillRunning;
        if (start.threadMayRun)
            break;
        std::this_thread::sleep_for(100ms);
    }
    return start;
}

void raiseStages(const BurnReports& reports, const std::vector<burnrules::BurnStage>& raised)
{
    for (burnrules::BurnStage stage : raised) {
        if (stage == burnrules::BurnStage::Started) {
            report(reports.writingStarted);
        } else {
            // Every byte has gone to the drive once it closes the session.
            if (reports.progress)
                reports.progress(100);
            report(reports.closing);
        }
    }
}

// What following a write saw.
struct WriteWatch {
    burn::burn_progress progress = {};
    bool seenWriting = false;
    bool cancelled = false;
};

// Follows a write libburn took until its drive is idle: raises its stages and progress, passes
// on an abort asked for, and adds what the libraries say meanwhile to `why`.
WriteWatch watchWrite(GrabbedDrive& grabbed, const BurnReports& reports, bool seenWriting,
                      burnrules::StageTracker& stages, LibraryMessage* why)
{
    WriteWatch watch;
    watch.seenWriting = seenWriting;
    for (;;) {
        burn::burn_drive_status status;
        {
            std::lock_guard<std::mutex> lock(libraryMutex());
            status = burn::burn_drive_get_status(grabbed.drive(), &watch.progress);
            takeMessages(why); // as it comes: the queue takes libburn's notes down to DEBUG
            if (!watch.cancelled && reports.abortRequested && reports.abortRequested() &&
                status != burn::BURN_DRIVE_IDLE) {
                burn::burn_drive_cancel(grabbed.drive());
                watch.cancelled = true;
            }
        }
        if (status == burn::BURN_DRIVE_IDLE)
            break;
        watch.seenWriting = true;
        if (status == burn::BURN_DRIVE_SPAWNING) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        raiseStages(reports, stages.observe(activityOf(status)));
        if (reports.progress && activityOf(status) == DriveActivity::Writing && !stages.closing())
            reports.progress(
                burnrules::progressPercent(watch.progress.sector, watch.progress.sectors));
        std::this_thread::sleep_for(50ms);
    }
    if (!watch.cancelled && reports.abortRequested && reports.abortRequested())
        watch.cancelled = true;
    return watch;
}

// writeThreadWait(): 10 s unless a test set a shorter wait.
std::atomic<int64_t> g_writeThreadWaitMs{10000};

// A pseudo-drive shows idle while the write's thread still winds down (half a second more after
// a failed write), then queues its verdict on the write and marks the drive cancelled: the write
// has ended with that thread's last word, awaited here for at most 10 s. The thread still uses
// the drive and the write's objects until then, and nothing of it may land on the next job: a
// stale verdict read along with the next write's refusal would end that write as well.
void awaitWriteThreadEnd(int threadsEndedBefore, LibraryMessage* why)
{
    const auto limit = std::chrono::steady_clock::now() + writeThreadWait();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(libraryMutex());
            takeMessages(why);
            if (writeThreadsEnded() > threadsEndedBefore)
                return;
        }
        if (std::chrono::steady_clock::now() > limit)
            return;
        std::this_thread::sleep_for(10ms);
    }
}

// A failed write's text. libburn tells a failed write to the image drive's file in its own terms
// ("write(2) returned -1"): a failure the system gave a reason for names the image and that
// reason instead.
QString writeFailureText(const LibraryMessage& why, const QString& imageFile)
{
    if (!imageFile.isEmpty() && why.osErrno != 0)
        return burnrules::cannotWriteFileText(imageFile,
                                              QString::fromLocal8Bit(strerror(why.osErrno)));
    return why.text.isEmpty() ? burnrules::burnFailedText() : why.text;
}

// Starts the prepared write and follows it until libburn has ended it; the drive is then released
// and `freeWriteObjects` run (under the library's lock), after the write's thread has ended
// wherever one may have started. A good end has raised every stage. `imageFile` is the image
// drive's file as its failure names it, none for another drive.
BurnResult followWrite(GrabbedDrive& grabbed, burn::burn_write_opts* opts, burn::burn_disc* disc,
                       const BurnReports& reports, const std::function<void()>& freeWriteObjects,
                       const WriteCheck& check, const QString& imageFile)
{
    const WriteStart start = startWrite(grabbed, opts, disc);
    LibraryMessage why = start.refusal;
    burnrules::StageTracker stages;
    WriteWatch watch;
    if (start.accepted)
        watch = watchWrite(grabbed, reports, start.seenWriting, stages, &why);
    const bool written = start.accepted && (watch.seenWriting ||
                                            (check.wroteWhole && check.wroteWhole(watch.progress)));
    if (start.threadMayRun)
        awaitWriteThreadEnd(start.threadsEndedBefore, &why);
    bool wroteWell = false;
    {
        std::lock_guard<std::mutex> lock(libraryMutex());
        wroteWell = burn::burn_drive_wrote_well(grabbed.drive()) == 1;
        takeMessages(&why);
        grabbed.release(false);
        freeWriteObjects();
    }
    if (!start.accepted)
        return failure(kWriteFailed, writeFailureText(why, imageFile));
    if (watch.cancelled)
        return BurnResult{BurnEnd::Cancelled, kCancelled, burnrules::burnCancelledText(), {}};
    // Looked at once the drive, and with it the file, is let go.
    const bool whole = !check.always || check.wroteWhole(watch.progress);
    if (!wroteWell || !written || !whole)
        return failure(kWriteFailed, writeFailureText(why, imageFile));
    raiseStages(reports, stages.finish(true));
    BurnResult done;
    done.end = BurnEnd::Done;
    return done;
}

} // namespace

bool librariesReady()
{
    static const bool ready = startLibraries();
    return ready;
}

std::vector<Drive> drives()
{
    if (!librariesReady())
        return {};
    std::lock_guard<std::mutex> lock(libraryMutex());
    DriveTable& table = driveTable();
    const auto now = std::chrono::steady_clock::now();
    // A window asks for the list several times as it opens: one scan serves them all.
    if (!table.scanned || (table.inUse == 0 && now - table.scannedAt > 3s)) {
        table.drives = scanLocked();
        table.scanned = true;
        table.scannedAt = now;
    }
    return table.drives;
}

bool findDrive(const QString& letter, Drive* drive)
{
    const QChar wanted = burnrules::letterOf(letter);
    if (wanted.isNull())
        return false;
    for (const Drive& d : drives()) {
        if (burnrules::letterOf(d.letter) == wanted) {
            *drive = d;
            return true;
        }
    }
    return false;
}

QString imageFolder()
{
    return platform::ImagesFolder();
}

DiscState discState(const Drive& drive)
{
    if (drive.image)
        return DiscState::Blank; // every burn writes a new file
    if (!librariesReady())
        return DiscState::NotReady;
    std::lock_guard<std::mutex> lock(libraryMutex());
    GrabbedDrive grabbed;
    // Asking must not close an open tray: without load, an open tray answers "no disc".
    if (!grabbed.grab(drive.address, false)) {
        takeLibraryMessage();
        return DiscState::NotReady;
    }
    const burn::burn_disc_status status = settledStatus(grabbed.drive());
    grabbed.release(false);
    takeLibraryMessage();
    switch (status) {
    case burn::BURN_DISC_BLANK:
        return DiscState::Blank;
    case burn::BURN_DISC_EMPTY:
        return DiscState::NoDisc;
    case burn::BURN_DISC_APPENDABLE:
    case burn::BURN_DISC_FULL:
        return DiscState::NotBlank;
    default:
        return DiscState::NotReady;
    }
}

std::vector<int> writeSpeeds(const Drive& drive)
{
    std::vector<int> speeds;
    if (drive.image || !librariesReady())
        return speeds;
    std::lock_guard<std::mutex> lock(libraryMutex());
    GrabbedDrive grabbed;
    if (!grabbed.grab(drive.address, false)) {
        takeLibraryMessage();
        return speeds;
    }
    burn::burn_speed_descriptor* list = nullptr;
    if (burn::burn_drive_get_speedlist(grabbed.drive(), &list) > 0) {
        for (burn::burn_speed_descriptor* d = list; d; d = d->next)
            speeds.push_back(d->write_speed);
        burn::burn_drive_free_speedlist(&list);
    }
    grabbed.release(false);
    takeLibraryMessage();
    return speeds;
}

int64_t capacityBytes(const Drive& drive)
{
    if (drive.image)
        return burnrules::kCdCapacityBytes;
    if (!librariesReady())
        return 0;
    std::lock_guard<std::mutex> lock(libraryMutex());
    GrabbedDrive grabbed;
    if (!grabbed.grab(drive.address, false)) {
        takeLibraryMessage();
        return 0;
    }
    int64_t bytes = 0;
    if (settledStatus(grabbed.drive()) == burn::BURN_DISC_BLANK)
        bytes = int64_t(burn::burn_disc_available_space(grabbed.drive(), nullptr));
    grabbed.release(false);
    takeLibraryMessage();
    return bytes;
}

namespace {
// Grabbing with load closes the tray; releasing with eject opens it.
bool moveTray(const Drive& drive, bool open)
{
    if (drive.image || !librariesReady())
        return drive.image;
    std::lock_guard<std::mutex> lock(libraryMutex());
    GrabbedDrive grabbed;
    const bool ok = grabbed.grab(drive.address, !open);
    grabbed.release(open);
    takeLibraryMessage();
    return ok;
}
} // namespace

bool openTray(const Drive& drive)
{
    return moveTray(drive, true);
}

bool closeTray(const Drive& drive)
{
    return moveTray(drive, false);
}

Result<int64_t> imageBytes(const BurnRequest& request)
{
    if (!librariesReady())
        return Failure{kNoLibrary, burnrules::burnFailedText(), FailureSource("OpticalDrives")};
    std::lock_guard<std::mutex> lock(libraryMutex());
    IsoBuild build;
    BurnResult fail;
    if (!build.build(request, nullptr, true, &fail))
        return Failure{fail.code, fail.text, FailureSource("OpticalDrives")};
    if (build.size() < 0)
        return Failure{kWriteFailed, burnrules::burnFailedText(), FailureSource("OpticalDrives")};
    return build.size();
}

BurnResult writeDisc(const BurnRequest& request, const BurnReports& reports)
{
    if (!librariesReady())
        return failure(kNoLibrary, burnrules::burnFailedText());
    BurnResult fail;
    ImageTarget imageTarget;
    if (request.drive.image && !imageTarget.create(&fail))
        return fail;
    const QString address = request.drive.image ? imageTarget.address() : request.drive.address;

    // Declared before the drive so the drive is released before the image goes.
    IsoBuild build;
    GrabbedDrive grabbed;
    WriteObjects w;
    burn::burn_write_opts*& opts = w.opts;
    burn::burn_disc*& disc = w.disc;
    burn::burn_session*& session = w.session;
    burn::burn_track* track = nullptr;
    burn::burn_source* source = nullptr;
    WriteCheck check;
    const auto freeWriteObjects = [&w] { w.free(); };
    {
        std::lock_guard<std::mutex> lock(libraryMutex());
        takeLibraryMessage(); // older news
        if (!grabbed.grab(address, true)) {
            const QString why = takeLibraryMessage();
            return failure(request.drive.image ? kImageFolder : kDriveUnavailable,
                           why.isEmpty() ? burnrules::driveUnavailableText() : why);
        }
        if (settledStatus(grabbed.drive()) != burn::BURN_DISC_BLANK) {
            grabbed.release(false);
            return failure(kDiscNotBlank, burnrules::discNotBlankText(request.drive.letter));
        }
        if (!build.build(request, &reports, false, &fail)) {
            grabbed.release(false);
            return fail;
        }
        opts = burn::burn_write_opts_new(grabbed.drive());
        disc = burn::burn_disc_create();
        session = burn::burn_session_create();
        track = burn::burn_track_create();
        // A drive is fed through libburn's fifo so that it never runs dry. An image file needs no
        // such reserve, and that fifo naps 50 ms whenever it is full or empty, which holds a file
        // write to some 40 MB/s; the image's own ring buffer is enough between the two threads.
        if (request.drive.image) {
            source = build.source();
        } else {
            source = burn::burn_fifo_source_new(build.source(), 2048, 1024, 0);
            if (source)
                w.sources.push_back(source);
        }
        if (track)
            w.tracks.push_back(track);
        if (!opts || !disc || !session || !track || !source) {
            freeWriteObjects();
            grabbed.release(false);
            return failure(kNoLibrary, burnrules::burnFailedText());
        }
        burn::burn_disc_add_session(disc, session, BURN_POS_END);
        burn::burn_track_define_data(track, 0, 0, 1, BURN_MODE1);
        burn::burn_track_set_source(track, source);
        burn::burn_session_add_track(session, track, BURN_POS_END);
        burn::burn_write_opts_set_perform_opc(opts, 0);
        // An image file holds one session: there is nothing to leave open.
        burn::burn_write_opts_set_multi(opts, request.closeDisc || request.drive.image ? 0 : 1);
        burn::burn_write_opts_set_simulate(opts, request.simulate ? 1 : 0);
        burn::burn_write_opts_set_underrun_proof(opts, 1);
        // The capacity is the program's to check: the image drive's file could grow without end.
        const int64_t capacity =
            request.drive.image ? burnrules::kCdCapacityBytes
                                : int64_t(burn::burn_disc_available_space(grabbed.drive(), opts));
        const int64_t needed = build.size();
        if (!burnrules::fitsOnDisc(needed, capacity)) {
            freeWriteObjects();
            grabbed.release(false);
            return failure(kDoesNotFit, burnrules::doesNotFitText(needed, capacity));
        }
        if (!chooseWriteType(grabbed, opts, disc, request.speed, freeWriteObjects, &fail))
            return fail;
        check = fileWriteCheck(address, request.simulate, request.drive.image, needed);
    }
    const QString shownImage =
        request.drive.image ? ImageTarget::intendedPath(request.imageName) : QString();
    BurnResult written =
        followWrite(grabbed, opts, disc, reports, freeWriteObjects, check, shownImage);
    if (written.end != BurnEnd::Done)
        return written;
    BurnResult done;
    done.end = BurnEnd::Done;
    if (request.drive.image && !request.simulate) {
        done.imageFile = imageTarget.commit(request.imageName, &fail);
        if (done.imageFile.isEmpty())
            return fail;
    }
    return done;
}

BurnResult writeAudioDisc(const AudioDiscRequest& request, const BurnReports& reports)
{
    if (!librariesReady())
        return failure(kNoLibrary, burnrules::burnFailedText());
    if (request.drive.image || request.trackFiles.isEmpty())
        return failure(kNoDrive, burnrules::driveUnavailableText());
    BurnResult fail;
    GrabbedDrive grabbed;
    WriteObjects w;
    burn::burn_write_opts*& opts = w.opts;
    burn::burn_disc*& disc = w.disc;
    burn::burn_session*& session = w.session;
    std::vector<burn::burn_track*>& tracks = w.tracks;
    std::vector<burn::burn_source*>& sources = w.sources;
    const auto freeWriteObjects = [&w] { w.free(); };
    {
        std::lock_guard<std::mutex> lock(libraryMutex());
        takeLibraryMessage();
        if (!grabbed.grab(request.drive.address, true)) {
            const QString why = takeLibraryMessage();
            return failure(kDriveUnavailable,
                           why.isEmpty() ? burnrules::driveUnavailableText() : why);
        }
        if (settledStatus(grabbed.drive()) != burn::BURN_DISC_BLANK) {
            grabbed.release(false);
            return failure(kDiscNotBlank, burnrules::discNotBlankText(request.drive.letter));
        }
        opts = burn::burn_write_opts_new(grabbed.drive());
        disc = burn::burn_disc_create();
        session = burn::burn_session_create();
        bool made = opts && disc && session;
        for (const QString& file : request.trackFiles) {
            if (!made)
                break;
            const QByteArray path = QFile::encodeName(file);
            burn::burn_source* source = burn::burn_file_source_new(path.constData(), nullptr);
            burn::burn_track* track = burn::burn_track_create();
            if (source)
                sources.push_back(source);
            if (track)
                tracks.push_back(track);
            made = source && track;
            if (!made)
                break;
            // The data is already whole sectors of little-endian CD audio.
            burn::burn_track_define_data(track, 0, 0, 0, BURN_AUDIO);
            burn::burn_track_set_byte_swap(track, 0);
            burn::burn_track_set_source(track, source);
            burn::burn_session_add_track(session, track, BURN_POS_END);
        }
        if (!made) {
            freeWriteObjects();
            grabbed.release(false);
            return failure(kNoLibrary, burnrules::burnFailedText());
        }
        burn::burn_disc_add_session(disc, session, BURN_POS_END);
        burn::burn_write_opts_set_perform_opc(opts, 0);
        burn::burn_write_opts_set_multi(opts, request.closeDisc ? 0 : 1);
        burn::burn_write_opts_set_underrun_proof(opts, 1);
        if (!chooseWriteType(grabbed, opts, disc, request.speed, freeWriteObjects, &fail))
            return fail;
    }
    // Only a real drive takes audio: its write must be seen.
    return followWrite(grabbed, opts, disc, reports, freeWriteObjects, {}, QString());
}

std::chrono::milliseconds writeThreadWait()
{
    return std::chrono::milliseconds(g_writeThreadWaitMs.load());
}

void setWriteThreadWait(std::chrono::milliseconds wait)
{
    g_writeThreadWaitMs = wait.count();
}

} // namespace optical
