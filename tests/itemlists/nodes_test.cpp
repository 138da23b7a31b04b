// Node keys, the lists folder's list files, and renaming lists in place and from the dialog.

#include "itemlists/ListNodes.h"
#include "lists_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace liststest;

namespace {

// Each key is checked against all three classifiers. The expected drive is only compared for CD
// nodes; for other keys it is not consulted.
TEST(ListNodeKeys, RootsDrivesAndLists)
{
    const QString folder = "/home/u/Main/";
    const struct {
        QString key;
        bool main, cd, list;
        const char* drive;
    } cases[] = {
        {ItemsListsRootKey(folder), true, false, false, "AI"},
        {AudioCDsRootKey(), true, false, false, "AI"},
        {CDNodeKey("E:/dev/sr0"), false, true, false, "E:"},
        {ListNodeKey(folder, "Rock.flst"), false, false, true, "ho"},
        {"##cdE:", false, false, true, "E:"},
        // Past "Z:" a drive has two letters and more: the whole letter names it.
        {CDNodeKey("AB: /home/u/Images/Disc.cue"), false, true, false, "AB:"},
        {CDNodeKey("AAA: /a:b.cue"), false, true, false, "AAA:"},
        {CDNodeKey("Z: /dev/sr22 (V M: 2)"), false, true, false, "Z:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsMainNode(c.key), c.main) << c.key.toStdString();
        EXPECT_EQ(IsCDNode(c.key), c.cd) << c.key.toStdString();
        EXPECT_EQ(IsListNode(c.key), c.list) << c.key.toStdString();
        if (c.cd) {
            EXPECT_EQ(GetCDNameNode(c.key), c.drive);
        }
    }
    // The root keys are a fixed prefix glued directly to their argument, with no separator before
    // the folder.
    EXPECT_EQ(ItemsListsRootKey(folder), "##MAINITEMS/home/u/Main/");
    EXPECT_EQ(AudioCDsRootKey(), "##MAINCDSAudio CDs");
    // The caption drops the .flst extension and also loses the inner dot, so "a.b.flst" becomes
    // "ab".
    EXPECT_EQ(ListNodeCaption("a.b.flst"), "ab");
    EXPECT_EQ(ListNodeCaption("Rock.flst"), "Rock");
}

TEST(ListsFolder, ListFilesNewNamesAndTheFirstList)
{
    QTemporaryDir dir;
    const QString f = dir.path() + "/";
    // Of these entries only regular, non-hidden files ending in lower-case ".flst" are expected
    // back. Song.FLST, the .bak file, .hidden.flst, notes.txt and the folder.flst directory are
    // all left out, and the result is ordered without regard to case.
    for (const char* name : {"b.flst", "A.flst", "Song.FLST", "old.flst.bak", ".hidden.flst",
                             "notes.txt", "New Items List 1.flst", "New Items List 3.flst"})
        writeAll(f + name, "");
    QDir(f).mkdir("folder.flst");
    EXPECT_EQ(ItemsListFileNames(f),
              (QStringList{"A.flst", "b.flst", "New Items List 1.flst", "New Items List 3.flst"}));
    // The new name takes the lowest free number: 2, between the existing 1 and 3.
    EXPECT_EQ(NewItemsListFileName(f), "New Items List 2.flst");
    // A folder that already has a list gets no new one, which is signalled by an empty name.
    EXPECT_EQ(EnsureListsFolder(f), "");

    const QString empty = f + "sub/deeper/";
    // A missing nested folder is created together with an empty first list, and that list's name
    // is returned.
    EXPECT_EQ(EnsureListsFolder(empty), "New Items List 1.flst");
    EXPECT_EQ(QFileInfo(empty + "New Items List 1.flst").size(), 0);
    EXPECT_EQ(ItemsListFileNames(empty), QStringList{"New Items List 1.flst"});

    const QString textOnly = f + "text/";
    QDir().mkpath(textOnly);
    writeAll(textOnly + "notes.txt", "x");
    // A folder that exists but holds no lists gets no list made, unlike the missing folder above.
    EXPECT_EQ(EnsureListsFolder(textOnly), "");
    EXPECT_TRUE(ItemsListFileNames(textOnly).isEmpty());
}

struct RenameTest : ::testing::Test {
    QTemporaryDir dir;
    QString f;
    QString key;
    // Each test starts with "rock.flst" holding known bytes, a second list "Jazz", and a directory
    // named like a list. This lets a name clash be tried against both a file and a folder.
    void SetUp() override
    {
        f = dir.path() + "/";
        key = f + "rock.flst";
        writeAll(key, "content");
        writeAll(f + "Jazz.flst", "");
        QDir(f).mkdir("Folder.flst");
    }
};

TEST_F(RenameTest, InPlaceOnTheTree)
{
    const QString exists = "The Items List 'Jazz' already exists. Please select a different name.";
    const struct {
        QString key;
        QString name;
        ListRename::Outcome outcome;
        QString message;
    } cases[] = {
        {key, "", ListRename::Refused, ""},
        {key, "rock", ListRename::Unchanged, ""},
        {key, "a/b", ListRename::Refused, ""},
        {key, "a?b", ListRename::Refused, ""},
        {key, ".hidden", ListRename::Refused, ""},
        {key, "Jazz", ListRename::Refused, exists},
        {key, "Folder", ListRename::Refused,
         "The Items List 'Folder' already exists. Please select a different name."},
        {CDNodeKey("D:"), "Artist - Album", ListRename::CaptionOnly, ""},
        {ItemsListsRootKey(f), "x", ListRename::Refused, ""},
    };
    // Names are refused when they are empty, contain a separator or reserved character, or start
    // with a dot. Only a clash with an existing list, whether file or directory, carries a
    // message. The current caption gives Unchanged, a CD node only changes its caption, and the
    // root cannot be renamed.
    for (const auto& c : cases) {
        const ListRename r = RenameListInPlace(c.key, "rock", c.name);
        EXPECT_EQ(r.outcome, c.outcome) << c.name.toStdString();
        EXPECT_EQ(r.message, c.message) << c.name.toStdString();
    }
    // None of the cases above touched the list's file.
    EXPECT_EQ(readAll(key), "content");

    const ListRename r = RenameListInPlace(key, "rock", "Rock 'n' \"Roll\" #1 % $ \\ -x");
    ASSERT_EQ(r.outcome, ListRename::Refused); // the quote is no legal name character
    const ListRename ok = RenameListInPlace(key, "rock", "Rock #1 % $ -x ü");
    ASSERT_EQ(ok.outcome, ListRename::Renamed);
    EXPECT_EQ(ok.newKey, f + "Rock #1 % $ -x ü.flst");
    EXPECT_EQ(ok.newCaption, "Rock #1 % $ -x ü");
    EXPECT_EQ(readAll(ok.newKey), "content");
    // A real rename moves the file with its bytes and leaves nothing at the old path.
    EXPECT_FALSE(QFileInfo::exists(key));
    // Letter case alone is a new name on this file system.
    EXPECT_EQ(RenameListInPlace(ok.newKey, ok.newCaption, "ROCK #1 % $ -x ü").outcome,
              ListRename::Renamed);
}

TEST_F(RenameTest, FromThePropertiesDialog)
{
    // Dialog messages carry trailing spaces, and the expected text must match them exactly.
    const QString pad(42, ' ');
    const struct {
        QString key;
        QString typed;
        ListRename::Outcome outcome;
        QString message;
    } cases[] = {
        {key, "", ListRename::Refused, "Empty Item Name." + pad},
        {key, "   ", ListRename::Refused, "Empty Item Name." + pad},
        {key, "a|b", ListRename::Refused, "Illegal Item Name." + pad},
        {key, ".x", ListRename::Refused, "Illegal Item Name." + pad},
        {key, "  rock ", ListRename::Unchanged, ""},
        {key, "Jazz", ListRename::Refused,
         "Folder name already exists, please select a different name."},
        {CDNodeKey("D:"), "New", ListRename::CaptionOnly, ""},
    };
    // The dialog trims what was typed. So "  rock " equals the caption and gives Unchanged, and "
    // Blues  " below becomes Blues.flst.
    for (const auto& c : cases) {
        const ListRename r = RenameListFromDialog(c.key, "rock", c.typed);
        EXPECT_EQ(r.outcome, c.outcome) << c.typed.toStdString();
        EXPECT_EQ(r.message, c.message) << c.typed.toStdString();
    }
    const ListRename ok = RenameListFromDialog(key, "rock", "  Blues  ");
    ASSERT_EQ(ok.outcome, ListRename::Renamed);
    EXPECT_EQ(ok.newKey, f + "Blues.flst");
}

TEST_F(RenameTest, AFailedRenameIsReportedAndChangesNothing)
{
    const QString gone = f + "gone.flst";
    const ListRename r = RenameListFromDialog(gone, "gone", "Other");
    EXPECT_EQ(r.outcome, ListRename::Failed);
    // A file that does not exist yields Failed, a message ending in a parenthesised code plus
    // padding, and no new key.
    EXPECT_TRUE(r.message.endsWith(" (2)." + QString(28, ' '))) << r.message.toStdString();
    EXPECT_TRUE(r.newKey.isEmpty());
    // Directory permissions do not stop root, so this step runs only for other users. Mode 0500
    // takes away write access so the in-place rename fails, and 0700 gives it back so the
    // temporary folder can be removed.
    if (geteuid() != 0) {
        chmod(QFile::encodeName(f).constData(), 0500);
        EXPECT_EQ(RenameListInPlace(key, "rock", "Other").outcome, ListRename::Failed);
        chmod(QFile::encodeName(f).constData(), 0700);
    }
}

TEST_F(RenameTest, Questions)
{
    writeAll(f + "items.flst", fileOf({record("1", "a", "/b")}));
    // The removal question names the file only when the list holds items; for the empty Jazz list
    // it is empty.
    EXPECT_EQ(RemoveItemsListQuestion(f + "items.flst"),
              "This operation will erase all the items under the 'items.flst', are you sure?");
    EXPECT_EQ(RemoveItemsListQuestion(f + "Jazz.flst"), "");
    EXPECT_EQ(ClearListQuestion("Rock"),
              "This operation will erase all the items under the 'Rock' list.\r\n\r\n"
              "Are you sure?");
    EXPECT_EQ(RemoveItemQuestion("Song 1", "Rock"),
              "This operation will erase the Song 1 under the 'Rock'.\r\n\r\nContinue?");
}

} // namespace
