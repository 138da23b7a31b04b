// The destination history file and lists filled from text files.

#include "core/PathHistory.h"

#include "TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core_test_files.h"

#include <gtest/gtest.h>

namespace {

using coretest::readBytes;
using coretest::writeBytes;

QStringList items(const QComboBox& combo)
{
    QStringList list;
    for (int i = 0; i < combo.count(); ++i)
        list << combo.itemText(i);
    return list;
}

class PathHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        combo.setEditable(true);
    }
    void save(const QString& text)
    {
        combo.setEditText(text);
        SavePathHistory(&combo);
    }
    QComboBox combo;
};

} // namespace

TEST_F(PathHistoryTest, FirstUseCreatesTheFileThenSavesAndSelects)
{
    const QString file = PathHistoryFile();
    ASSERT_FALSE(QFile::exists(file));
    combo.setEditText(QStringLiteral("typed"));
    LoadPathHistory(&combo);
    EXPECT_EQ(readBytes(file), QByteArray());
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("typed")); // an empty history keeps the text

    save(QStringLiteral("/out/"));
    EXPECT_EQ(readBytes(file), QByteArray("/out/\r\n"));

    QSignalSpy selected(&combo, &QComboBox::currentIndexChanged);
    combo.setEditText(QStringLiteral("something else"));
    LoadPathHistory(&combo);
    EXPECT_EQ(items(combo), QStringList{QStringLiteral("/out/")});
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("/out/"));
    ASSERT_EQ(selected.size(), 1); // the box hears of the selection exactly once
    EXPECT_EQ(selected.at(0).at(0).toInt(), 0);
}

TEST_F(PathHistoryTest, SequenceOfSavesIsByteExact)
{
    // Newest first; a known text moves to the top; only the first equal line goes; case counts;
    // the empty text is an entry; the 17th line falls off.
    save(QStringLiteral("C"));
    save(QStringLiteral("B"));
    save(QStringLiteral("A"));
    EXPECT_EQ(readBytes(PathHistoryFile()), QByteArray("A\r\nB\r\nC\r\n"));
    save(QStringLiteral("B"));
    EXPECT_EQ(readBytes(PathHistoryFile()), QByteArray("B\r\nA\r\nC\r\n"));
    save(QStringLiteral("B"));
    EXPECT_EQ(readBytes(PathHistoryFile()), QByteArray("B\r\nA\r\nC\r\n"));
    save(QStringLiteral("/Out"));
    save(QStringLiteral("/out"));
    save(QString());
    save(QStringLiteral("/m\u00fcsik/ \u20ac "));
    EXPECT_EQ(
        readBytes(PathHistoryFile()),
        QStringLiteral("/m\u00fcsik/ \u20ac \r\n\r\n/out\r\n/Out\r\nB\r\nA\r\nC\r\n").toUtf8());

    for (int i = 1; i <= 12; ++i)
        save(QStringLiteral("/f%1").arg(i));
    QByteArray expected;
    for (int i = 12; i >= 1; --i)
        expected += QStringLiteral("/f%1\r\n").arg(i).toUtf8();
    expected += QStringLiteral("/m\u00fcsik/ \u20ac \r\n\r\n/out\r\n/Out\r\n").toUtf8();
    EXPECT_EQ(readBytes(PathHistoryFile()), expected); // B, A and C fell off

    LoadPathHistory(&combo);
    EXPECT_EQ(combo.count(), 16);
    EXPECT_EQ(combo.itemText(13), QString());
    EXPECT_EQ(combo.currentText(), QStringLiteral("/f12"));
}

TEST_F(PathHistoryTest, AnEmptyTextIsAnEntryThatLoadingSelects)
{
    save(QStringLiteral("/a/"));
    save(QString());
    EXPECT_EQ(readBytes(PathHistoryFile()), QByteArray("\r\n/a/\r\n"));

    QSignalSpy selected(&combo, &QComboBox::currentIndexChanged);
    combo.setEditText(QStringLiteral("typed"));
    LoadPathHistory(&combo);
    EXPECT_EQ(items(combo), (QStringList{QString(), QStringLiteral("/a/")}));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), QString());
    EXPECT_EQ(selected.size(), 1);
}

TEST_F(PathHistoryTest, HandEditedFilesAreReadWholeAndCutOnTheNextSave)
{
    QByteArray twenty;
    for (int i = 1; i <= 20; ++i)
        twenty += "/h" + QByteArray::number(i) + (i % 2 ? "\r\n" : "\n");
    twenty += "/h1\r\n"; // a second copy: only the first one is dropped when /h1 is saved
    writeBytes(PathHistoryFile(), twenty);
    LoadPathHistory(&combo);
    EXPECT_EQ(combo.count(), 21);

    save(QStringLiteral("/h1"));
    QByteArray expected = "/h1\r\n";
    for (int i = 2; i <= 16; ++i)
        expected += "/h" + QByteArray::number(i) + "\r\n";
    EXPECT_EQ(readBytes(PathHistoryFile()), expected);
}

TEST_F(PathHistoryTest, AHistoryThatCannotBeWrittenIsLeftAlone)
{
    // A folder where the file belongs: nothing can be created or read.
    QDir().mkpath(PathHistoryFile());
    combo.addItem(QStringLiteral("stale"));
    combo.setEditText(QStringLiteral("/x/"));
    SavePathHistory(&combo);
    LoadPathHistory(&combo);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(QFileInfo(PathHistoryFile()).isDir());
    QDir().rmdir(PathHistoryFile());
}

TEST(LoadComboFromFile, AddsNonEmptyLinesAndKeepsTheText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FileNameFormats.txt"));
    writeBytes(path, "a\r\n\r\nb\r\n  \r\na\r\n");
    QComboBox list;
    list.setEditable(true);
    list.addItems({QStringLiteral("built-in 1"), QStringLiteral("built-in 2")});
    list.setEditText(QStringLiteral("[artist] - [title]"));
    LoadComboFromFile(path, &list);
    EXPECT_EQ(items(list), (QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                        QStringLiteral("  "), QStringLiteral("a")}));
    EXPECT_EQ(list.currentText(), QStringLiteral("[artist] - [title]"));

    // A file written with lone LFs (as a Linux editor does) gives its lines all the same.
    const QString edited = dir.filePath(QStringLiteral("edited.txt"));
    writeBytes(edited, "x\ny\n\nz\n");
    LoadComboFromFile(edited, &list);
    EXPECT_EQ(items(list),
              (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));

    // A missing file still empties the list.
    LoadComboFromFile(dir.filePath(QStringLiteral("missing")), &list);
    EXPECT_EQ(list.count(), 0);

    QComboBox dropDown; // a list that is not editable selects nothing
    LoadComboFromFile(path, &dropDown);
    EXPECT_EQ(dropDown.count(), 4);
    EXPECT_EQ(dropDown.currentIndex(), -1);
}
