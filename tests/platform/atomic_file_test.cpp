// The one file replacement: content and mode of the replaced file, links followed, names of any
// length, nothing left behind by a failure or an abort, and stale temporaries cleaned.

#include "DiskLimit.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using platform::AtomicFile;
using testsupport::fileBytes;
using testsupport::folderEntries;
using testsupport::writeBytes;

namespace {

// Returns the permission bits, including setuid, setgid and sticky, with the file-type bits masked
// off. st starts zeroed, so a path that stat cannot read yields 0.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// Sets both access and modification times to secondsAgo before now, so age-based cleanup sees the
// file as that old. For example, 3700 puts it just past an hour.
void makeOld(const QString& path, int secondsAgo)
{
    const timeval t[2] = {{time(nullptr) - secondsAgo, 0}, {time(nullptr) - secondsAgo, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), t), 0);
}

// Builds size bytes that cycle through 'a' to 'z', so byte i is 'a' + i % 26; byte 27, for
// instance, is 'b'. A chunk written at the wrong offset therefore shows up in a comparison.
QByteArray content(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

// The ways the writers put their bytes into the temporary file.
using Writer = std::function<bool(AtomicFile&, const QByteArray&)>;
// Each writer returns whether all bytes reached the temporary file. The tests run the same checks
// with every writer, so a commit must work however the temporary was filled.
const struct {
    const char* name;
    Writer write;
} kWriters[] = {
    {"whole buffer", [](AtomicFile& f, const QByteArray& b) { return f.write(b).ok(); }},
    {"positioned writes on the descriptor",
     [](AtomicFile& f, const QByteArray& b) {
         // Writes in 1000-byte chunks at explicit offsets on the descriptor; 5000 bytes take five
         // pwrite calls, at offsets 0 through 4000. Any short write counts as a failure.
         for (qsizetype at = 0; at < b.size(); at += 1000) {
             // The last chunk is clipped to what remains; a 4500-byte buffer would end with a
             // 500-byte chunk.
             const qsizetype n = std::min<qsizetype>(1000, b.size() - at);
             if (::pwrite(f.handle(), b.constData() + at, size_t(n), off_t(at)) != n)
                 return false;
         }
         return true;
     }},
    {"stdio on the temporary path",
     [](AtomicFile& f, const QByteArray& b) {
         // Opens the temporary a second time by path with "wb", which truncates whatever the
         // AtomicFile already put there, and writes through stdio.
         std::FILE* out = std::fopen(QFile::encodeName(f.tempPath()).constData(), "wb");
         if (!out)
             return false;
         const bool written =
             std::fwrite(b.constData(), 1, size_t(b.size()), out) == size_t(b.size());
         // fclose flushes stdio's buffer, so a full disk may only surface there; both fwrite and
         // fclose must succeed.
         return (std::fclose(out) == 0) && written;
     }},
    {"a replacement of the temporary file by its name",
     [](AtomicFile& f, const QByteArray& b) {
         // Runs a whole atomic replacement with the temporary file as its target.
         return platform::WriteFileAtomic(f.tempPath(), b).ok();
     }},
    {"an unsynced replacement of the temporary file (the outer commit syncs)",
     [](AtomicFile& f, const QByteArray& b) {
         // A nested AtomicFile targets the outer temporary. Its open, write and
         // commitIntoTemporary must each succeed, and the chain stops at the first failure.
         AtomicFile inner(f.tempPath());
         return inner.open() && inner.write(b) && inner.commitIntoTemporary();
     }},
};

TEST(AtomicFile, ReplacesOrCreatesTheTargetWithEveryWriter)
{
    // The umask can only be read by setting it, so it is set to 0 and restored at once. The saved
    // mask gives the expected mode of a new file: with 022, 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const auto& w : kWriters) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("t.bin"));
        const QByteArray data = content(5000);
        // New: the mode of any new file. Replaced: the old file's mode, even one nobody may write.
        for (mode_t oldMode : {mode_t(0), mode_t(0640), mode_t(0444)}) {
            // Mode 0 means there is no old file. 0444 shows that the replacement succeeds over a
            // file nobody may write, since a rename needs only a writable folder.
            SCOPED_TRACE(oldMode);
            QFile::remove(target);
            if (oldMode) {
                ASSERT_TRUE(writeBytes(target, "old"));
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), oldMode), 0);
            }
            AtomicFile file(target);
            const Result<> opened = file.open();
            ASSERT_TRUE(opened) << opened.failure().text.toStdString();
            const QFileInfo temp(file.tempPath());
            EXPECT_EQ(temp.absolutePath(), QFileInfo(target).absolutePath());
            // The temporary's name must be 12 characters long and match the temporary pattern, the
            // same length as ".kvtmpAbc123" in the cleanup test.
            EXPECT_EQ(temp.fileName().size(), 12);
            EXPECT_TRUE(AtomicFile::isTemporaryName(temp.fileName()));
            ASSERT_TRUE(w.write(file, data));
            // Before the commit, the target still holds its old bytes, or is expected to read as
            // empty when there was no old file.
            EXPECT_EQ(fileBytes(target), oldMode ? QByteArray("old") : QByteArray());
            const Result<> committed = file.commit();
            ASSERT_TRUE(committed) << committed.failure().text.toStdString();
            EXPECT_EQ(fileBytes(target), data);
            // A replaced file keeps its old mode; a new file gets 0666 minus the umask.
            EXPECT_EQ(modeOf(target), oldMode ? oldMode : mode_t(0666 & ~mask));
            // Only the target is left in the folder, so the rename at commit consumed the
            // temporary.
            EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("t.bin")});
        }
    }
}

// Writing through a symlink must rewrite the file it points to and leave the link itself in place.
TEST(AtomicFile, ALinkStaysALinkToTheNewContent)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real"));
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(writeBytes(real, "old"));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(platform::WriteFileAtomic(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(fileBytes(real), "new");
    EXPECT_EQ(folderEntries(dir.path()),
              (QStringList{QStringLiteral("link"), QStringLiteral("real")}));
}

// 255 characters is the longest name common Linux file systems accept. A second write over an
// existing file of that name must also work, and leave no other entry behind.
TEST(AtomicFile, NamesOfTheLongestLengthWork)
{
    QTemporaryDir dir;
    const QString name(255, QLatin1Char('x'));
    const QString target = dir.filePath(name);
    ASSERT_TRUE(platform::WriteFileAtomic(target, "first"));
    ASSERT_TRUE(platform::WriteFileAtomic(target, "second"));
    EXPECT_EQ(fileBytes(target), "second");
    EXPECT_EQ(folderEntries(dir.path()), QStringList{name});
}

// Each writer is run out of space at several byte counts and then aborted or abandoned. The old
// content and the folder listing must match what they were before.
TEST(AtomicFile, FailuresAndAbortsLeaveTheOldFileAndNothingElse)
{
    const QByteArray data = content(20000);
    for (const auto& w : kWriters) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("t.bin"));
        ASSERT_TRUE(writeBytes(target, "the old file"));
        const QStringList entries = folderEntries(dir.path());
        // A disk that fills up at several points of the write.
        for (qint64 n : {qint64(0), qint64(1), qint64(4096), qint64(data.size() - 1)}) {
            // The limits 0, 1 and 4096 bytes, and one byte short of the full 20000, put the
            // failure at the start, just after it, at 4096 bytes and at the very end.
            SCOPED_TRACE(n);
            AtomicFile file(target);
            bool written = false;
            {
                // The limit is scoped to open and write only, so abort runs with the limit gone.
                testsupport::DiskLimit full(n);
                ASSERT_TRUE(file.open());
                written = w.write(file, data);
            }
            EXPECT_FALSE(written);
            file.abort();
            EXPECT_EQ(fileBytes(target), "the old file");
            EXPECT_EQ(folderEntries(dir.path()), entries);
        }
        // An abort, and a replacement dropped without a commit.
        {
            AtomicFile file(target);
            ASSERT_TRUE(file.open());
            ASSERT_TRUE(w.write(file, data));
            file.abort();
            // After an abort, a commit must fail rather than publish anything.
            EXPECT_FALSE(file.commit());
        }
        {
            // This file leaves scope with neither commit nor abort. The old content and the folder
            // listing must still be as before, so no temporary stays behind.
            AtomicFile file(target);
            ASSERT_TRUE(file.open());
            ASSERT_TRUE(w.write(file, data));
        }
        EXPECT_EQ(fileBytes(target), "the old file");
        EXPECT_EQ(folderEntries(dir.path()), entries);
    }
}

// Each failure text names the operation, the path concerned and the system's error text.
TEST(AtomicFile, FailuresSayWhy)
{
    QTemporaryDir dir;
    // A missing folder: nothing is created.
    const Result<> noFolder = platform::WriteFileAtomic(dir.filePath(QStringLiteral("no/t")), "x");
    ASSERT_FALSE(noFolder);
    // The text names the missing folder, not the file inside it.
    EXPECT_EQ(noFolder.failure().text,
              QStringLiteral("Cannot create a file in %1: No such file or directory")
                  .arg(dir.filePath(QStringLiteral("no"))));
    // A folder where the file should be: the rename is refused and the folder stays.
    const QString folder = dir.filePath(QStringLiteral("f"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // The target is a folder. Open and write still succeed, and only the rename at commit fails,
    // with EISDIR.
    AtomicFile file(folder);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("x", 1));
    const Result<> ontoFolder = file.commit();
    ASSERT_FALSE(ontoFolder);
    EXPECT_EQ(ontoFolder.failure().code, EISDIR);
    EXPECT_EQ(ontoFolder.failure().text,
              QStringLiteral("Cannot replace %1: Is a directory").arg(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("f")});
    // A full disk; the commit that follows a failed write is refused too.
    Result<> full;
    {
        // A 2-byte limit stops "xyz" from being written, giving EFBIG ("File too large").
        testsupport::DiskLimit limit(2);
        full = platform::WriteFileAtomic(dir.filePath(QStringLiteral("t")), "xyz");
        EXPECT_FALSE(full);
        AtomicFile partial(dir.filePath(QStringLiteral("t")));
        ASSERT_TRUE(partial.open());
        // The write fails, and the commit that follows is refused with EFBIG rather than
        // publishing the partial file.
        EXPECT_FALSE(partial.write("xyz", 3));
        const Result<> committed = partial.commit();
        ASSERT_FALSE(committed);
        EXPECT_EQ(committed.failure().code, EFBIG);
    }
    ASSERT_FALSE(full);
    EXPECT_EQ(
        full.failure().text,
        QStringLiteral("Cannot write %1: File too large").arg(dir.filePath(QStringLiteral("t"))));
    // No file named t exists, even though two attempts were made to create it.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("t"))));
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("f")});
}

// Cleanup is expected to remove only regular files that match the pattern, are more than an hour
// old and hold no flock lock.
TEST(AtomicFile, OnlyOldUnlockedTemporariesOfOurOwnPatternAreCleaned)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        bool folder;
        int age; // seconds
        bool locked;
        bool cleaned;
    } cases[] = {
        {".kvtmpAbc123", false, 3700, false, true},   // left by a process that died
        {".kvtmpAbc124", false, 3700, true, false},   // still being written
        {".kvtmpAbc125", false, 600, false, false},   // young: its writer may only be slow
        {".kvtmpAbc1256", false, 3700, false, false}, // not our pattern
        {".kvtmpAbc12", false, 3700, false, false},
        {".kvtmpAb-125", false, 3700, false, false},
        {"x.kvtmpAbc12", false, 3700, false, false},
        {".kvtmpDir123", true, 3700, false, false}, // not a file
    };
    // Keeps the locked descriptors open, so their exclusive locks last until the cleanup has run.
    std::vector<int> locks;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        if (c.folder)
            ASSERT_TRUE(QDir().mkdir(path));
        else
            ASSERT_TRUE(writeBytes(path, "left"));
        makeOld(path, c.age);
        if (c.locked) {
            // A flock lock belongs to the open file description, so it holds for as long as fd
            // stays open.
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
            locks.push_back(fd);
        }
    }
    // The cleanup runs as part of this replacement in the same folder.
    ASSERT_TRUE(platform::WriteFileAtomic(dir.filePath(QStringLiteral("t")), "new"));
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QLatin1String(c.name))), !c.cleaned) << c.name;
    for (int fd : locks)
        ::close(fd);

    // A temporary in use is locked: another replacement in the folder leaves it alone.
    AtomicFile first(dir.filePath(QStringLiteral("a")));
    ASSERT_TRUE(first.open());
    // The open AtomicFile's temporary is aged two hours, so only its lock keeps the other
    // replacement from removing it.
    makeOld(first.tempPath(), 7200);
    ASSERT_TRUE(platform::WriteFileAtomic(dir.filePath(QStringLiteral("b")), "b"));
    EXPECT_TRUE(QFileInfo::exists(first.tempPath()));
    ASSERT_TRUE(first.write("a", 1));
    ASSERT_TRUE(first.commit());
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("a"))), "a");
}

} // namespace
