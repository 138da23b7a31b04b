// Paths, names, whole text files and the log line.

#include "DiskLimit.h"

#include "core/FileFunctions.h"
#include "core/FileFunctionsWidgets.h"

#include "platform/DesktopOpener.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include "core_test_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using coretest::readBytes;
using coretest::writeBytes;

// One row of the path table: the input path and what each of the five splitting functions must
// return for it.
struct PathCase {
    const char* path;
    const char* fileName;
    const char* folderPath;
    const char* parentPath;
    const char* extension;
    const char* lastExtension;
};

} // namespace

// The folder is everything up to and including the last "/", the name is what follows it, and the
// parent drops a trailing "/" before splitting again, so "/Music/" has an empty name and an empty
// parent.
TEST(PathSplitting, TableOfPaths)
{
    // Only "/" separates elements, so the whole of "C:\Music\a.mp3" is a name, and GetExtension
    // stops at twelve characters: "x.abcdefghijklmnop" gives "abcdefghijkl" while GetLastExtension
    // keeps all sixteen.
    const PathCase cases[] = {
        // path                   name        folder          parent          ext     last ext
        {"/Music/a.mp3", "a.mp3", "/Music/", "/Music/", "mp3", "mp3"},
        {"a.mp3", "a.mp3", "", "", "mp3", "mp3"},
        {"/Music/", "", "/Music/", "", "", ""},
        {"", "", "", "", "", ""},
        {"/a.mp3", "a.mp3", "/", "/", "mp3", "mp3"},
        // the parent is taken at the last element, not at the first equal text
        {"/a/a", "a", "/a/", "/a/", "", ""},
        {"//server/share/x.wav", "x.wav", "//server/share/", "//server/share/", "wav", "wav"},
        // dots are looked for in the last element only
        {"/home/u/.local/file", "file", "/home/u/.local/", "/home/u/.local/", "", ""},
        {"/ver2.0/readme", "readme", "/ver2.0/", "/ver2.0/", "", ""},
        {"a.tar.gz", "a.tar.gz", "", "", "gz", "gz"},
        {"name.", "name.", "", "", "", ""},
        {"x.abcdefghijklmnop", "x.abcdefghijklmnop", "", "", "abcdefghijkl", "abcdefghijklmnop"},
        // "\" is an ordinary character
        {"C:\\Music\\a.mp3", "C:\\Music\\a.mp3", "", "", "mp3", "mp3"},
    };
    for (const PathCase& c : cases) {
        // Labels each failure with its input path so the failing row can be found in the table.
        SCOPED_TRACE(c.path);
        const QString p = QString::fromUtf8(c.path);
        EXPECT_EQ(GetFileName(p), QString::fromUtf8(c.fileName));
        EXPECT_EQ(GetFolderPath(p), QString::fromUtf8(c.folderPath));
        EXPECT_EQ(GetParentPath(p), QString::fromUtf8(c.parentPath));
        EXPECT_EQ(GetExtension(p), QString::fromUtf8(c.extension));
        EXPECT_EQ(GetLastExtension(p), QString::fromUtf8(c.lastExtension));
    }
}

// A zero-delay timer can only fire when events are processed, so it still being unfired right
// after the call shows GetFileName ran no event loop.
TEST(PathSplitting, GetFileNameRunsNoEvents)
{
    // A handler that takes a name is never entered again from inside itself.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    EXPECT_EQ(GetFileName(QStringLiteral("/a/b/c.mp3")), QStringLiteral("c.mp3"));
    EXPECT_FALSE(fired);
    // Spinning the loop afterwards shows the timer was really armed, so the earlier false is
    // meaningful and not a dead timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 5000)); // it was only held back
}

// The last extension is removed, then every remaining dot is dropped: "a.b.flst" becomes "ab" and
// ".mp3" becomes the empty text.
TEST(Names, RemoveExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"song.mp3", "song"},
        {"a.b.flst", "ab"},
        {"My.List.flst", "MyList"},
        {"name.", "name"},
        {".mp3", ""},
        {"noext", "noext"},
        {"", ""},
        {"my.song.mp3", "mysong"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(RemoveExtension(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(Names, MakeSafeFileNameReplacesExactlyTheThirtySevenCharacters)
{
    // Each of space, "&", "(", ")", "[" and "]" turns into one "-": "Rock & Roll" gives
    // "Rock---Roll", and "(Live) [1999]" gives "-Live---1999-".
    EXPECT_EQ(MakeSafeFileName(QStringLiteral("Rock & Roll (Live) [1999]")),
              QStringLiteral("Rock---Roll--Live---1999-"));
    EXPECT_EQ(MakeSafeFileName(QStringLiteral("a.b_c")), QStringLiteral("a.b_c"));

    // Twenty-nine ASCII characters, to which the loop adds eight outside ASCII, making the
    // thirty-seven.
    QString unsafe = QStringLiteral("!/\\;:, $+&[](){}?*|<>@~`=%#'\"");
    for (char16_t c :
         {u'\u05D6', u'\u05D9', u'\uF893', u'\u20AC', u'\u00A8', u'\u00B4', u'\u00BD', u'\u00A3'})
        unsafe += QChar(c);
    // Stops the test if the list is edited to another count, since the expected result below is
    // built from that number.
    ASSERT_EQ(unsafe.size(), 37);
    EXPECT_EQ(MakeSafeFileName(unsafe), QString(37, QLatin1Char('-')));

    // Every other printable Latin-1 character survives.
    QString others;
    // Walks 0x20 to 0xFF, skipping 0x7F to 0x9F (DEL and the C1 controls); the contains check
    // leaves out the unsafe list's own Latin-1 members.
    for (char16_t c = 0x20; c <= 0xFF; ++c) {
        if (c < 0x7F || c > 0x9F) {
            if (!unsafe.contains(QChar(c)))
                others += QChar(c);
        }
    }
    EXPECT_EQ(MakeSafeFileName(others), others);
}

TEST(Names, IsLegalName)
{
    // The empty name and a tab are legal; only the nine characters tried below are refused.
    for (const char* legal : {"", "a.b", "Rock & Roll", "a-b", "a\tb"})
        EXPECT_TRUE(IsLegalName(QString::fromUtf8(legal))) << legal;
    for (const char* illegal : {"a/b", "a\\b", "a:b", "a?b", "a*b", "a<b", "a>b", "a\"b", "a|b"})
        EXPECT_FALSE(IsLegalName(QString::fromUtf8(illegal))) << illegal;
}

TEST(Names, FilterIllegalNameKeyCancelsForbiddenKeysAndShowsTheTip)
{
    EXPECT_EQ(kIllegalNameTip,
              QStringLiteral("Illegal name.\r\n\r\nThe chars:   /\\:?*<>\"|   are not legal."));
    QLineEdit box;
    box.resize(200, 24);
    // Shown so typed keys reach it and a tooltip has a place to appear.
    box.show();
    InstallIllegalNameKeyFilter(&box);
    // Hides any tooltip left from an earlier test, so the first isVisible check starts from a
    // known state.
    QToolTip::hideText();

    QTest::keyClicks(&box, QStringLiteral("a.b-"));
    EXPECT_EQ(box.text(), QStringLiteral("a.b-"));
    EXPECT_FALSE(QToolTip::isVisible());

    // The forbidden key is dropped before it reaches the text, and the tip appears in its place.
    QTest::keyClicks(&box, QStringLiteral(":"));
    EXPECT_EQ(box.text(), QStringLiteral("a.b-"));
    EXPECT_TRUE(QToolTip::isVisible());
    // The tooltip holds the tip with LF instead of CR LF; the literal is split inside the run of
    // spaces, and joined it holds the same three spaces as the constant.
    EXPECT_EQ(QToolTip::text(),
              Qt::convertFromPlainText(QStringLiteral("Illegal name.\n\nThe chars:   /\\:?*<>\"|  "
                                                      " are not legal."),
                                       Qt::WhiteSpacePre));

    for (QChar c : QStringLiteral("/\\:?*<>\"|")) {
        int code = c.unicode();
        // The key code is passed by reference and set to 0 to cancel it; allowed codes come back
        // unchanged.
        FilterIllegalNameKey(&box, code);
        EXPECT_EQ(code, 0) << QString(c).toStdString();
    }
    for (QChar c : QStringLiteral(".-_ aZ")) {
        int code = c.unicode();
        FilterIllegalNameKey(&box, code);
        EXPECT_EQ(code, c.unicode());
    }
    int code = ':';
    // A null box only skips the tip; the key is still cancelled.
    FilterIllegalNameKey(nullptr, code); // no box to show a tip at: the key is still cancelled
    EXPECT_EQ(code, 0);
}

TEST(FilesAndFolders, ExistenceTestsDeleteAndNoWildcards)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString file = folder + QStringLiteral("/a.mp3");
    const QString hidden = folder + QStringLiteral("/.b.mp3");
    const QString star = folder + QStringLiteral("/*.mp3");
    writeBytes(file, "x");
    writeBytes(hidden, "y");

    EXPECT_TRUE(IsFolder(folder));
    // FileExists answers true for files only, IsFolder for folders only; both answer false for the
    // empty path.
    EXPECT_FALSE(FileExists(folder));
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(IsFolder(file));
    EXPECT_TRUE(FileExists(hidden)); // a dot-named file is an ordinary file here
    EXPECT_FALSE(FileExists(folder + QStringLiteral("/missing")));
    EXPECT_FALSE(IsFolder(folder + QStringLiteral("/missing")));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(IsFolder(QString()));

    // "*" is a character of a name, never a pattern.
    EXPECT_FALSE(FileExists(star));
    // No file is literally named "*.mp3" yet, so the delete fails and both real .mp3 files remain:
    // the name is never expanded as a pattern.
    EXPECT_FALSE(DeleteFileSafe(star));
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(hidden));
    // Now a file with that literal name exists, and deleting it removes it alone.
    writeBytes(star, "z");
    EXPECT_TRUE(FileExists(star));
    EXPECT_TRUE(DeleteFileSafe(star));
    EXPECT_TRUE(FileExists(file));

    // DeleteFileSafe refuses folders; a second delete of a removed file also returns false.
    EXPECT_FALSE(DeleteFileSafe(folder));
    EXPECT_TRUE(IsFolder(folder));
    EXPECT_TRUE(DeleteFileSafe(file));
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(DeleteFileSafe(file));
}

TEST(FilesAndFolders, CreateFolderPath)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    // failureCode gives 0 on success and the errno value otherwise; an existing folder, with or
    // without a trailing "/", counts as success.
    EXPECT_EQ(failureCode(CreateFolderPath(base)), 0);
    EXPECT_EQ(failureCode(CreateFolderPath(base + QStringLiteral("/"))), 0);

    EXPECT_EQ(failureCode(CreateFolderPath(base + QStringLiteral("/one/two"))), 0);
    EXPECT_TRUE(IsFolder(base + QStringLiteral("/one/two")));
    EXPECT_EQ(failureCode(CreateFolderPath(base + QStringLiteral("/three/four/"))), 0);
    EXPECT_TRUE(IsFolder(base + QStringLiteral("/three/four")));
    EXPECT_FALSE(FileExists(base + QStringLiteral("/three/four")));

    // A file in the way: the level cannot be made and the code says why.
    writeBytes(base + QStringLiteral("/file"), "x");
    // A regular file at an inner level or at the target itself gives ENOTDIR.
    EXPECT_EQ(failureCode(CreateFolderPath(base + QStringLiteral("/file/sub"))), ENOTDIR);
    EXPECT_EQ(failureCode(CreateFolderPath(base + QStringLiteral("/file"))), ENOTDIR);

    // A read-only level stops the walk; the levels made before it stay.
    QDir(base).mkdir(QStringLiteral("ro"));
    // Owner read and execute only: entering the folder works but creating "x" inside it does not.
    QFile::setPermissions(base + QStringLiteral("/ro"), QFile::ReadOwner | QFile::ExeOwner);
    const int32_t code = failureCode(CreateFolderPath(base + QStringLiteral("/ro/x/y")));
    // Root ignores permission bits, so the EACCES checks run only for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(code, EACCES);
        EXPECT_FALSE(IsFolder(base + QStringLiteral("/ro/x")));
    }
    // Gives write permission back so the temporary folder and everything in it can be removed.
    QFile::setPermissions(base + QStringLiteral("/ro"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(FilesAndFolders, ShellOpenHandsFilesAndAddressesToTheDesktop)
{
    QList<QUrl> opened;
    // Records each URL instead of opening it; returning true reports the open as done.
    platform::setDesktopOpenHandler([&](const QUrl& url) {
        opened << url;
        return true;
    });
    QTemporaryDir dir;
    ShellOpen(nullptr, dir.path());
    ShellOpen(nullptr, QStringLiteral("https://korvane.example/support"));
    ShellOpen(nullptr, dir.path() + QStringLiteral("/a b#c.mp3"));
    ShellOpen(nullptr, QString());
    // Reset before the ASSERT below, so an early return from a failed assertion cannot leave the
    // test handler installed.
    platform::setDesktopOpenHandler({});
    // Four calls but three opens: the empty path is handed to nobody.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(dir.path()));
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://korvane.example/support")));
    // A "#" in a local path must stay part of the name rather than become a URL fragment, so the
    // file comes back whole from toLocalFile.
    EXPECT_EQ(opened[2].toLocalFile(), dir.path() + QStringLiteral("/a b#c.mp3"));
}

TEST(TextFiles, WriteIsByteExactWithCrLfAndReadJoinsLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Notes"));
    const QString text = QStringLiteral("first\r\nzweite Zeile \u00e4\u20ac\r\n\r\nlast ");
    ASSERT_TRUE(WriteTextFile(text, path));
    // The text is written as UTF-8 unchanged plus one final CR LF, which ReadTextFile drops again.
    EXPECT_EQ(readBytes(path), text.toUtf8() + "\r\n");
    EXPECT_EQ(ReadTextFile(path), text);

    // The empty text still gives a file holding a single CR LF, which reads back as empty.
    ASSERT_TRUE(WriteTextFile(QString(), path));
    EXPECT_EQ(readBytes(path), QByteArray("\r\n"));
    EXPECT_EQ(ReadTextFile(path), QString());
}

TEST(TextFiles, ReadingLineEnds)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"", ""},
        {"\r\n", ""},
        {"one\r\ntwo\r\n", "one\r\ntwo"},
        {"one\r\ntwo", "one\r\ntwo"},
        {"line\r\n\r\n", "line\r\n"},
        {"a\rb\r", "a\r\nb"}, // a lone CR ends a line
        {"a\nb\n", "a\nb\n"}, // a lone LF stays inside its line
        {"a\n\r\nb", "a\n\r\nb"},
        {"caf\xe9 \x80", QStringLiteral("caf\u00e9 \u20ac")}, // not UTF-8: Windows-1252
        {"caf\xc3\xa9", QStringLiteral("caf\u00e9")},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    for (const auto& [bytes, text] : cases) {
        writeBytes(path, bytes);
        EXPECT_EQ(ReadTextFile(path), text) << bytes.toStdString();
    }
    // A missing path and a folder both read as the empty text.
    EXPECT_EQ(ReadTextFile(dir.filePath(QStringLiteral("missing"))), QString());
    EXPECT_EQ(ReadTextFile(dir.path()), QString());
}

TEST(TextFiles, AFileThatCannotBeReadGivesTheEmptyText)
{
    // A regular file whose every read fails (nothing is mapped at address 0), for root too.
    const QString failingRead = QStringLiteral("/proc/self/mem");
    ASSERT_TRUE(FileExists(failingRead));
    EXPECT_EQ(ReadTextFile(failingRead), QString());
    QStringList lines{QStringLiteral("stale")};
    // A failed read returns false and clears the list, so the "stale" entry is gone.
    EXPECT_FALSE(ReadTextLines(failingRead, lines));
    EXPECT_TRUE(lines.isEmpty());

    // No read permission; root reads it anyway, so only others can see this one.
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked.txt"));
    writeBytes(locked, "secret\r\n");
    // Removes every permission bit, owner read included.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    if (::geteuid() != 0) {
        EXPECT_EQ(ReadTextFile(locked), QString());
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner);
}

TEST(TextFiles, ATextWithoutALoneCrReadsBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.flst"));
    for (const QString& text :
         {QString(), QStringLiteral("\n"), QStringLiteral("a\nb"), QStringLiteral("a\r\n"),
          QStringLiteral("\r\n\r\n"), QStringLiteral("<ITEM>comment: one\ntwo\r\nthree\n</ITEM>"),
          QStringLiteral(" \t\u00e4\u20ac\U0001F3B5 ")}) {
        // Any text without a lone CR survives the round trip, LF inside lines and a trailing CR LF
        // included.
        ASSERT_TRUE(WriteTextFile(text, path));
        EXPECT_EQ(readBytes(path), text.toUtf8() + "\r\n"); // byte for byte, then CR LF
        EXPECT_EQ(ReadTextFile(path), text) << text.toStdString();
    }
    // Hand-edited files are read line by line at any line end.
    writeBytes(path, "one\ntwo\r\nthree\rfour\n");
    QStringList lines;
    ASSERT_TRUE(ReadTextLines(path, lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("one"), QStringLiteral("two"),
                                  QStringLiteral("three"), QStringLiteral("four")}));
}

TEST(TextFiles, FailedWriteLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.flst"));
    ASSERT_TRUE(WriteTextFile(QStringLiteral("old content"), path));

    {
        // With the disk limit in force only inside this scope, the new text cannot be written.
        testsupport::DiskLimit full(3);
        EXPECT_FALSE(WriteTextFile(QStringLiteral("new content that does not fit"), path));
    }
    EXPECT_EQ(readBytes(path), QByteArray("old content\r\n"));
    // The old bytes stay and the folder still holds one file: no temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A missing folder: nothing is written and nothing is created.
    EXPECT_FALSE(WriteTextFile(QStringLiteral("x"), dir.filePath(QStringLiteral("no/such"))));
    // Nothing is written and the missing folder is not created.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
}

TEST(LogLine, AppendLogAddsTimedLinesAndShowsTheEnd)
{
    QPlainTextEdit log;
    AppendLog(QStringLiteral("Done."), &log);
    AppendLog(QStringLiteral("Error: x(5)"), &log);
    const QStringList lines = log.toPlainText().split(QLatin1Char('\n'));
    // Each message becomes one line ending in a line break, so splitting at LF leaves an empty
    // last part.
    ASSERT_EQ(lines.size(), 3); // two lines, each ended
    EXPECT_EQ(lines[2], QString());
    // The C locale's long time format is 24-hour with seconds.
    const QRegularExpression timed(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:(.*)$"));
    EXPECT_EQ(timed.match(lines[0]).captured(1), QStringLiteral("Done."));
    EXPECT_EQ(timed.match(lines[1]).captured(1), QStringLiteral("Error: x(5)"));
    // characterCount includes the document's final paragraph separator, so one less is the very
    // end: the cursor was moved there.
    EXPECT_EQ(log.textCursor().position(), log.document()->characterCount() - 1);

    // A message holding a line break gives a second line without a time.
    AppendLog(QStringLiteral("a\r\nb"), &log);
    const QStringList more = log.toPlainText().split(QLatin1Char('\n'));
    // The time goes only before "a"; "b" becomes the next line on its own, and the list grows from
    // three parts to five.
    ASSERT_EQ(more.size(), 5);
    EXPECT_EQ(more[3], QStringLiteral("b"));
}
