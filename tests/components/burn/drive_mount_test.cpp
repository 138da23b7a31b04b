// Where a drive's disc is mounted, read from a mount table the test writes: device links resolved
// on both sides, the table's escapes, the newest of several mounts; and what a window opens for
// a drive's files.

#include "components/burn/DriveMount.h"
#include "components/burn/OpticalDrives.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DriveMount : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        // Plain files stand for the device nodes; the links are the names udev gives them.
        for (const char* device : {"sr0", "sr1", "sr2", "sr3"})
            touch(root + "/" + device);
        ASSERT_TRUE(QFile::link(root + "/sr0", root + "/cdrom"));
        ASSERT_TRUE(QFile::link(root + "/sr3", root + "/dvd"));
    }
    void TearDown() override { optical::setMountTable(QString()); }

    static void touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void writeTable(const QStringList& lines)
    {
        QFile table(root + "/mounts");
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write((lines.join('\n') + '\n').toUtf8());
        table.close();
        optical::setMountTable(table.fileName());
    }

    QTemporaryDir dir;
    QString root;
};

TEST_F(DriveMount, TheMountPointOfADeviceUnderAnyOfItsNames)
{
    writeTable({
        "proc /proc proc rw,relatime 0 0",
        "/dev/sda1 / ext4 rw,relatime 0 0",
        // The desktop mounted the link's name, with a space and a backslash in the label.
        root + "/cdrom /media/user/My\\040Disc\\134Two iso9660 ro,nosuid 0 0",
        // Mounted twice: the later mount is the one on top.
        root + "/sr1 /mnt/first udf ro 0 0",
        root + "/sr1 /mnt/second\\011tab udf ro 0 0",
        root + "/sr3 /media/user/DVD udf ro 0 0",
    });
    const struct {
        const char* device;
        QString mountPoint;
    } cases[] = {
        {"/sr0", "/media/user/My Disc\\Two"}, // the table names the link
        {"/cdrom", "/media/user/My Disc\\Two"},
        {"/sr1", "/mnt/second\ttab"},
        {"/dvd", "/media/user/DVD"}, // asked by the link, the table names the device
        {"/sr2", QString()},         // not mounted
        {"/gone", QString()},        // no such device
    };
    for (const auto& c : cases)
        EXPECT_EQ(optical::mountPointOf(root + c.device), c.mountPoint) << c.device;
    EXPECT_EQ(optical::mountPointOf("proc"), "/proc");
    EXPECT_EQ(optical::mountPointOf(QString()), QString());

    optical::setMountTable(root + "/no-such-table");
    EXPECT_EQ(optical::mountPointOf(root + "/sr0"), QString());
}

// Without a table of its own the system's is read: what it finds for the mount of /proc, findmnt
// confirms is a mount of that same source.
TEST_F(DriveMount, TheSystemTableByDefault)
{
    optical::setMountTable(QString());
    QProcess findmnt;
    findmnt.start("findmnt", {"-n", "-o", "SOURCE", "/proc"});
    ASSERT_TRUE(findmnt.waitForFinished(10000));
    const QString source = QString::fromUtf8(findmnt.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(source.isEmpty());
    const QString found = optical::mountPointOf(source);
    ASSERT_FALSE(found.isEmpty());
    findmnt.start("findmnt", {"-n", "-o", "SOURCE", "--mountpoint", found});
    ASSERT_TRUE(findmnt.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(findmnt.readAllStandardOutput()).trimmed(), source);
}

// The folder a window opens for a drive's files: the images of the image drive, a real drive's
// mount point, or the reason there is none.
TEST_F(DriveMount, TheFolderOfADrivesFiles)
{
    writeTable({root + "/cdrom /media/user/AUDIO iso9660 ro 0 0"});
    optical::Drive image;
    image.letter = "F:";
    image.image = true;
    const Result<QString> ofImage = optical::driveFolder(image);
    ASSERT_TRUE(ofImage);
    EXPECT_EQ(ofImage.value(), optical::imageFolder());

    optical::Drive mounted;
    mounted.letter = "D:";
    mounted.address = root + "/sr0";
    const Result<QString> ofDisc = optical::driveFolder(mounted);
    ASSERT_TRUE(ofDisc);
    EXPECT_EQ(ofDisc.value(), "/media/user/AUDIO");

    optical::Drive bare;
    bare.letter = "E:";
    bare.address = root + "/sr2";
    const Result<QString> unmounted = optical::driveFolder(bare);
    ASSERT_FALSE(unmounted);
    EXPECT_EQ(unmounted.failure().text,
              "The disc in E: is not mounted: its files cannot be shown.");
}

} // namespace
