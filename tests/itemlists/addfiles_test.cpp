// Adding files: which paths become rows, what the rows hold, and the lengths checked by ffprobe.

#include "itemlists/AddFiles.h"
#include "itemlists/ItemsListFile.h"
#include "lists_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace liststest;

namespace {

TEST(AddRules, ExtensionTestAndItemNames)
{
    const struct {
        const char* path;
        bool supported;
    } extensions[] = {
        {"/m/a.MP3", true},   {"/m/a.Ogg", true},  {"/m/a.audio", true}, {"/m/noext", true},
        {"/m/a.flac", false}, {"/m/a.mp", true},   {"/my.flac/x", true}, {"/m/a.m4a", false},
        {"/m/a.wma", true},   {"/m/a.txt", false},
    };
    // Streaming the path into the failure message names the case that failed, since the loop runs
    // every case in one test.
    for (const auto& e : extensions)
        EXPECT_EQ(SupportAudioFile(e.path), e.supported) << e.path;

    // getLegaName keeps only the last path component and removes the characters : ? < > | * " and
    // backslash; other punctuation and non-ASCII letters stay. The backslashes in
    // "back\slash\.mp3" are removed as characters, not taken as separators, giving
    // "backslash.mp3".
    const struct {
        const char* path;
        const char* name;
    } names[] = {
        {"/m/Song.MP3", "Song.MP3"},
        {"/m/a:b?c<d>e|f*g\"h.mp3", "abcdefgh.mp3"},
        {"/m/back\\slash\\.mp3", "backslash.mp3"},
        {"/m/#1 100% $HOME -x.mp3", "#1 100% $HOME -x.mp3"},
        {"/m/音楽.mp3", "音楽.mp3"},
    };
    // Both sides go through fromUtf8 so the Japanese name in the source text reaches the QString
    // intact.
    for (const auto& n : names)
        EXPECT_EQ(getLegaName(QString::fromUtf8(n.path)), QString::fromUtf8(n.name));
}

// The fixture gives every test its own temporary folder, which QTemporaryDir removes with its
// contents when the test object is destroyed.
struct AddFilesTest : ::testing::Test {
    QTemporaryDir dir;
    QString f;
    // f is the folder path with a trailing slash, so a bare file name can be appended to it
    // directly.
    void SetUp() override { f = dir.path() + "/"; }
    // This uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. A failed copy is reported, and the path is still returned, so the checks
    // that follow fail on the missing file.
    QString copyOf(const QString& source, const QString& name)
    {
        const QString path = f + name;
        EXPECT_TRUE(QFile::copy(source, path)) << name.toStdString();
        return path;
    }
};

// Every name is a copy of the same audio file, so each row must be Added with the same length,
// whatever characters its name holds.
TEST_F(AddFilesTest, EveryAudioFileIsAddedWhateverItsNameAndThePathStaysExact)
{
    // The two names look the same but differ in bytes: one uses a precomposed é, the other an e
    // followed by a combining acute accent. Both must survive without being normalized into each
    // other.
    const QString nfc = QString::fromUtf8("caf\u00e9.mp3");
    const QString nfd = QString::fromUtf8("cafe\u0301.mp3");
    // The list holds names that a shell or a media tool could read as options, variables, escapes,
    // percent codes or protocol prefixes, along with blanks, quotes, non-ASCII text and one very
    // long name.
    const QStringList names = {
        "UPPER.MP3",
        "with  blanks .mp3",
        "quote\"s and 'single'.mp3",
        "#hash.mp3",
        "100%.mp3",
        "$HOME.mp3",
        "back\\slash.mp3",
        "-leading.mp3",
        nfc,
        nfd,
        QString::fromUtf8("音楽ファイル.mp3"),
        QString(246, 'n') + ".mp3",
        "semi;colon&amp.mp3",
        "star*q?.mp3",
        "%20space.mp3",
        "http:x.mp3",
        "concat:a|b.mp3",
    };
    const QString source = audio("cbr.mp3");
    const qint64 seconds = ffprobeSeconds(source);
    // The expected time text comes from this length, so a source that ffprobe cannot measure stops
    // the test before any comparison.
    ASSERT_GT(seconds, 0);
    QStringList paths;
    for (const QString& name : names)
        paths += copyOf(source, name);
    // paths[11] is the name of 246 n's plus ".mp3", which is 250 bytes after the folder prefix.
    // This check proves the copy really carries a name that long.
    EXPECT_EQ(QFile::encodeName(paths[11]).size() - QFile::encodeName(f).size(), 250);

    // The final true marks the paths as named by the user, and false leaves the default AudioTags
    // in place instead of reading tags. The index loop below relies on results coming back one per
    // path, in the order given.
    const QVector<AddFileResult> results =
        AddFilesToListAsync(paths, false, AudioTags(), true).results();
    ASSERT_EQ(results.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        ASSERT_EQ(results[i].outcome, AddFileResult::Added);
        const ListItem& r = results[i].row;
        // Comparing the encoded bytes checks the path exactly as the file system receives it, so
        // any change of encoding or normalization would show.
        EXPECT_EQ(QFile::encodeName(r.text(ciFile)), QFile::encodeName(paths[i]));
        // The item name is whatever getLegaName makes of the path. For example, "star*q?.mp3"
        // loses the * and ? and becomes "starq.mp3".
        EXPECT_EQ(r.text(ciItemName), getLegaName(paths[i]));
        EXPECT_EQ(r.text(ciTime), GridTimeText(seconds));
    }
    // The composed and decomposed copies are two separate files. Their rows must keep distinct
    // paths and keep each name as it was written.
    EXPECT_NE(results[8].row.text(ciFile), results[9].row.text(ciFile));
    EXPECT_EQ(results[8].row.text(ciItemName), nfc);
    EXPECT_EQ(results[9].row.text(ciItemName), nfd);
}

// Each kind of path is tried both as dropped and as named in the open dialog. Each one has its own
// outcome, message and reason.
TEST_F(AddFilesTest, LinksFoldersEmptyAndFalseFiles)
{
    const QString mp3 = audio("cbr.mp3");
    const QString link = f + "link.mp3";
    ASSERT_TRUE(QFile::link(mp3, link));
    const QString broken = f + "broken.mp3";
    // The link points at a file that is never created, so the link exists but its target does not.
    ASSERT_TRUE(QFile::link(f + "nowhere.mp3", broken));
    const QString folder = f + "x.mp3";
    QDir().mkdir(folder);
    const QString empty = f + "empty.mp3";
    writeAll(empty, "");
    const QString text = f + "text.mp3";
    writeAll(text, "this is no audio at all\n");
    const QString flac = audio("tone.flac");
    // missing is never created, so it stands for a path chosen and then deleted before the add.
    const QString missing = f + "missing.mp3";

    const QString cover = f + "cover.jpg";
    // A short file with a .jpg name, used for a format that is not taken at all.
    writeAll(cover, "\xFF\xD8\xFF\xE0 not much of a picture");
    const QString cue = f + "disc.cue";
    writeAll(cue, "FILE \"x.wav\" WAVE\n");
    const QString noType = f + "README";
    writeAll(noType, "no extension, and no audio either\n");
    const QString unreadable = copyOf(mp3, "locked.mp3");
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    // locked records whether the read really fails for this user. The expected outcome of the last
    // case follows it, so the test holds whether or not the process can read the file anyway.
    const bool locked = !QFile(unreadable).open(QIODevice::ReadOnly); // not so for root

    // The chosen names all reach the add; none is dropped on the way.
    EXPECT_EQ(ChosenPathsToAdd(dir.path(), {"link.mp3", "x.mp3", "empty.mp3", "missing.mp3"}),
              (QStringList{link, folder, empty, missing}));
    // Passing the folder with a trailing slash here, and without one above, shows that the folder
    // and name are joined correctly either way.
    EXPECT_EQ(ChosenPathsToAdd(f, {"text.mp3"}), QStringList{text});

    // reason is what a dropped file gets. A non-empty namedReason turns the outcome into Refused,
    // with that reason, when the same file is named in the dialog.
    const struct {
        QString path;
        AddFileResult::Outcome outcome;
        QString reason;
        // Named by the user in the open dialog, a file is never left out quietly: this is why.
        QString namedReason = QString();
    } cases[] = {
        {link, AddFileResult::Added, ""},
        {broken, AddFileResult::Refused, "the file does not exist"},
        {folder, AddFileResult::Skipped, "", "it is a folder"},
        {empty, AddFileResult::Refused, "the file is empty"},
        {text, AddFileResult::Refused,
         "no audio the program can read in it (a damaged file, or no audio file)"},
        // Among dropped files, formats the program does not take are left out quietly, audio or
        // not.
        {flac, AddFileResult::Skipped, "", "the program does not take .flac files"},
        {cover, AddFileResult::Skipped, "", "the program does not take .jpg files"},
        {cue, AddFileResult::Skipped, "", "the program does not take .cue files"},
        // No extension and no audio: dropped, named as any file without audio; named in the
        // dialog, no type the program takes (one that holds audio is added, as the next test
        // shows).
        {noType, AddFileResult::Refused,
         "no audio the program can read in it (a damaged file, or no audio file)",
         "it has no file type the program takes"},
        {missing, AddFileResult::Refused, "the file does not exist"},
        {unreadable, locked ? AddFileResult::Refused : AddFileResult::Added,
         locked ? "the file cannot be read (Permission denied)" : ""},
    };
    // Dropped refusals are collected in case order. Broken comes first and empty second, which is
    // what the summary check below relies on.
    QVector<AddFileResult> refused;
    // Every case runs twice, first as dropped and then as named, against the same files.
    for (const bool named : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path.toStdString() + (named ? " named" : " dropped"));
            // The folder case shows the rule: dropped, it is Skipped with no reason; named, it is
            // Refused with "it is a folder".
            const bool refusedNamed = named && !c.namedReason.isEmpty();
            const AddFileResult::Outcome outcome =
                refusedNamed ? AddFileResult::Refused : c.outcome;
            const AddFileResult r = AddFileToList(c.path, false, AudioTags(), named);
            EXPECT_EQ(r.outcome, outcome);
            // Only a refusal carries the "Cannot add <path>" message; Added and Skipped results
            // have an empty one.
            EXPECT_EQ(r.message,
                      outcome == AddFileResult::Refused ? "Cannot add " + c.path : QString());
            EXPECT_EQ(r.reason, refusedNamed ? c.namedReason : c.reason);
            if (r.outcome == AddFileResult::Refused && !named)
                refused += r;
        }
    }
    // This guards the mid(0, 2) below, which needs at least the two dropped refusals.
    ASSERT_GE(refused.size(), 2);
    // RefusedFilesSummary writes each refusal as its message, a colon, its reason and a full stop,
    // with one line per file.
    EXPECT_EQ(RefusedFilesSummary(refused.mid(0, 2)),
              "Cannot add " + broken + ": the file does not exist.\nCannot add " + empty +
                  ": the file is empty.");
    // A row added through a link keeps the link's own path in ciFile. Its byte size, however, is
    // that of the file the link points to.
    const ListItem row = AddFileToList(link, false, AudioTags(), false).row;
    EXPECT_EQ(row.text(ciFile), link);
    EXPECT_EQ(row.bytesSize(), QFileInfo(mp3).size());
}

// The list file has no escapes: a row whose path or tags hold the file's own markers would be cut
// or split at the next reading, so it is refused when added; "<" and ">" alone are fine.
TEST_F(AddFilesTest, RowsTheListFileCannotHoldAreRefused)
{
    // Each case puts the list file's own markers either into a folder name on the path or into a
    // tag value, then checks whether the add takes the row.
    const QString source = audio("cbr.mp3");
    // A folder named after the record marker would cut the path into a new record when the list is
    // read again.
    ASSERT_TRUE(QDir().mkpath(f + "<ITEM>"));
    // Here the field's opener sits inside the value. As the case comment says, it is plain text
    // there, so this path is Added.
    ASSERT_TRUE(QDir().mkpath(f + "<COL_FILE>x"));
    const QString split = copyOf(source, "<ITEM>/a.mp3");
    const QString opener = copyOf(source, "<COL_FILE>x/b.mp3");
    // Angle brackets and an ampersand that form no marker of the list file must be taken as they
    // are.
    const QString fine = copyOf(source, "<b> & <i>.mp3");
    AudioTags markers;
    // This comment holds the closing marker of its own field, which would end the field early at
    // the next reading.
    markers.sComment = "loud</COL_TAG_COMMENT>quiet";
    AudioTags angles;
    angles.sComment = "<loud> & <quiet>";
    const struct {
        QString path;
        AudioTags tags;
        AddFileResult::Outcome outcome;
    } cases[] = {
        {split, AudioTags(), AddFileResult::Refused},
        // A field's first opener is its own: an opener later in the value is plain text.
        {opener, AudioTags(), AddFileResult::Added},
        {fine, AudioTags(), AddFileResult::Added},
        {fine, markers, AddFileResult::Refused},
        {fine, angles, AddFileResult::Added},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + c.tags.sComment.toStdString());
        const AddFileResult r = AddFileToList(c.path, false, c.tags, false);
        EXPECT_EQ(r.outcome, c.outcome);
        // For every Added row, RowSurvivesListFile must accept it, so nothing taken here is one
        // the list file cannot carry.
        if (c.outcome == AddFileResult::Refused)
            EXPECT_EQ(r.message, "Cannot add " + c.path);
        else
            EXPECT_TRUE(RowSurvivesListFile(r.row));
    }
}

TEST_F(AddFilesTest, NewRowsAreMarkedWholeFileAndMeasuredLikeFfprobeSaysWithTheirTags)
{
    // The bracketed placeholders are stored in the row exactly as written; the add does not expand
    // them.
    AudioTags defaults;
    defaults.sArtist = "[PROG_NAME]";
    defaults.sTitle = "[DATE]";
    for (const char* name : {"tone.wav", "cbr.mp3", "vbr.mp3", "tone.ogg", "tone.wma"}) {
        SCOPED_TRACE(name);
        const QString path = audio(name);
        const qint64 seconds = ffprobeSeconds(path);
        // Zero is allowed here, unlike in the first test. Only a failed measurement stops the
        // loop.
        ASSERT_GE(seconds, 0);
        // With false for tag reading, the default tags fill the row's tag cells unchanged.
        const AddFileResult r = AddFileToList(path, false, defaults, false);
        ASSERT_EQ(r.outcome, AddFileResult::Added);
        const ListItem& row = r.row;
        // A new row is marked, typed as audio with an empty type cell, and set to the whole file.
        // That means "All" in the range cell, "1" in ciRangeAll and no start time.
        EXPECT_EQ(row.inc, kImageMarked);
        EXPECT_EQ(row.type, kImageAudio);
        EXPECT_EQ(row.text(ciType), "");
        EXPECT_EQ(row.text(ciTime), GridTimeText(seconds));
        EXPECT_EQ(row.bytesSize(), QFileInfo(path).size());
        EXPECT_EQ(row.text(ciSize), FormatBytes(double(QFileInfo(path).size())));
        EXPECT_EQ(row.text(ciRange), "All");
        EXPECT_EQ(row.text(ciRangeAll), "1");
        EXPECT_EQ(row.text(ciRangeStartTime), "");
        EXPECT_FALSE(row.text(ciCreated).isEmpty());
        EXPECT_EQ(row.text(ciTagArtist), "[PROG_NAME]");
        EXPECT_EQ(row.text(ciTagTitle), "[DATE]");
    }
    // With tag reading on, tags found in the file replace the defaults. The title keeps its angle
    // brackets as they are.
    const ListItem mp3 = AddFileToList(audio("cbr.mp3"), true, defaults, false).row;
    EXPECT_EQ(mp3.text(ciTagTitle), "Song <A>");
    EXPECT_EQ(mp3.text(ciTagArtist), "Artist");
    EXPECT_EQ(mp3.text(ciTagYear), "2001");
    const ListItem ogg = AddFileToList(audio("tone.ogg"), true, defaults, false).row;
    EXPECT_EQ(ogg.text(ciTagTitle), "Ogg Title");
    EXPECT_EQ(ogg.text(ciTagAlbum), "");
}

// Each audio file is copied under a name with another format's extension, or with none. Its length
// and tags must match those of the same file under its real name, so the content decides and the
// name does not.
TEST_F(AddFilesTest, FilesNamedForAnotherFormatAreMeasuredAsWhatTheyAre)
{
    const struct {
        const char* source;
        const char* name;
    } cases[] = {
        {"tone.wav", "wave.mp3"},  {"tone.ogg", "vorbis.wav"}, {"cbr.mp3", "lame.ogg"},
        {"vbr.mp3", "tagged.wma"}, {"tone.wma", "asf.mp3"},    {"tone.ogg", "vorbis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = copyOf(audio(c.source), c.name);
        // The name "vorbis" has no extension. It is Added because it holds audio, which is the
        // case the comment in the previous test points to.
        const AddFileResult r = AddFileToList(path, true, AudioTags(), false);
        ASSERT_EQ(r.outcome, AddFileResult::Added);
        EXPECT_EQ(r.row.text(ciTime), GridTimeText(ffprobeSeconds(audio(c.source))));
        const AddFileResult named = AddFileToList(audio(c.source), true, AudioTags(), false);
        EXPECT_EQ(r.row.text(ciTagTitle), named.row.text(ciTagTitle));
        EXPECT_EQ(r.row.text(ciTagArtist), named.row.text(ciTagArtist));
    }
}

} // namespace
