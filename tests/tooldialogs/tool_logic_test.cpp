// The batch tools' rules without a window: output names and their tokens, tag templates and the
// order of the end-of-job actions.

#include "FormatFilters.h"
#include "RecordingActions.h"
#include "core/AppModes.h"
#include "platform/DesktopOpener.h"
#include "tooldialogs/EndOfJob.h"
#include "tooldialogs/TagTokens.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/ToolNaming.h"

#include <QLocale>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

const QString kWma = QStringLiteral("WMA - Windows Media Audio files (*.wma)");

class UsLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_saved); }
    QLocale m_saved;
};

using NamingTest = UsLocale;
using TagTokensTest = UsLocale;

TEST_F(NamingTest, PatternsExpandTheirTokensInOrder)
{
    const QStringList patterns = BuiltInFileNameFormats();
    ASSERT_EQ(patterns.size(), 6);
    const QDateTime at(QDate(2024, 12, 10), QTime(9, 5, 7));
    struct Case {
        QString pattern;
        int row;
        QString file;
        QString itemName;
        QString caption;
        QString expected;
    };
    const Case cases[] = {
        {patterns[2], 3, "/Music/Song.wav", "Song.wav", kMp3, "Song_3.mp3"},
        {patterns[1], 1, "/Music/Intro.wav", "Intro", kWma, "Intro..wma"},
        {patterns[5], 12, "/Music/a.b.ogg", "Take.OGG", kMp3, "12.ogg.mp3"},
        // "[file_name]" drops the last extension only, every other dot stays
        {patterns[0], 1, "/m/v1.1_track7.wav", "v1.1_track7.wav", kMp3, "v1.1_track7.mp3"},
        {patterns[1], 1, "/m/v2.3_eyed3.mp3", "v2.3_eyed3.mp3", kMp3, "v2.3_eyed3.mp3.mp3"},
        {patterns[0], 1, "/m/no_extension", "no_extension", kMp3, "no_extension.mp3"},
        {patterns[0], 1, "/m/.hidden", ".hidden", kMp3, ".hidden.mp3"},
        // a token in capitals is no token; a token twice is replaced twice
        {"[FILE_NAME].[dest_extension]", 1, "/m/x.wav", "x.wav", kMp3, "[FILE_NAME].mp3"},
        {"[123]-[123]", 7, "/m/x.wav", "x.wav", kMp3, "7-7"},
        {"[time]_[date]", 1, "/m/x.wav", "x.wav", kMp3, "09-05-07_12-10-24"},
        // "[date]" comes after "[file_name]": a file named "[date]" gets the date
        {patterns[0], 1, "/m/[date].wav", "x.wav", kMp3, "12-10-24.mp3"},
        // "[item_name]" is last: its "[time]" stays
        {"[item_name]", 1, "/m/x.wav", "At [time]", kMp3, "At [time]"},
        // a caption without " -" leaves both extension tokens as written
        {"[file_name].[dest_extension].[convert_extension]", 1, "/m/x.wav", "x.wav", "",
         "x.[dest_extension].[convert_extension]"},
        {"same", 4, "/m/x.wav", "x.wav", kMp3, "same"},
        // values never bring a folder separator into the name
        {"[item_name].[dest_extension]", 1, "/m/x.wav", "../../etc/passwd", kMp3,
         "..-..-etc-passwd.mp3"},
        {"[item_name]", 1, "/m/x.wav", QStringLiteral("a") + QChar(0) + "b", kMp3, "a-b"},
        // a disc's track is named by its row's item name, as read or as the CD database titled
        // it; a file named like a track elsewhere is a file
        {patterns[1], 1, "D:/Track01.cda", "Track01.cda", kMp3, "Track01.cda.mp3"},
        {patterns[1], 2, "D:/Track02.cda", "Up/Down.cda", kMp3, "Up-Down.cda.mp3"},
        {patterns[0], 2, "/m/D:/Track02.cda", "Title.cda", kMp3, "Track02.mp3"},
    };
    for (const Case& c : cases) {
        FileNameRow row;
        row.row = c.row;
        row.file = c.file;
        row.itemName = c.itemName;
        row.targetCaption = c.caption;
        row.now = at;
        EXPECT_EQ(ExpandFileNamePattern(c.pattern, row), c.expected) << c.pattern.toStdString();
    }
    FileNameRow acm;
    acm.file = "/m/x.wav";
    acm.targetCaption = "ACM - Waveform ACM Codecs (*.wav)";
    EXPECT_EQ(ExpandFileNamePattern(patterns[0], acm), "x.acm");
    acm.extensionOverride = "wav";
    EXPECT_EQ(ExpandFileNamePattern(patterns[0], acm), "x.wav");
}

TEST(OutputNames, OnlyNamesInsideTheFolderAreUsable)
{
    const struct {
        QString name;
        bool usable;
    } cases[] = {
        {"Song.mp3", true}, {"..mp3", true},    {"", false},       {".", false},
        {"..", false},      {"a/b.mp3", false}, {"/etc/x", false}, {QString(QChar(0)), false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsUsableOutputName(c.name), c.usable) << c.name.toStdString();
}

TEST(OutputNames, SubFolderPart)
{
    EXPECT_EQ(SubFolderPart(true, "Live"), "Live/");
    EXPECT_EQ(SubFolderPart(true, ""), "");
    EXPECT_EQ(SubFolderPart(false, "Live"), "");
    EXPECT_EQ(SubFolderPart(true, " a/b"), " a/b/");
}

// One folder for the files, the created sub-folder and the folder opened at the end, whether or
// not the destination was typed with its closing "/". An emptied box, or one holding a relative
// path, names no folder at all: neither the root nor a folder under the working folder.
TEST(OutputNames, OutputFolderPath)
{
    const struct {
        const char* destination;
        const char* subFolder;
        const char* folder;
    } cases[] = {
        {"/music/dest", "Live/", "/music/dest/Live/"},
        {"/music/dest/", "Live/", "/music/dest/Live/"},
        {"/music/dest", "", "/music/dest/"},
        {"/music/dest/", "", "/music/dest/"},
        {"/", "", "/"}, // the root typed as such stays the root
        {"", "", ""},
        {"", "Sub/", ""},
        {"   ", "Sub/", ""},
        {"\t", "", ""},
        {"music/dest/", "", ""},
        {"music", "Live/", ""},
        {" /music/dest/", "", ""},
        {"~/music/", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.destination + "\" + \"" + c.subFolder + "\"");
        EXPECT_EQ(OutputFolderPath(c.destination, c.subFolder), c.folder);
        EXPECT_EQ(DestinationMissing(c.destination), QString(c.folder).isEmpty());
    }
}

// The caption while an item runs shows both percentages whole.
TEST(JobCaption, WholePercents)
{
    QProgressBar current;
    QProgressBar total;
    current.setRange(0, 100);
    current.setValue(97);
    total.setRange(0, 600);
    total.setValue(497);
    EXPECT_EQ(ProgressCaption(&current, &total), "Converting... [ 97% / 82% ]");
    total.setRange(0, 300);
    total.setValue(50);
    EXPECT_EQ(ProgressCaption(&current, &total), "Converting... [ 97% / 16% ]");
    total.setValue(299);
    EXPECT_EQ(ProgressCaption(&current, &total), "Converting... [ 97% / 99% ]");
    total.setValue(300);
    EXPECT_EQ(ProgressCaption(&current, &total), "Converting... [ 97% / 100% ]");
}

TEST_F(TagTokensTest, TokensExpandInOrderAndCascade)
{
    const QDateTime at(QDate(2031, 3, 4), QTime(22, 15, 9));
    TagTokenContext converter;
    converter.trackNumber = 2;
    converter.itemTokens = true;
    converter.sourceFile = "/Music/Deep/Song.wav";
    converter.itemName = "Song [YEAR] [DATE]";
    converter.range = "00:00:01 - 00:00:03";
    converter.clock = [at] { return at; };
    TagTokenContext other = converter;
    other.itemTokens = false;
    const QString product = g_sProductName, version = g_sVersion;
    const struct {
        QString text;
        const TagTokenContext& context;
        QString expected;
    } cases[] = {
        {"plain text", converter, "plain text"},
        {"", converter, ""},
        {"[TRACK_NUM]/[TRACK_NUM]", converter, "2/2"},
        {"[DATE]", converter, "3/4/31"},
        {"[TIME]", converter, "10:15:09 PM"},
        {"[YEAR]", converter, "2031"},
        {"[PROG_NAME] [PROG_VERSION]", converter, product + " " + version},
        {"[SOURCE_NAME]", converter, "Song.wav"},
        // the item name's "[YEAR]" is replaced after it, its "[DATE]" is not
        {"[ITEM_NAME]", converter, "Song 2031 [DATE]"},
        {"[RANGE]", converter, "00:00:01 - 00:00:03"},
        {"[date] [time]", converter, "[date] [time]"},
        // other dialogs leave the item tokens as written
        {"[ITEM_NAME] [SOURCE_NAME] [RANGE] [TRACK_NUM]", other,
         "[ITEM_NAME] [SOURCE_NAME] [RANGE] 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreateID3TagsString(c.text, c.context), c.expected) << c.text.toStdString();

    TagTokenContext bare = converter;
    bare.sourceFile = "NoFolder.wav";
    EXPECT_EQ(CreateID3TagsString("[SOURCE_NAME]", bare), "NoFolder.wav");
}

TEST(EndOfJob, ActionsRunInOrderAndAFailedItemKeepsTheComputerOn)
{
    EndOfJobInput input;
    input.soundFile = "/s/notify.wav";
    input.folder = "/out/Live/";
    input.commandLine = "prog a b";
    const EventsWhenDone all{true, true, true, true};
    const struct {
        EventsWhenDone events;
        bool failed;
        QStringList calls;
    } cases[] = {
        {all, false, {"sound /s/notify.wav", "open /out/Live/", "run prog a b", "countdown 30"}},
        {all, true, {"sound /s/notify.wav", "open /out/Live/", "run prog a b"}},
        {EventsWhenDone{}, false, {}},
        {EventsWhenDone{false, false, false, true}, false, {"countdown 30"}},
        {EventsWhenDone{false, true, true, false}, false, {"open /out/Live/", "run prog a b"}},
    };
    for (const auto& c : cases) {
        RecordingActions actions;
        input.itemFailed = c.failed;
        DoEndEvents(c.events, input, nullptr, actions);
        EXPECT_EQ(actions.calls, c.calls);
    }
}

// The steps a tool adds take their places in the one sequence: the data CD maker erases its work
// files and ejects before its disc's folder is looked for; the audio CD maker and the ripper eject
// after the external program. A disc's folder is looked for only when its switch is on, and an
// item that failed keeps only the countdown from running.
TEST(EndOfJob, AToolsOwnStepsTakeTheirPlacesInTheOneSequence)
{
    const EventsWhenDone all{true, true, true, true};
    const EventsWhenDone noFolder{true, false, true, true};
    const struct {
        const char* tool;
        EventsWhenDone events;
        bool erase;
        bool ejectFirst;
        QString discFolder; // "-": the folder is the destination, not a disc's
        bool failed;
        QStringList calls;
    } cases[] = {
        {"data CD, image drive",
         all,
         true,
         true,
         "/images",
         false,
         {"sound s.wav", "erase", "eject", "find", "open /images", "run prog", "countdown 30"}},
        {"data CD, no folder for the disc",
         all,
         true,
         true,
         "",
         false,
         {"sound s.wav", "erase", "eject", "find", "run prog", "countdown 30"}},
        {"data CD, folder switch off",
         noFolder,
         false,
         true,
         "/images",
         true,
         {"sound s.wav", "eject", "run prog"}},
        {"audio CD",
         all,
         false,
         false,
         "/images",
         false,
         {"sound s.wav", "find", "open /images", "run prog", "eject", "countdown 30"}},
        {"ripper, an item failed",
         all,
         false,
         false,
         "-",
         true,
         {"sound s.wav", "open /out/", "run prog", "eject"}},
    };
    for (const auto& c : cases) {
        RecordingActions actions;
        EndOfJobInput input;
        input.soundFile = "s.wav";
        input.folder = "/out/";
        input.commandLine = "prog";
        input.itemFailed = c.failed;
        if (c.discFolder != "-") {
            input.findFolder = [&] {
                actions.calls << "find";
                return c.discFolder;
            };
        }
        if (c.erase)
            input.eraseWorkFiles = [&] { actions.calls << "erase"; };
        input.eject = [&] { actions.calls << "eject"; };
        input.ejectBeforeFolder = c.ejectFirst;
        DoEndEvents(c.events, input, nullptr, actions);
        EXPECT_EQ(actions.calls, c.calls) << c.tool;
    }
}

// The real program start splits the command line itself and starts the program directly, so no
// shell ever reads an item name; an empty line starts nothing.
TEST(EndOfJob, ProgramStartsWithoutAShell)
{
    QStringList started;
    platform::setProgramStartHandler([&](const QString& program, const QStringList& arguments) {
        started << program + "|" + arguments.join("|");
        return true;
    });
    endOfJobActions().RunProgram("/usr/bin/notify \"My Song.mp3\" 3 MB; rm -rf x");
    endOfJobActions().RunProgram("");
    platform::setProgramStartHandler({});
    EXPECT_EQ(started, QStringList({"/usr/bin/notify|My Song.mp3|3|MB;|rm|-rf|x"}));
}

} // namespace
