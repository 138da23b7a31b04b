// Both burning engines on the image drive, with the images read back by xorriso.

#include "burn_support.h"

#include "DiskLimit.h"
#include "TestEnvironment.h"
#include "components/burn/OpticalDrives.h"
#include "components/burn/cAudioDataBurner.h"
#include "components/burn/cBurner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <libburn/libburn.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

using namespace burntest;

namespace {

// While set, a write handed to libburn has ended before its caller gets control back: what a
// busy machine does when the caller's thread is held up while the write's own thread runs.
std::atomic<bool> g_writeEndsBeforeTheCallerLooks{false};
// While set, a write handed to libburn is dropped: a refusal that leaves the drive idle and no
// message behind, which looks like a write that ended before its caller looked.
std::atomic<bool> g_writeRefusedWithoutAWord{false};
// While set, the image being written in this folder loses its second half just before libburn is
// asked how the write went: a short image libburn still calls well written.
QString g_cutImagesIn;

} // namespace

// libburn's burn_disc_write, seen first by the burning code linked into this executable: it
// starts the write as libburn does and, while the test asks, returns only once the drive is idle,
// or never starts it.
extern "C" void burn_disc_write(burn::burn_write_opts* opts, burn::burn_disc* disc)
{
    using Write = void (*)(burn::burn_write_opts*, burn::burn_disc*);
    static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "burn_disc_write"));
    if (g_writeRefusedWithoutAWord.load())
        return;
    real(opts, disc);
    if (!g_writeEndsBeforeTheCallerLooks.load())
        return;
    burn::burn_drive* drive = burn::burn_write_opts_get_drive(opts);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (burn::burn_drive_get_status(drive, nullptr) != burn::BURN_DRIVE_IDLE &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// libburn's burn_drive_wrote_well, seen first by the burning code linked into this executable.
extern "C" int burn_drive_wrote_well(burn::burn_drive* drive)
{
    using WroteWell = int (*)(burn::burn_drive*);
    static const auto real = reinterpret_cast<WroteWell>(dlsym(RTLD_NEXT, "burn_drive_wrote_well"));
    if (!g_cutImagesIn.isEmpty()) {
        for (const QFileInfo& image :
             QDir(g_cutImagesIn).entryInfoList({".burning-*"}, QDir::Files | QDir::Hidden))
            ::truncate(QFile::encodeName(image.filePath()).constData(), image.size() / 2);
    }
    return real(drive);
}

namespace {

// Names a careless writer would break: longer than Joliet's 103 characters, not Latin, quotes.
const QString kLongName =
    QStringLiteral("A very long name of a song that goes on and on past every limit of the old "
                   "disc formats, still going, nearly there.mp3");
const QString kForeignName = QStringLiteral("Песня 日本語 Ελληνικά.mp3");
const QString kQuotesName = QStringLiteral("He said \"hello\" it's 'fine'.mp3");

struct Sources {
    QTemporaryDir dir;
    QMap<QString, QByteArray> files; // name to content
    QStringList paths;

    Sources()
    {
        const QString names[] = {kLongName, kForeignName, kQuotesName};
        const int sizes[] = {70001, 2048, 33333};
        for (int i = 0; i < 3; ++i) {
            const QByteArray bytes = patternBytes(sizes[i], i + 1);
            paths << writeFile(dir.path() + QLatin1Char('/') + names[i], bytes);
            files.insert(names[i], bytes);
        }
    }
};

// Every event of a component, in order, as text.
struct BurnRecorder {
    QStringList events;
    QList<int> percents;
};

void record(cAudioDataBurner& burner, BurnRecorder& r)
{
    QObject::connect(&burner, &cAudioDataBurner::BurnStarted, [&r] { r.events << "BurnStarted"; });
    QObject::connect(&burner, &cAudioDataBurner::Progress, [&r](int16_t p) {
        if (r.events.isEmpty() || r.events.last() != "Progress")
            r.events << "Progress";
        r.percents << p;
    });
    QObject::connect(&burner, &cAudioDataBurner::ClosingSession,
                     [&r] { r.events << "ClosingSession"; });
    QObject::connect(&burner, &cAudioDataBurner::Finished, [&r] { r.events << "Finished"; });
    QObject::connect(&burner, &cAudioDataBurner::Message, [&r](int32_t n, const QString& text) {
        r.events << QStringLiteral("Message %1 %2").arg(n).arg(text);
    });
}

void record(cBurner& burner, BurnRecorder& r)
{
    QObject::connect(&burner, &cBurner::Initializing, [&r] { r.events << "Initializing"; });
    QObject::connect(&burner, &cBurner::FileCount, [&r](int32_t files, int32_t folders) {
        r.events << QStringLiteral("FileCount %1 %2").arg(files).arg(folders);
    });
    QObject::connect(&burner, &cBurner::AddingFile, [&r](const QString& path) {
        r.events << QStringLiteral("AddingFile ") + QFileInfo(path).fileName();
    });
    QObject::connect(&burner, &cBurner::BurnStarted, [&r] { r.events << "BurnStarted"; });
    QObject::connect(&burner, &cBurner::Progress, [&r](int32_t p) {
        if (r.events.isEmpty() || r.events.last() != "Progress")
            r.events << "Progress";
        r.percents << p;
    });
    QObject::connect(&burner, &cBurner::Finalizing, [&r] { r.events << "Finalizing"; });
    QObject::connect(&burner, &cBurner::Completed, [&r] { r.events << "Completed"; });
    QObject::connect(&burner, &cBurner::Done, [&r] { r.events << "Done"; });
    QObject::connect(&burner, &cBurner::Canceled, [&r] { r.events << "Canceled"; });
    QObject::connect(&burner, &cBurner::End, [&r] { r.events << "End"; });
    QObject::connect(&burner, &cBurner::Error, [&r](const QString& code, const QString& text) {
        r.events << QStringLiteral("Error %1 %2").arg(code, text);
    });
}

// Waits for a V1 burn's end (Finished or Message); false after 60 s.
bool waitV1(cAudioDataBurner& burner)
{
    QSignalSpy finished(&burner, &cAudioDataBurner::Finished);
    QSignalSpy message(&burner, &cAudioDataBurner::Message);
    const bool ended =
        QTest::qWaitFor([&] { return !finished.isEmpty() || !message.isEmpty(); }, 60000);
    // Anything raised after the end is queued by the time the job has stopped: run it, so that
    // it shows here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !burner.isBurning(); }, 5000));
    QCoreApplication::processEvents();
    return ended;
}

bool waitV2(cBurner& burner)
{
    QSignalSpy end(&burner, &cBurner::End);
    QSignalSpy error(&burner, &cBurner::Error);
    const bool ended = QTest::qWaitFor([&] { return !end.isEmpty() || !error.isEmpty(); }, 60000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !burner.isBurning(); }, 5000));
    QCoreApplication::processEvents();
    return ended;
}

QString imageDriveLetter(cAudioDataBurner& burner)
{
    const int32_t n = burner.DriveCount();
    return n > 0 ? burner.DriveName(n).left(1) : QString();
}

// Burns the sources to the image drive under the volume name given, and waits for the end.
bool burnToImage(cAudioDataBurner& burner, const Sources& src, const QString& volume)
{
    for (QString path : src.paths)
        burner.AddFile(path);
    burner.VolumeLabel(volume);
    burner.Burn(imageDriveLetter(burner), 65535);
    return waitV1(burner);
}

bool burnToImage(cBurner& burner, const Sources& src, const QString& volume)
{
    burner.NewSession();
    burner.VolumeName(volume);
    for (QString path : src.paths)
        burner.AddFile(path);
    burner.Burn(burner.DriveCount() - 1);
    return waitV2(burner);
}

// Burns the sources to the image drive on either engine: the burn has no good end, ends with
// `failure` ("<code> <text>", raised as each engine raises a failure) and leaves no image.
void failsOnEitherEngine(const Sources& src, const QString& volume, const QString& failure)
{
    const auto fails = [&](auto& burner, const QString& goodEnd, const QString& raised) {
        BurnRecorder rec;
        record(burner, rec);
        ASSERT_TRUE(burnToImage(burner, src, volume));
        EXPECT_FALSE(rec.events.contains(goodEnd));
        EXPECT_EQ(rec.events.last(), raised) << rec.events.join(" | ").toStdString();
        EXPECT_TRUE(burner.imageFile().isEmpty());
    };
    {
        SCOPED_TRACE("first engine");
        cAudioDataBurner burner;
        fails(burner, QStringLiteral("Finished"), "Message " + failure);
    }
    {
        SCOPED_TRACE("second engine");
        cBurner burner;
        fails(burner, QStringLiteral("Done"), "Error " + failure);
    }
}

// Sets how the interposed burn_disc_write treats the writes of one scope. A write refused without
// a word starts no thread, so the wait for its end is cut short: it would only run out.
struct WriteSeam {
    WriteSeam(bool refused, bool endedFirst)
    {
        g_writeRefusedWithoutAWord = refused;
        g_writeEndsBeforeTheCallerLooks = endedFirst;
        if (refused)
            optical::setWriteThreadWait(std::chrono::milliseconds(300));
    }
    ~WriteSeam()
    {
        g_writeRefusedWithoutAWord = false;
        g_writeEndsBeforeTheCallerLooks = false;
        optical::setWriteThreadWait(m_wait);
    }
    const std::chrono::milliseconds m_wait = optical::writeThreadWait();
};

class Burner : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        images = optical::imageFolder();
    }
    QString images;
};

} // namespace

TEST_F(Burner, ScanWithoutHardwareListsTheRealDrivesThenTheImageDrive)
{
    cAudioDataBurner v1;
    cBurner v2;
    const int real = xorrisoDriveCount();
    ASSERT_EQ(v1.DriveCount(), real + 1);
    ASSERT_EQ(v2.DriveCount(), real + 1);
    const QString letter = QString(QChar('D' + real)) + QLatin1Char(':');
    EXPECT_EQ(v1.DriveName(real + 1), letter + QStringLiteral(" ISO image file"));
    EXPECT_EQ(v2.DriveId(real), letter);
    EXPECT_EQ(v2.DriveName(real), QStringLiteral("ISO image file"));
    EXPECT_TRUE(v1.DriveName(0).isEmpty());
    EXPECT_TRUE(v1.DriveName(real + 2).isEmpty());
    EXPECT_TRUE(v2.DriveId(real + 1).isEmpty());
    // The image drive is always ready and blank, has no speeds of its own and a CD's capacity;
    // its tray links harm nothing.
    QString l = letter;
    EXPECT_TRUE(v1.IsDriveReady(l));
    EXPECT_TRUE(v1.IsDiscEmpty(l));
    EXPECT_EQ(v1.SpeedCount(l), 0);
    EXPECT_EQ(v1.discCapacity(l), int64_t(737280000));
    EXPECT_EQ(v2.discCapacity(real), int64_t(737280000));
    EXPECT_TRUE(v1.OpenTray(l));
    EXPECT_TRUE(v1.CloseTray(l));
    EXPECT_TRUE(folderEntries(images).isEmpty());
    // A letter no drive has.
    EXPECT_FALSE(v1.IsDriveReady(QStringLiteral("Y")));
    EXPECT_FALSE(v1.IsDiscEmpty(QStringLiteral("Y")));
}

TEST_F(Burner, FirstEngineWritesTheFilesNamesAndVolumeToANewImage)
{
    Sources src;
    cAudioDataBurner burner;
    BurnRecorder rec;
    record(burner, rec);
    const QString letter = imageDriveLetter(burner);
    for (QString path : src.paths)
        ASSERT_TRUE(burner.AddFile(path)) << path.toStdString();
    burner.VolumeLabel(QStringLiteral("Road Trip 2026"));
    burner.FileSystem(QStringLiteral("CDFS"));
    burner.PublisherId(QStringLiteral("Korvane"));
    burner.ApplicationId(QStringLiteral("Korvane"));
    burner.SessionOption(false);
    const int64_t expectedSize = burner.imageSize();
    burner.Burn(letter, 65535);
    ASSERT_TRUE(waitV1(burner));
    ASSERT_EQ(rec.events, (QStringList{"BurnStarted", "Progress", "ClosingSession", "Finished"}))
        << rec.events.join(" | ").toStdString();
    for (int i = 1; i < rec.percents.size(); ++i)
        EXPECT_GT(rec.percents[i], rec.percents[i - 1]);
    EXPECT_EQ(rec.percents.last(), 100);

    const QString iso = images + QStringLiteral("/Road Trip 2026.iso");
    EXPECT_EQ(burner.imageFile(), iso);
    EXPECT_EQ(folderEntries(images), QStringList{"Road Trip 2026.iso"}); // no temporary left
    // The size told before the burn, for the window's capacity check, is the image's size.
    EXPECT_EQ(QFileInfo(iso).size(), expectedSize);
    // A new file of the user's: 0666 less the umask, not private to its owner.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(iso).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(imageFiles(iso, false), src.files);
    EXPECT_EQ(pvdField(iso, QStringLiteral("Volume Id")), QStringLiteral("Road Trip 2026"));
    // ISO 9660 keeps these two in upper case.
    EXPECT_EQ(pvdField(iso, QStringLiteral("Publisher Id")), QStringLiteral("KORVANE"));
    EXPECT_EQ(pvdField(iso, QStringLiteral("App Id")), QStringLiteral("KORVANE"));
    // Joliet carries the names for readers without Rock Ridge; a name longer than Joliet's 103
    // characters keeps its start and its extension.
    const QMap<QString, QByteArray> joliet = imageFiles(iso, true);
    ASSERT_EQ(joliet.size(), 3);
    EXPECT_EQ(joliet.value(kForeignName), src.files.value(kForeignName));
    EXPECT_EQ(joliet.value(kQuotesName), src.files.value(kQuotesName));
    for (auto it = joliet.begin(); it != joliet.end(); ++it) {
        if (it.key() == kForeignName || it.key() == kQuotesName)
            continue;
        EXPECT_LT(it.key().size(), kLongName.size());
        EXPECT_TRUE(it.key().startsWith(kLongName.left(90))) << it.key().toStdString();
        EXPECT_TRUE(it.key().endsWith(QStringLiteral(".mp3"))) << it.key().toStdString();
        EXPECT_EQ(it.value(), src.files.value(kLongName));
    }
    // The burn list is used up: the next burn starts from an empty list.
    EXPECT_TRUE(burner.burnList().isEmpty());
}

TEST_F(Burner, AnExistingImageIsNeverOverwritten)
{
    Sources src;
    QDir().mkpath(images);
    writeFile(images + QStringLiteral("/Mix.iso"), "an older image");
    writeFile(images + QStringLiteral("/Mix (2).iso"), "another one");
    cAudioDataBurner burner;
    const QString letter = imageDriveLetter(burner);
    for (QString path : src.paths)
        burner.AddFile(path);
    burner.VolumeLabel(QStringLiteral("Mix"));
    burner.Burn(letter, 65535);
    ASSERT_TRUE(waitV1(burner));
    EXPECT_EQ(burner.imageFile(), images + QStringLiteral("/Mix (3).iso"));
    EXPECT_EQ(readFile(images + QStringLiteral("/Mix.iso")), QByteArray("an older image"));
    EXPECT_EQ(readFile(images + QStringLiteral("/Mix (2).iso")), QByteArray("another one"));
    EXPECT_EQ(imageFiles(burner.imageFile(), false), src.files);
    EXPECT_EQ(folderEntries(images).size(), 3);
}

TEST_F(Burner, BurnsThatCannotGoOnEndWithOneMessageAndLeaveNoImage)
{
    QTemporaryDir dir;
    const QString present = writeFile(dir.path() + QStringLiteral("/a.mp3"), patternBytes(5000, 1));
    const QString vanishing = writeFile(dir.path() + QStringLiteral("/b.mp3"), patternBytes(10, 2));
    // Larger than a CD, but sparse: no disk space is used for it.
    const QString huge = dir.path() + QStringLiteral("/huge.mp3");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(750LL * 1024 * 1024));
    }
    enum Setup { MissingFile, Nothing, TooBig, UnknownDrive, UnwritableFolder, FolderTakesNoFile };
    const struct {
        const char* name;
        Setup setup;
        int32_t code;
        const char* textStart;
    } cases[] = {
        {"a file gone before the burn", MissingFile, optical::kUnreadableFile,
         "Cannot read the file "},
        {"an empty burn list", Nothing, optical::kNothingToBurn, "Nothing to burn."},
        {"more than a CD holds", TooBig, optical::kDoesNotFit,
         "The files do not fit on the disc: 750."},
        {"no such drive", UnknownDrive, optical::kNoDrive, "There is no drive 'Y'."},
        {"an image folder that cannot be made", UnwritableFolder, optical::kImageFolder,
         "Cannot create the folder "},
        {"an image folder that takes no new file", FolderTakesNoFile, optical::kImageFolder,
         "Cannot write into the folder "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::freshUserFolders();
        images = optical::imageFolder();
        cAudioDataBurner burner;
        BurnRecorder rec;
        record(burner, rec);
        QString letter = imageDriveLetter(burner);
        QString a = present;
        QString b = dir.path() + QStringLiteral("/b2.mp3");
        QFile::copy(vanishing, b);
        QString big = huge;
        QString refusal; // the system's reason, when the folder takes no file
        switch (c.setup) {
        case MissingFile:
            ASSERT_TRUE(burner.AddFile(a));
            ASSERT_TRUE(burner.AddFile(b));
            QFile::remove(b);
            break;
        case Nothing:
            break;
        case TooBig:
            ASSERT_TRUE(burner.AddFile(big));
            break;
        case UnknownDrive:
            burner.AddFile(a);
            letter = QStringLiteral("Y");
            break;
        case UnwritableFolder:
            burner.AddFile(a);
            // A file where the folder should be: nobody, root included, can make the folder.
            writeFile(images, "in the way");
            break;
        case FolderTakesNoFile:
            burner.AddFile(a);
            refusal = makeFolderThatTakesNoFile(images);
            ASSERT_FALSE(refusal.isEmpty());
            break;
        }
        QFile::remove(b);
        burner.Burn(letter, 65535);
        ASSERT_TRUE(waitV1(burner));
        ASSERT_EQ(rec.events.size(), 1) << rec.events.join(" | ").toStdString();
        EXPECT_TRUE(rec.events[0].startsWith(
            QStringLiteral("Message %1 %2").arg(c.code).arg(QString::fromUtf8(c.textStart))))
            << rec.events[0].toStdString();
        // A folder that is there is named with the system's reason, never as one to make.
        if (c.setup == FolderTakesNoFile) {
            EXPECT_EQ(rec.events[0],
                      QStringLiteral("Message %1 Cannot write into the folder %2: %3")
                          .arg(c.code)
                          .arg(images, refusal));
        }
        EXPECT_TRUE(burner.imageFile().isEmpty());
        if (c.setup != UnwritableFolder && c.setup != FolderTakesNoFile) {
            EXPECT_TRUE(folderEntries(images).isEmpty())
                << folderEntries(images).join(", ").toStdString();
        }
    }
}

TEST_F(Burner, ADiscLeftOpenForAnotherSessionStillGivesAWholeImage)
{
    Sources src;
    cAudioDataBurner burner;
    BurnRecorder rec;
    record(burner, rec);
    for (QString path : src.paths)
        burner.AddFile(path);
    burner.VolumeLabel(QStringLiteral("Open"));
    burner.SessionOption(true);
    burner.Burn(imageDriveLetter(burner), 65535);
    ASSERT_TRUE(waitV1(burner));
    EXPECT_EQ(rec.events.last(), QStringLiteral("Finished"))
        << rec.events.join(" | ").toStdString();
    EXPECT_EQ(imageFiles(burner.imageFile(), false), src.files);
}

TEST_F(Burner, TheFirstEngineRefusesFilesItCannotTake)
{
    QTemporaryDir dir;
    QString a = writeFile(dir.path() + QStringLiteral("/Song.mp3"), "x");
    QString same = dir.path() + QStringLiteral("/sub/SONG.mp3");
    QDir().mkpath(dir.path() + QStringLiteral("/sub"));
    writeFile(same, "y");
    QString missing = dir.path() + QStringLiteral("/missing.mp3");
    QString folder = dir.path() + QStringLiteral("/sub");
    cAudioDataBurner burner;
    EXPECT_TRUE(burner.AddFile(a));
    EXPECT_FALSE(burner.AddFile(same));
    EXPECT_FALSE(burner.AddFile(missing));
    EXPECT_FALSE(burner.AddFile(folder));
    EXPECT_EQ(burner.burnList(), QStringList{a});
}

TEST_F(Burner, SimulationGoesThroughTheBurnAndWritesNothing)
{
    Sources src;
    cAudioDataBurner burner;
    BurnRecorder rec;
    record(burner, rec);
    burner.setSimulation(true);
    const QString letter = imageDriveLetter(burner);
    for (QString path : src.paths)
        burner.AddFile(path);
    burner.VolumeLabel(QStringLiteral("Trial"));
    burner.Burn(letter, 65535);
    ASSERT_TRUE(waitV1(burner));
    EXPECT_EQ(rec.events.last(), QStringLiteral("Finished"))
        << rec.events.join(" | ").toStdString();
    EXPECT_TRUE(burner.imageFile().isEmpty());
    EXPECT_TRUE(folderEntries(images).isEmpty()) << folderEntries(images).join(", ").toStdString();
}

TEST_F(Burner, AbortAndCloseStopTheBurnAndLeaveNoPartialImage)
{
    QTemporaryDir dir;
    // At 2000 KB/s (the image drive keeps the speed asked for) this burn takes about 12 s: it is
    // still writing when it is stopped.
    const QString big =
        writeFile(dir.path() + QStringLiteral("/big.mp3"), patternBytes(24 << 20, 9));
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "Close" : "abort");
        cAudioDataBurner burner;
        BurnRecorder rec;
        record(burner, rec);
        const QString letter = imageDriveLetter(burner);
        QString path = big;
        burner.AddFile(path);
        burner.VolumeLabel(QStringLiteral("Stopped"));
        QSignalSpy started(&burner, &cAudioDataBurner::BurnStarted);
        burner.Burn(letter, 2000);
        ASSERT_TRUE(started.wait(30000));
        EXPECT_TRUE(burner.isBurning());
        // While the drive is in use the other engine still gets the same drive list, and a
        // second Burn changes nothing: the running burn keeps its one end.
        cBurner other;
        EXPECT_EQ(other.DriveCount(), burner.DriveCount());
        burner.Burn(letter, 65535);
        if (close) {
            burner.Close();
            // The stopped job's reports are queued once it no longer runs: they would show here.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !burner.isBurning(); }, 5000));
            QCoreApplication::processEvents();
            EXPECT_EQ(rec.events.filter(QStringLiteral("Message")).size(), 0);
            EXPECT_FALSE(rec.events.contains(QStringLiteral("Finished")));
        } else {
            burner.abort();
            ASSERT_TRUE(waitV1(burner));
            EXPECT_EQ(rec.events.filter(QStringLiteral("Message")).size(), 1);
            EXPECT_EQ(rec.events.last(),
                      QStringLiteral("Message %1 Burn cancelled.").arg(optical::kCancelled));
            EXPECT_FALSE(rec.events.contains(QStringLiteral("Finished")));
        }
        EXPECT_FALSE(burner.isBurning());
        EXPECT_TRUE(burner.imageFile().isEmpty());
        EXPECT_TRUE(folderEntries(images).isEmpty())
            << folderEntries(images).join(", ").toStdString();
        // libburn has ended the stopped write too: a burn started at once ends well and writes
        // every byte.
        Sources src;
        for (QString p : src.paths)
            burner.AddFile(p);
        burner.VolumeLabel(QStringLiteral("Again"));
        rec.events.clear();
        burner.Burn(letter, 65535);
        ASSERT_TRUE(waitV1(burner));
        EXPECT_EQ(rec.events,
                  (QStringList{"BurnStarted", "Progress", "ClosingSession", "Finished"}))
            << rec.events.join(" | ").toStdString();
        EXPECT_EQ(burner.imageFile(), images + QStringLiteral("/Again.iso"));
        EXPECT_EQ(imageFiles(images + QStringLiteral("/Again.iso"), false), src.files);
        QFile::remove(images + QStringLiteral("/Again.iso"));
    }
}

TEST_F(Burner, SecondEngineReportsEveryStageAndWritesTheFileSystemsAsked)
{
    Sources src;
    // ISO 9660 itself is always there; its Rock Ridge names go with "ISO", or with nothing else
    // chosen; UDF is never written. A small image can be written whole before the burn first
    // looks at the drive, when the machine holds the burn's thread up ("ended first"): that
    // write is followed to its good end, never taken for a refused one.
    const struct {
        bool iso;
        bool joliet;
        bool udf;
        QStringList offers;
        bool endedFirst;
    } cases[] = {{true, true, false, {"Rock_Ridge", "Joliet"}, false},
                 {true, false, false, {"Rock_Ridge"}, false},
                 {false, true, true, {"Joliet"}, false},
                 {false, false, true, {"Rock_Ridge"}, false},
                 {true, true, false, {"Rock_Ridge", "Joliet"}, true}};
    for (const auto& c : cases) {
        const bool joliet = c.joliet;
        SCOPED_TRACE(c.offers.join(" ").toStdString() + (c.iso ? " iso" : " no iso") +
                     (c.endedFirst ? " ended first" : ""));
        const WriteSeam seam(false, c.endedFirst);
        testenv::freshUserFolders();
        images = optical::imageFolder();
        cBurner burner;
        BurnRecorder rec;
        record(burner, rec);
        const int32_t image = burner.DriveCount() - 1;
        burner.NewSession();
        burner.UseISO(c.iso);
        burner.UseJoliet(joliet);
        burner.UseUDF(c.udf);
        burner.VolumeName(QStringLiteral("Second"));
        for (QString path : src.paths)
            burner.AddFile(path);
        burner.Burn(image);
        ASSERT_TRUE(waitV2(burner));
        const QStringList expected = {"Initializing",
                                      "FileCount 3 0",
                                      "AddingFile " + kLongName,
                                      "AddingFile " + kForeignName,
                                      "AddingFile " + kQuotesName,
                                      "BurnStarted",
                                      "Progress",
                                      "Finalizing",
                                      "Completed",
                                      "Done",
                                      "End"};
        EXPECT_EQ(rec.events, expected) << rec.events.join(" | ").toStdString();
        const QString iso = images + QStringLiteral("/Second.iso");
        ASSERT_EQ(burner.imageFile(), iso);
        EXPECT_EQ(imageOffers(iso), c.offers);
        // Rock Ridge keeps every name whole; Joliet's names are read below.
        if (c.offers.contains("Rock_Ridge")) {
            EXPECT_EQ(imageFiles(iso, false), src.files);
        }
        EXPECT_EQ(pvdField(iso, QStringLiteral("Volume Id")), QStringLiteral("Second"));
        // Without Joliet a reader that skips Rock Ridge sees only the short ISO 9660 names.
        const QMap<QString, QByteArray> plain = imageFiles(iso, true);
        EXPECT_EQ(plain.contains(kForeignName), joliet);
        EXPECT_EQ(plain.contains(kQuotesName), joliet);
        EXPECT_EQ(plain.size(), 3);
    }
}

// A write libburn drops without a word leaves the drive idle and no message, as a write that ended
// before the burn looked does: on the image drive it ends in the failure, on either engine and in a
// simulation too, and leaves no image. A simulation that ended before the burn looked still ends
// well.
TEST_F(Burner, AWriteRefusedWithoutAWordFailsOnTheImageDriveAndLeavesNoImage)
{
    Sources src;
    const QString failed = QStringLiteral("%1 The burn failed.").arg(optical::kWriteFailed);
    const struct {
        const char* name;
        bool secondEngine;
        bool simulate;
        bool refused;
        QStringList events; // the second engine's last event is compared
    } cases[] = {
        {"first engine", false, false, true, {"Message " + failed}},
        {"first engine simulating", false, true, true, {"Message " + failed}},
        {"first engine simulating, ended first",
         false,
         true,
         false,
         {"BurnStarted", "Progress", "ClosingSession", "Finished"}},
        {"second engine", true, false, true, {"Error " + failed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::freshUserFolders();
        images = optical::imageFolder();
        const WriteSeam seam(c.refused, !c.refused);
        BurnRecorder rec;
        QString imageFile;
        if (c.secondEngine) {
            cBurner burner;
            record(burner, rec);
            ASSERT_TRUE(burnToImage(burner, src, QStringLiteral("Refused")));
            ASSERT_FALSE(rec.events.isEmpty());
            EXPECT_EQ(rec.events.last(), c.events.last()) << rec.events.join(" | ").toStdString();
            EXPECT_FALSE(rec.events.contains(QStringLiteral("Done")));
            EXPECT_FALSE(rec.events.contains(QStringLiteral("End")));
            imageFile = burner.imageFile();
        } else {
            cAudioDataBurner burner;
            record(burner, rec);
            burner.setSimulation(c.simulate);
            ASSERT_TRUE(burnToImage(burner, src, QStringLiteral("Refused")));
            EXPECT_EQ(rec.events, c.events) << rec.events.join(" | ").toStdString();
            imageFile = burner.imageFile();
        }
        EXPECT_TRUE(imageFile.isEmpty());
        EXPECT_TRUE(folderEntries(images).isEmpty())
            << folderEntries(images).join(", ").toStdString();
    }
}

// A write seen writing that libburn calls good still ends well only with the whole image in its
// file: a short image fails, on either engine, and is not kept.
TEST_F(Burner, AnImageCutShortIsNeverDone)
{
    Sources src;
    const QString failed = QStringLiteral("%1 The burn failed.").arg(optical::kWriteFailed);
    g_cutImagesIn = images;
    const auto uncut = qScopeGuard([] { g_cutImagesIn.clear(); });
    failsOnEitherEngine(src, QStringLiteral("Short"), failed);
    EXPECT_TRUE(folderEntries(images).isEmpty()) << folderEntries(images).join(", ").toStdString();
}

TEST_F(Burner, SecondEngineEndsFailuresAndAbortsWithErrorAndNeverWithEnd)
{
    QTemporaryDir dir;
    const QString ok = writeFile(dir.path() + QStringLiteral("/ok.mp3"), patternBytes(4000, 3));
    {
        // A file that cannot be read is kept in the list and ends the burn.
        cBurner burner;
        BurnRecorder rec;
        record(burner, rec);
        const int32_t image = burner.DriveCount() - 1;
        burner.NewSession();
        QString a = ok;
        QString missing = dir.path() + QStringLiteral("/missing.mp3");
        EXPECT_TRUE(burner.AddFile(a));
        EXPECT_FALSE(burner.AddFile(missing));
        burner.Burn(image);
        ASSERT_TRUE(waitV2(burner));
        ASSERT_FALSE(rec.events.isEmpty());
        EXPECT_EQ(rec.events.last(),
                  QStringLiteral("Error %1 Cannot read the file ").arg(optical::kUnreadableFile) +
                      missing);
        EXPECT_FALSE(rec.events.contains(QStringLiteral("End")));
        EXPECT_TRUE(folderEntries(images).isEmpty());
        // A drive index past the list.
        rec.events.clear();
        burner.Burn(image + 1);
        ASSERT_TRUE(waitV2(burner));
        EXPECT_EQ(rec.events.size(), 1);
        EXPECT_TRUE(
            rec.events.value(0).startsWith(QStringLiteral("Error %1 ").arg(optical::kNoDrive)));
    }
    {
        cBurner burner;
        BurnRecorder rec;
        record(burner, rec);
        const int32_t image = burner.DriveCount() - 1;
        burner.NewSession();
        QString path = ok;
        burner.AddFile(path);
        burner.VolumeName(QStringLiteral("Stopped"));
        // Stopped before the worker could finish, whatever it had reached.
        burner.Burn(image);
        burner.abort();
        ASSERT_TRUE(waitV2(burner));
        ASSERT_GE(rec.events.size(), 2);
        EXPECT_EQ(rec.events[rec.events.size() - 2], QStringLiteral("Canceled"));
        EXPECT_EQ(rec.events.last(),
                  QStringLiteral("Error %1 Burn cancelled.").arg(optical::kCancelled));
        EXPECT_FALSE(rec.events.contains(QStringLiteral("End")));
        EXPECT_TRUE(folderEntries(images).isEmpty());
    }
}

// The steps a real drive takes (grabbed by address, asked for its disc, its speeds and its free
// space, its tray moved, written to in place) run here on a libburn pseudo-drive: a plain file
// addressed the way a device is.
TEST_F(Burner, ADriveTakenByAddressIsAskedMovedAndWrittenInPlace)
{
    Sources src;
    QTemporaryDir dir;
    optical::Drive drive;
    drive.letter = QStringLiteral("X:");
    drive.address = QStringLiteral("stdio:") + dir.path() + QStringLiteral("/disc.img");
    ASSERT_TRUE(optical::librariesReady());
    EXPECT_EQ(optical::discState(drive), optical::DiscState::Blank);
    EXPECT_GT(optical::capacityBytes(drive), 0);
    for (int speed : optical::writeSpeeds(drive))
        EXPECT_GT(speed, 0);
    EXPECT_TRUE(optical::openTray(drive));
    EXPECT_TRUE(optical::closeTray(drive));

    optical::BurnRequest request;
    request.drive = drive;
    request.files = src.paths;
    request.volumeName = QStringLiteral("In place");
    request.speed = 65535;
    int files = -1;
    QStringList added;
    bool started = false;
    bool closing = false;
    optical::BurnReports reports;
    reports.abortRequested = [] { return false; };
    reports.fileCount = [&](int n, int) { files = n; };
    reports.addingFile = [&](const QString& path) { added << path; };
    reports.writingStarted = [&] { started = true; };
    reports.closing = [&] { closing = true; };
    const optical::BurnResult result = optical::writeDisc(request, reports);
    EXPECT_EQ(result.end, optical::BurnEnd::Done) << result.text.toStdString();
    EXPECT_TRUE(result.imageFile.isEmpty()); // only the image drive makes files of its own
    EXPECT_EQ(files, 3);
    EXPECT_EQ(added, src.paths);
    EXPECT_TRUE(started);
    EXPECT_TRUE(closing);
    EXPECT_EQ(imageFiles(dir.path() + QStringLiteral("/disc.img"), false), src.files);
    EXPECT_EQ(pvdField(dir.path() + QStringLiteral("/disc.img"), QStringLiteral("Volume Id")),
              QStringLiteral("In place"));

    // An address nothing answers to.
    drive.address = QStringLiteral("/dev/no-such-drive");
    EXPECT_EQ(optical::discState(drive), optical::DiscState::NotReady);
    EXPECT_EQ(optical::capacityBytes(drive), 0);
    EXPECT_FALSE(optical::openTray(drive));
    request.drive = drive;
    const optical::BurnResult failed = optical::writeDisc(request, reports);
    EXPECT_EQ(failed.end, optical::BurnEnd::Failed);
    EXPECT_EQ(failed.code, optical::kDriveUnavailable);
}

// A drive taken by address whose write was never seen: its file shows whether it was written, but
// only when the file was smaller than the image before; a file of the image's size already there
// cannot vouch for a write.
TEST_F(Burner, AnUnseenWriteOnADriveTakenByAddressCountsOnlyWhenItsFileShowsIt)
{
    Sources src;
    optical::BurnRequest request;
    request.files = src.paths;
    request.volumeName = QStringLiteral("Unseen");
    request.speed = 65535;
    const Result<int64_t> imageSize = optical::imageBytes(request);
    ASSERT_TRUE(imageSize.ok());
    const struct {
        const char* name;
        bool refused;
        bool imageSizedFileBefore;
        bool done;
    } cases[] = {
        {"refused", true, false, false},
        {"refused over a file of the image's size", true, true, false},
        {"ended first", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/disc.img");
        if (c.imageSizedFileBefore)
            writeFile(file, QByteArray(int(imageSize.value()), '\0'));
        request.drive.letter = QStringLiteral("X:");
        request.drive.address = QStringLiteral("stdio:") + file;
        const WriteSeam seam(c.refused, !c.refused);
        const optical::BurnResult result = optical::writeDisc(request, optical::BurnReports{});
        if (c.done) {
            EXPECT_EQ(result.end, optical::BurnEnd::Done) << result.text.toStdString();
            EXPECT_EQ(imageFiles(file, false), src.files);
        } else {
            EXPECT_EQ(result.end, optical::BurnEnd::Failed);
            EXPECT_EQ(result.code, optical::kWriteFailed);
            EXPECT_EQ(result.text, QStringLiteral("The burn failed."));
        }
    }
}

// A write that fails on the way (every write to a full disk does) ends with libburn's word on what
// failed, not with its closing "Burn run failed" that says no more than the failure itself. libburn
// has ended that write by then: the next one, on a drive taken by address at once, ends well and
// is written whole.
TEST_F(Burner, AFailedWriteNamesWhatFailedAndHasEndedWhenItReturns)
{
    Sources src;
    optical::BurnRequest request;
    request.drive.letter = QStringLiteral("X:");
    request.drive.address = QStringLiteral("stdio:/dev/full");
    request.files = src.paths;
    const optical::BurnResult failed = optical::writeDisc(request, optical::BurnReports{});
    EXPECT_EQ(failed.end, optical::BurnEnd::Failed);
    EXPECT_EQ(failed.code, optical::kWriteFailed);
    EXPECT_TRUE(failed.text.startsWith(QStringLiteral("Cannot write desired amount")))
        << failed.text.toStdString();

    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/disc.img");
    request.drive.address = QStringLiteral("stdio:") + file;
    bool started = false;
    bool closing = false;
    optical::BurnReports reports;
    reports.writingStarted = [&] { started = true; };
    reports.closing = [&] { closing = true; };
    const optical::BurnResult next = optical::writeDisc(request, reports);
    EXPECT_EQ(next.end, optical::BurnEnd::Done) << next.text.toStdString();
    EXPECT_TRUE(next.text.isEmpty()) << next.text.toStdString();
    EXPECT_TRUE(started);
    EXPECT_TRUE(closing);
    EXPECT_EQ(imageFiles(file, false), src.files);
}

// A disk that fills up while the image is written: the failure names the image and the system's
// reason, not libburn's count of the bytes it could not write, on either engine, and leaves no
// image.
TEST_F(Burner, AFullDiskNamesTheImageAndTheSystemsReason)
{
    Sources src;
    const QString reason = QString::fromLocal8Bit(strerror(EFBIG));
    const QString named = QStringLiteral("%1 Cannot write the file %2/Full.iso: %3")
                              .arg(optical::kWriteFailed)
                              .arg(images, reason);
    {
        // Room for the image's first 64 KiB only.
        const testsupport::DiskLimit full(64 << 10);
        failsOnEitherEngine(src, QStringLiteral("Full"), named);
    }
    EXPECT_TRUE(folderEntries(images).isEmpty()) << folderEntries(images).join(", ").toStdString();
}
