// A hive that cannot be read is set aside under a dated name and the template takes its place;
// without a template nothing moves.

#include "DiskLimit.h"
#include "TestEnvironment.h"

#include "platform/Folders.h"
#include "platform/Hive.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using platform::Hive;
using platform::HiveRoot;

namespace {

using testsupport::fileBytes;
using testsupport::writeBytes;

// The template hive file in the resource folder, which a repair is expected to copy byte for byte.
QByteArray templateBytes()
{
    return fileBytes(platform::ResourceFolder() + QStringLiteral("/hive/HKEY_LOCAL_MACHINE"));
}

// Two kinds of damage, garbage text and an empty file, are repaired in turn. Each call returns the
// path the damaged file was moved to.
TEST(HiveRepair, ADamagedHiveIsKeptBesideUnderADatedNameAndTheTemplateTakesItsPlace)
{
    testenv::freshUserFolders();
    Hive& hive = Hive::of(HiveRoot::LocalMachine);
    const QString path = hive.filePath();
    QDir().mkpath(QFileInfo(path).path());
    // Matches the hive path followed by ".damaged-", an eight-digit and a six-digit number, and an
    // optional "-n" suffix that lets two names made in the same second differ.
    const QRegularExpression dated(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(path) + QStringLiteral("\\.damaged-\\d{8}-\\d{6}(-\\d+)?")));

    QStringList kept;
    // The second round follows the first at once, so both moved files may share a timestamp and
    // need the suffix.
    for (const QByteArray& damaged : {QByteArray("not a hive\n"), QByteArray("")}) {
        ASSERT_TRUE(writeBytes(path, damaged));
        ASSERT_EQ(hive.state(), Hive::State::Corrupt);
        const Result<QString> replaced = Hive::replaceDamaged(HiveRoot::LocalMachine);
        ASSERT_TRUE(replaced) << replaced.failure().text.toStdString();
        const QString aside = replaced.value();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_TRUE(dated.match(aside).hasMatch()) << aside.toStdString();
        EXPECT_EQ(fileBytes(aside), damaged);
        EXPECT_EQ(fileBytes(path), templateBytes());
        EXPECT_EQ(hive.state(), Hive::State::Ok);
        EXPECT_TRUE(hive.keyExists(QStringLiteral("SOFTWARE\\Velmora\\Korvane\\General")));
        kept << aside;
    }
    // Two repairs within the same second never share a name: the first file is still there.
    EXPECT_NE(kept[0], kept[1]);
    EXPECT_EQ(fileBytes(kept[0]), QByteArray("not a hive\n"));
}

TEST(HiveRepair, WithoutATemplateTheDamagedFileStaysWhereItIs)
{
    testenv::freshUserFolders();
    Hive& hive = Hive::of(HiveRoot::LocalMachine);
    const QString path = hive.filePath();
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(writeBytes(path, "garbage"));
    platform::setResourceFolderOverride(testenv::root() + QStringLiteral("/no-resources"));
    const Result<QString> replaced = Hive::replaceDamaged(HiveRoot::LocalMachine);
    // The override is cleared before any ASSERT can return early, so a failure cannot leave it set
    // for later tests.
    platform::setResourceFolderOverride(QString());
    ASSERT_FALSE(replaced);
    EXPECT_FALSE(replaced.failure().text.isEmpty());
    EXPECT_EQ(fileBytes(path), QByteArray("garbage"));
    // The folder holds only the hive file, so no dated copy was made.
    EXPECT_EQ(
        QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("HKEY_LOCAL_MACHINE")});
}

} // namespace
