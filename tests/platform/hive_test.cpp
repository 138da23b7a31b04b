// The hive file: exact round trips, a corrupt file kept as it is, and atomic replacement that
// leaves the old file whole when a write fails or the process dies while writing.

#include "DiskLimit.h"
#include "TestEnvironment.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Hive.h"
#include "platform/PerUserSettings.h"
#include "platform/SettingsWriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::Hive;
using platform::HiveRoot;
using platform::HiveValue;

namespace {

const QString kGeneral = QStringLiteral("SOFTWARE\\Velmora\\Korvane\\General");

using testsupport::fileBytes;
using testsupport::writeBytes;

// Each test starts with fresh user folders and the template hive installed. TearDown clears the
// failure handler, so a test's capturing lambda, which refers to its own locals, is not called
// after the test ends.
class HiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        testenv::installTemplateHive();
    }
    void TearDown() override { platform::setSettingsWriteFailureHandler({}); }
    // Hive::of returns a reference, so each test acts on the same shared LocalMachine hive object.
    Hive& hive() { return Hive::of(HiveRoot::LocalMachine); }
};

// The fixed seed 7 makes the random content repeat from run to run. Names include brackets,
// quotes, percent and equals signs, and data uses all 256 byte values.
TEST(HiveFormat, AnyBytesRoundTrip)
{
    // Names and data made of every byte value, including the format's own delimiters.
    QRandomGenerator rng(7);
    QList<Hive::Key> keys;
    for (int k = 0; k < 5; ++k) {
        Hive::Key key{QStringLiteral("Root\\Key %1 ]\"%=").arg(k), {}};
        for (int v = 0; v < 20; ++v) {
            // Data lengths run from 0 to 299, so empty data can occur.
            QByteArray data(int(rng.bounded(300)), '\0');
            for (char& c : data)
                c = char(rng.bounded(256));
            // Value types are drawn from 0 to 11.
            key.values.append(HiveValue{QStringLiteral("name \"%1\" = %2%").arg(k).arg(v),
                                        quint32(rng.bounded(12)), data});
        }
        keys.append(key);
    }
    // Serializing and then parsing must give back the same keys in order, with each value's name,
    // type and data unchanged.
    const Result<QList<Hive::Key>> parsed = Hive::parse(Hive::serialize(keys));
    ASSERT_TRUE(parsed) << parsed.failure().text.toStdString();
    const QList<Hive::Key>& back = parsed.value();
    ASSERT_EQ(back.size(), keys.size());
    for (int k = 0; k < keys.size(); ++k) {
        EXPECT_EQ(back[k].path, keys[k].path);
        ASSERT_EQ(back[k].values.size(), keys[k].values.size());
        for (int v = 0; v < keys[k].values.size(); ++v) {
            EXPECT_EQ(back[k].values[v].name, keys[k].values[v].name);
            EXPECT_EQ(back[k].values[v].type, keys[k].values[v].type);
            EXPECT_EQ(back[k].values[v].data, keys[k].values[v].data);
        }
    }
}

TEST(HiveFormat, MalformedInputIsRefusedWithTheLine)
{
    // The cases are: empty text, a wrong header, a value before any key, an unterminated string, a
    // bad escape, an unknown type, an unclosed bracket, a key or value name that differs from an
    // earlier one only in case, and trailing text.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"", "line 1"},
        {"not a hive\n[A]\n", "line 1"},
        {"KORVANE-HIVE 1\n\"v\"=sz:\"x\"\n", "line 2"},
        {"KORVANE-HIVE 1\n[A]\n\"v\"=sz:\"unterminated\n", "line 3"},
        {"KORVANE-HIVE 1\n[A]\n\"v\"=sz:\"bad %Z1 escape\"\n", "line 3"},
        {"KORVANE-HIVE 1\n[A]\n\"v\"=weird:\"x\"\n", "line 3"},
        {"KORVANE-HIVE 1\n[A\n", "line 2"},
        {"KORVANE-HIVE 1\n[A]\n[a]\n", "line 3"},
        {"KORVANE-HIVE 1\n[A]\n\"v\"=sz:\"1\"\n\"V\"=sz:\"2\"\n", "line 4"},
        {"KORVANE-HIVE 1\n[A]\n\"v\"=sz:\"1\" trailing\n", "line 3"},
    };
    for (const auto& c : cases) {
        const Result<QList<Hive::Key>> parsed = Hive::parse(QByteArray(c.text));
        ASSERT_FALSE(parsed) << c.text;
        const QString& error = parsed.failure().text;
        EXPECT_TRUE(error.startsWith(QLatin1String(c.line))) << error.toStdString();
    }
}

// A hive cut off inside a quoted name is reported Corrupt with its line, and reads find no keys.
// Writes fail with kBadDatabase, and the file's bytes stay exactly as they were.
TEST_F(HiveTest, CorruptFileIsKeptAndRefusesWrites)
{
    const QByteArray garbage("KORVANE-HIVE 1\n[SOFTWARE\\Velmora\\Korvane\\General]\n\"broken");
    ASSERT_TRUE(writeBytes(hive().filePath(), garbage));
    EXPECT_EQ(hive().state(), Hive::State::Corrupt);
    EXPECT_TRUE(hive().error().contains(QLatin1String("line 3")));
    EXPECT_FALSE(hive().keyExists(kGeneral));
    EXPECT_EQ(failureCode(hive().setValue(kGeneral, HiveValue{QStringLiteral("x"), 1, "1"})),
              platform::kBadDatabase);
    EXPECT_EQ(failureCode(hive().createKey(QStringLiteral("New"))), platform::kBadDatabase);
    EXPECT_FALSE(Hive::installTemplate(HiveRoot::LocalMachine)); // never copied over it
    EXPECT_EQ(fileBytes(hive().filePath()), garbage);
}

// Changes to the file on disk are expected to be seen. Replacing it drops the old key and shows
// the new one, found regardless of case, and removing it makes the state Missing.
TEST_F(HiveTest, ChangesOnDiskAreNoticed)
{
    ASSERT_TRUE(hive().keyExists(kGeneral));
    ASSERT_TRUE(writeBytes(hive().filePath(), "KORVANE-HIVE 1\n[Other]\n"));
    EXPECT_FALSE(hive().keyExists(kGeneral));
    EXPECT_TRUE(hive().keyExists(QStringLiteral("other")));
    QFile::remove(hive().filePath());
    EXPECT_EQ(hive().state(), Hive::State::Missing);
    EXPECT_FALSE(hive().keyExists(QStringLiteral("Other")));
}

// Under a full disk, three writes fail with kWriteFault. The file, the values read back and the
// folder listing stay as before, and the handler is called once per run of failures.
TEST_F(HiveTest, FailedWriteLeavesTheOldHiveWholeAndSaysSoOnce)
{
    QStringList told;
    platform::setSettingsWriteFailureHandler([&](const QString& file, const QString& reason) {
        told << file + QStringLiteral(" | ") + reason;
    });
    // The data is four bytes ending in a NUL; the length argument is needed because the plain
    // literal would stop at the NUL.
    ASSERT_EQ(failureCode(hive().setValue(
                  kGeneral, HiveValue{QStringLiteral("keep"), 1, QByteArray("old\0", 4)})),
              0);
    const QByteArray before = fileBytes(hive().filePath());
    const QStringList entries = testsupport::folderEntries(platform::ConfigFolder());
    {
        // 10 bytes is less than the hive's own header line, so any rewrite fails near its start.
        testsupport::DiskLimit full(10); // the disk fills up early in the write
        EXPECT_EQ(failureCode(hive().setValue(
                      kGeneral, HiveValue{QStringLiteral("keep"), 1, QByteArray("new\0", 4)})),
                  platform::kWriteFault);
        EXPECT_EQ(failureCode(hive().setValue(
                      kGeneral, HiveValue{QStringLiteral("other"), 1, QByteArray("x\0", 2)})),
                  platform::kWriteFault);
        EXPECT_EQ(failureCode(hive().createKey(kGeneral + QStringLiteral("\\New"))),
                  platform::kWriteFault);
    }
    EXPECT_EQ(fileBytes(hive().filePath()), before);
    EXPECT_EQ(hive().value(kGeneral, QStringLiteral("keep"))->data, QByteArray("old\0", 4));
    // The failed setValue of "other" must not linger in memory either.
    EXPECT_EQ(hive().value(kGeneral, QStringLiteral("other")), nullptr);
    // No temporary file is left beside the hive.
    EXPECT_EQ(testsupport::folderEntries(platform::ConfigFolder()), entries);
    // Three failed writes, one report naming the file and the reason.
    ASSERT_EQ(told.size(), 1);
    // The reason is the same AtomicFile failure text for the hive path that FailuresSayWhy checks.
    EXPECT_EQ(told[0], hive().filePath() + QStringLiteral(" | Cannot write ") + hive().filePath() +
                           QStringLiteral(": File too large"));

    // A write that works ends the failure; the next failure is told again.
    ASSERT_EQ(failureCode(hive().setValue(
                  kGeneral, HiveValue{QStringLiteral("keep"), 1, QByteArray("new\0", 4)})),
              0);
    {
        testsupport::DiskLimit full(10);
        EXPECT_EQ(failureCode(hive().setValue(
                      kGeneral, HiveValue{QStringLiteral("keep"), 1, QByteArray("3\0", 2)})),
                  platform::kWriteFault);
    }
    // The success in between reset the report, so the new failure is told again, making two.
    EXPECT_EQ(told.size(), 2);
    EXPECT_EQ(hive().value(kGeneral, QStringLiteral("keep"))->data, QByteArray("new\0", 4));
}

// A zero-byte limit makes both the per-user save and the delete fail, and the handler is told the
// store's path once for the two.
TEST_F(HiveTest, FailedPerUserWriteIsToldOnceAndKeepsTheOldValue)
{
    QStringList told;
    platform::setSettingsWriteFailureHandler(
        [&](const QString& file, const QString&) { told << file; });
    platform::SaveSetting(QStringLiteral("App"), QStringLiteral("S"), QStringLiteral("k"),
                          QStringLiteral("old"));
    ASSERT_TRUE(told.isEmpty());
    {
        testsupport::DiskLimit full(0);
        platform::SaveSetting(QStringLiteral("App"), QStringLiteral("S"), QStringLiteral("k"),
                              QStringLiteral("new"));
        platform::DeleteSetting(QStringLiteral("App"), QStringLiteral("S"), QStringLiteral("k"));
    }
    const QString store = platform::ConfigFolder() + QStringLiteral("/PerUser.ini");
    EXPECT_EQ(told, QStringList{store});
    // The file keeps what it held (the store retries the changes at its next write).
    EXPECT_TRUE(fileBytes(store).contains("k=old")) << fileBytes(store).toStdString();
}

// A child process is killed by SIGXFSZ while writing the hive, and the parent then finds the old
// file whole and readable.
TEST_F(HiveTest, CrashWhileWritingLeavesTheOldHiveWhole)
{
    ASSERT_EQ(failureCode(hive().setValue(
                  kGeneral, HiveValue{QStringLiteral("keep"), 1, QByteArray("old\0", 4)})),
              0);
    const QByteArray before = fileBytes(hive().filePath());
    // The crash happens only in the child; the parent keeps running the test and inspects the
    // result.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The write that reaches the limit kills the process, as a crash or a power cut would.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // The soft file-size limit is one byte below the current hive's size. The new data is the
        // same length as the old, so the rewrite cannot be finished.
        limit.rlim_cur = rlim_t(before.size() - 1);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // A zero core limit stops the killed child from dumping core, which is SIGXFSZ's default
        // action.
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        // With SIGXFSZ at its default action, the write that exceeds the limit ends the process
        // instead of returning an error. _exit is reached only if it does not.
        hive().setValue(kGeneral, HiveValue{QStringLiteral("keep"), 1, QByteArray("new\0", 4)});
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must have died by SIGXFSZ and not exited normally, otherwise no write was cut off.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(fileBytes(hive().filePath()), before);
    EXPECT_EQ(hive().state(), Hive::State::Ok);
    EXPECT_EQ(hive().value(kGeneral, QStringLiteral("keep"))->data, QByteArray("old\0", 4));

    // The dead process's temporary file stays until it is an hour old; the next write in that
    // folder then removes it.
    QStringList left = testsupport::folderEntries(platform::ConfigFolder());
    // With the hive's own name removed, only the dead child's temporary should remain.
    left.removeAll(Hive::fileName(platform::HiveRoot::LocalMachine));
    ASSERT_EQ(left.size(), 1);
    ASSERT_TRUE(platform::AtomicFile::isTemporaryName(left[0]));
    const QString stale = platform::ConfigFolder() + QLatin1Char('/') + left[0];
    // A write made at once leaves the young temporary in place.
    ASSERT_EQ(failureCode(hive().setValue(
                  kGeneral, HiveValue{QStringLiteral("keep"), 1, QByteArray("a\0", 2)})),
              0);
    EXPECT_TRUE(QFileInfo::exists(stale));
    // Aging it to 3700 seconds, past an hour, makes the next write remove it.
    const timeval old[2] = {{time(nullptr) - 3700, 0}, {time(nullptr) - 3700, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(stale).constData(), old), 0);
    ASSERT_EQ(failureCode(hive().setValue(
                  kGeneral, HiveValue{QStringLiteral("keep"), 1, QByteArray("b\0", 2)})),
              0);
    EXPECT_FALSE(QFileInfo::exists(stale));
}

// With the resource folder pointed where no template exists, installTemplate fails and the hive
// stays Missing. Once the override is cleared, the install succeeds.
TEST_F(HiveTest, MissingTemplateInstallsNothing)
{
    QFile::remove(hive().filePath());
    platform::setResourceFolderOverride(testenv::root() + QStringLiteral("/no-resources"));
    EXPECT_FALSE(Hive::installTemplate(HiveRoot::LocalMachine));
    platform::setResourceFolderOverride(QString());
    EXPECT_EQ(hive().state(), Hive::State::Missing);
    EXPECT_TRUE(Hive::installTemplate(HiveRoot::LocalMachine));
    EXPECT_TRUE(hive().keyExists(kGeneral));
}

} // namespace
