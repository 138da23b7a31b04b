// The autostart entry that starts the program with the desktop session.

#include "core/RunOnStartup.h"

#include "DiskLimit.h"
#include "TestEnvironment.h"
#include "core_test_files.h"
#include "platform/SettingsWriteFailure.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RunOnStartupTest : public ::testing::Test {
protected:
    void SetUp() override { testenv::freshUserFolders(); }
    void TearDown() override { SetStartProgramPathOverride(QString()); }
};

QString execLineOf(const QString& path)
{
    for (const QByteArray& line : coretest::readBytes(path).split('\n')) {
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    }
    return QStringLiteral("<none>");
}

} // namespace

TEST_F(RunOnStartupTest, EntryAppearsAndDisappearsWithTheSetting)
{
    const QString entry = AutostartEntryPath();
    EXPECT_TRUE(entry.startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))));
    EXPECT_TRUE(entry.endsWith(QStringLiteral("/autostart/korvane.desktop")));
    EXPECT_FALSE(IsRunOnStartup());

    SetRunOnStartup(true);
    ASSERT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(IsRunOnStartup());
    EXPECT_EQ(StartCommand(), QLatin1Char('"') + QCoreApplication::applicationFilePath() +
                                  QStringLiteral("\" -st"));
    // An ordinary path needs no escapes: the Exec line is the start command itself.
    EXPECT_EQ(execLineOf(entry), StartCommand());

    SetRunOnStartup(false);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(IsRunOnStartup());
    SetRunOnStartup(false); // nothing there: nothing happens
    EXPECT_FALSE(QFile::exists(entry));
}

TEST_F(RunOnStartupTest, OnlyTheExactCurrentCommandCountsAsOn)
{
    SetStartProgramPathOverride(QStringLiteral("/opt/old/korvane"));
    SetRunOnStartup(true);
    EXPECT_TRUE(IsRunOnStartup());

    // The program has moved since: the entry names a program that is not this one.
    SetStartProgramPathOverride(QStringLiteral("/opt/new/korvane"));
    EXPECT_FALSE(IsRunOnStartup());
    SetRunOnStartup(false); // unticking removes the stale entry
    EXPECT_FALSE(QFile::exists(AutostartEntryPath()));

    const QByteArray good = coretest::readBytes((SetRunOnStartup(true), AutostartEntryPath()));
    ASSERT_TRUE(IsRunOnStartup());
    const std::pair<QByteArray, QByteArray> edits[] = {
        {"Exec=\"/opt/new/korvane\" -st", "Exec=\"/OPT/NEW/KORVANE\" -st"}, // letter case counts
        {"Exec=\"/opt/new/korvane\" -st", "Exec=\"/opt/new/korvane\""},
        {"Type=Application", "Type=Application\nHidden=true"},
        {"X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false"},
    };
    for (const auto& [from, to] : edits) {
        QByteArray changed = good;
        ASSERT_TRUE(changed.contains(from));
        changed.replace(from, to);
        coretest::writeBytes(AutostartEntryPath(), changed);
        EXPECT_FALSE(IsRunOnStartup()) << to.toStdString();
    }
    coretest::writeBytes(AutostartEntryPath(), good);
    EXPECT_TRUE(IsRunOnStartup());
}

TEST_F(RunOnStartupTest, TheDesktopStartsTheProgramWithExactlyTheSwitch)
{
    // GLib's launcher is the independent reader of the entry: it must run our program, however
    // odd its path, with "-st" as the only argument. (GLib looks the program up before it undoes
    // the doubling of "%", so a "%" in the path is left out here.)
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("my pro$gram `x` \"q\" \\b.sh"));
    const QString record = dir.filePath(QStringLiteral("argv.txt"));
    coretest::writeBytes(
        program,
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '%1'\n").arg(record).toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SetStartProgramPathOverride(program);
    SetRunOnStartup(true);
    ASSERT_TRUE(IsRunOnStartup());

    QProcess launch;
    launch.start(gio, {QStringLiteral("launch"), AutostartEntryPath()});
    ASSERT_TRUE(launch.waitForFinished(20000));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
    // The launched program writes its record a moment later: wait for the whole record.
    const QByteArray expected = (program + QStringLiteral("\n-st\n")).toUtf8();
    static_cast<void>(
        QTest::qWaitFor([&] { return coretest::readBytes(record) == expected; }, 5000));
    EXPECT_EQ(coretest::readBytes(record), expected);
}

TEST_F(RunOnStartupTest, AnEntryThatCannotBeWrittenIsToldOnce)
{
    QStringList told;
    platform::setSettingsWriteFailureHandler(
        [&](const QString& file, const QString& reason) { told << file << reason; });
    const QString entry = AutostartEntryPath();
    {
        testsupport::DiskLimit full(0);
        SetRunOnStartup(true);
        SetRunOnStartup(true);
    }
    platform::setSettingsWriteFailureHandler({});
    EXPECT_EQ(told,
              (QStringList{entry, QStringLiteral("Cannot write %1: File too large").arg(entry)}));
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(testsupport::folderEntries(QFileInfo(entry).absolutePath()), QStringList());
}
