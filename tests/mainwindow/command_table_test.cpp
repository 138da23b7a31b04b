// The menu tree and the toolbars as the feature switches build them: captions with their trailing
// blanks, keys, images, visibility and the order of every item and button.

#include "MainWindowFixture.h"
#include "ShippedSwitches.h"

#include "components/cPopupMenu.h"
#include "components/cToolbar.h"
#include "core/AppModes.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/Toolbars.h"

#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

using namespace mwtest;

namespace {

class CommandTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitAppModes();
        testenv::useShippedSwitches();
    }
    // Builds a fresh menu tree on a stack owner widget at each call, so a switch changed since the
    // last call shows in the dump; the menu goes with the owner on return and only the dump
    // strings remain.
    QStringList menuDump()
    {
        QWidget owner;
        cPopupMenu menu(&owner);
        AddMenuTree(menu);
        return dumpMenu(menu);
    }
    // Same fresh build as menuDump, but only the items under the popup keyed "Tools" are dumped,
    // without the root line.
    QStringList toolsPopup()
    {
        QWidget owner;
        cPopupMenu menu(&owner);
        AddMenuTree(menu);
        return dumpPopup(menu, QStringLiteral("Tools"));
    }
    // The tests call allToolsOff on this member to start from no tool at all before turning single
    // switches on.
    SwitchScope switches;
};

// A separator as the Tools popup dumps it: caption "-", key mnuFile(4), image -1. Each dump entry
// reads quoted caption, key, then image.
const QString kSep = QStringLiteral("\"-\"|mnuFile(4)|-1");

// Roots dump as "[caption] key visible|hidden" and their items follow, indented two spaces.
// Captions keep their trailing blanks, as in "General" and "Help Topics". Two roots share the
// caption Options: the visible mnuOptionsTop and the hidden Options popup. Separators keep their
// own keys, and one key ("Options Line2", "st1") may repeat. Hidden roots (Help, mnuSysTry,
// Player, mnuProjects, mnuFilesList) are still built with all their items.
TEST_F(CommandTableTest, ThisBuildsMenuTreeItemByItem)
{
    const QStringList expected = {
        QStringLiteral("[File] mnuFileTop visible"),
        QStringLiteral("  \"Remove\"|Remove|4"),
        QStringLiteral("  \"-\"|mnuFile(4)|-1"),
        QStringLiteral("  \"Exit\"|Exit|-1"),
        QStringLiteral("[Edit] mnuEditTop visible"),
        QStringLiteral("[Tools] Tools visible"),
        QStringLiteral("  \"-\"|mnuFile(4)|-1"),
        QStringLiteral("  \"Audio Converter\"|Audio Converter|60"),
        QStringLiteral("  \"-\"|mnuFile(4)|-1"),
        QStringLiteral("  \"Audio Analyser\"|Audio Analyser|62"),
        QStringLiteral("  \"Audio Recorder\"|Audio Recorder|70"),
        QStringLiteral("  \"-\"|mnuFile(4)|-1"),
        QStringLiteral("  \"Audio CD Maker\"|Audio CD Maker|73"),
        QStringLiteral("  \"-\"|mnuFile(4)|-1"),
        QStringLiteral("  \"MP3 CD Maker\"|MP3 CD Maker|72"),
        QStringLiteral("  \"-\"|mnuFile(4)|-1"),
        QStringLiteral("  \"MP3 Tags Editor\"|MP3 Tags Editor|6"),
        QStringLiteral("  \"-\"|mnuFile(4)|-1"),
        QStringLiteral("  \"Master Volume\"|Master Volume|79"),
        QStringLiteral("  \"-\"|mnuFile(4)|-1"),
        QStringLiteral("  \"Notes\"|Notes|8"),
        QStringLiteral("[Options] mnuOptionsTop visible"),
        QStringLiteral("[Mode] Mode visible"),
        QStringLiteral("  \"Transparent\"|Transparent|11"),
        QStringLiteral("  \"On Top\"|On Top|53"),
        QStringLiteral("  \"-\"|mnuFile(4)|-1"),
        QStringLiteral("  \"Minimize\"|Minimize|76"),
        QStringLiteral("  \"Go to SysTray\"|GoSysTray|77"),
        QStringLiteral("  \"-\"|mnuFile(4)|-1"),
        QStringLiteral("  \"Exit\"|Exit|78"),
        QStringLiteral("[Options] Options hidden"),
        QStringLiteral("  \"General                     \"|General|9"),
        QStringLiteral("  \"-\"|Options Line1|-1"),
        QStringLiteral("  \"Events\"|Events|10"),
        QStringLiteral("  \"View\"|View|11"),
        QStringLiteral("  \"-\"|Options Line2|-1"),
        QStringLiteral("  \"ID3 Tags\"|ID3 Tags|18"),
        QStringLiteral("  \"-\"|Options Line2|-1"),
        QStringLiteral("  \"Advanced\"|Advanced|59"),
        QStringLiteral("[Help] Help hidden"),
        QStringLiteral("  \"Help Topics     \"|HelpTopic|12"),
        QStringLiteral("  \"Support\"|Support|-1"),
        QStringLiteral("  \"-\"|mnuFile(4)|-1"),
        QStringLiteral("  \"About\"|About|22"),
        QStringLiteral("[mnuSysTry] mnuSysTry hidden"),
        QStringLiteral("  \"Exit                      \"|RC Exit|27"),
        QStringLiteral("  \"-\"|st1|-1"),
        QStringLiteral("  \"Hide\"|RC Open|-1"),
        QStringLiteral("[Player] Player hidden"),
        QStringLiteral("  \"System Player\"|Open Default Player|38"),
        QStringLiteral("[mnuProjects] mnuProjects hidden"),
        QStringLiteral("  \"New Items List\"|New Items List|48"),
        QStringLiteral("  \"Rename Items List\"|Rename Items List|49"),
        QStringLiteral("  \"Remove Items List\"|Remove Items List|50"),
        QStringLiteral("  \"-\"|st4|-1"),
        QStringLiteral("  \"Items List Properties\"|Items List Properties|51"),
        QStringLiteral("  \"Open Destination Folder\"|Open Destination Folder|4"),
        QStringLiteral("[mnuFilesList] mnuFilesList hidden"),
        QStringLiteral("  \"Mark/Unmark All\"|MarkUnmark All|74"),
        QStringLiteral("  \"-\"|st1|-1"),
        QStringLiteral("  \"Move Up\"|Move Up|0"),
        QStringLiteral("  \"Move Down\"|Move Down|1"),
        QStringLiteral("  \"-\"|st1|-1"),
        QStringLiteral("  \"Move To First\"|Move To First|80"),
        QStringLiteral("  \"Move To Last\"|Move To Last|81"),
        QStringLiteral("  \"-\"|st1|-1"),
        QStringLiteral("  \"Edit\"|Rename Item|32"),
        QStringLiteral("  \"Save As...\"|Save As|5"),
        QStringLiteral("  \"-\"|st1|-1"),
        QStringLiteral("  \"Audio Analyser\"|Audio Analyser|62"),
        QStringLiteral("  \"-\"|st1|-1"),
        QStringLiteral("  \"Remove Item\"|Remove Item|3"),
        QStringLiteral("  \"-\"|ClearLine|-1"),
        QStringLiteral("  \"Remove All\"|Clear the List|27"),
        QStringLiteral("[mnuAdd] mnuAdd visible"),
        QStringLiteral("  \"Add Files\"|Add Files|39"),
        QStringLiteral("  \"-\"|st1|-1"),
        QStringLiteral("  \"Add Directories\"|Add Directories|4"),
    };
    // On a mismatch the whole dump is printed one entry per line, so the first differing entry can
    // be found by eye.
    const QStringList got = menuDump();
    EXPECT_EQ(got, expected) << got.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CommandTableTest, ToolsPopupFollowsTheSwitches)
{
    const QString converter = QStringLiteral("\"Audio Converter\"|Audio Converter|60");
    const QString tags = QStringLiteral("\"MP3 Tags Editor\"|MP3 Tags Editor|6");
    const QString tts = QStringLiteral("\"Text To Speech\"|Text To Speech|82");
    const QString volume = QStringLiteral("\"Master Volume\"|Master Volume|79");
    const QString notes = QStringLiteral("\"Notes\"|Notes|8");

    // With every tool off but the converter, the dump is the leading separator, the converter and
    // its separator, then the separators around Master Volume and Notes. Those two items stay
    // whatever the tool switches say.
    switches.allToolsOff();
    g_lShowAudioConverter = 1;
    EXPECT_EQ(toolsPopup(), (QStringList{kSep, converter, kSep, kSep, volume, kSep, notes}));

    // Text to speech brings its item and the separator after it.
    g_lShowMP3TagsEditor = 1;
    // mid(3) skips the leading separator, the converter and the separator after it. The tags item
    // lands before a separator that was already there when it was off, so the entry count grows by
    // one.
    EXPECT_EQ(toolsPopup().mid(3), (QStringList{tags, kSep, volume, kSep, notes}));
    g_lShowTextToSpeech = 1;
    EXPECT_EQ(toolsPopup().mid(3), (QStringList{tags, kSep, tts, kSep, volume, kSep, notes}));

    // Either tool of a group brings the group's separator; none of them, no separator.
    switches.allToolsOff();
    // Only the splitter on: its group separator comes first, then the splitter with image 63.
    g_lShowAudioSplitter = 1;
    EXPECT_EQ(toolsPopup().mid(0, 2),
              (QStringList{kSep, QStringLiteral("\"Audio Splitter\"|Audio Splitter|63")}));
    switches.allToolsOff();
    // The ripper and the WMA CD maker each come after a separator of their own, the ripper first.
    // The WMA item reuses image 72, the MP3 CD maker's image.
    g_lShowWMACDMaker = 1;
    g_lShowAudioCDRipper = 1;
    EXPECT_EQ(toolsPopup().mid(0, 4),
              (QStringList{kSep, QStringLiteral("\"Audio CD Ripper\"|Audio CD Ripper|25"), kSep,
                           QStringLiteral("\"WMA CD Maker\"|WMA CD Maker|72")}));
}

// The ripper switch is what brings FreeDB into the grid popup. In this build the popup has 16
// entries. With the analyser off, its item goes and one other entry with it. "-"|st1 and FreeDB
// are appended after "Remove All", so the count is again 16 and mid(14) holds just those two.
TEST_F(CommandTableTest, GridPopupFollowsTheAnalyserAndRipperSwitches)
{
    const QString analyser = QStringLiteral("\"Audio Analyser\"|Audio Analyser|62");
    const QString freeDb = QStringLiteral("\"FreeDB\"|FreeDB|22");
    // The lambda rebuilds the tree from the switches set just before it is called.
    auto grid = [] {
        QWidget owner;
        cPopupMenu menu(&owner);
        AddMenuTree(menu);
        return dumpPopup(menu, QStringLiteral("mnuFilesList"));
    };
    g_lShowAudioAnalyser = 0;
    g_lShowAudioCDRipper = 1;
    const QStringList list = grid();
    EXPECT_FALSE(list.contains(analyser));
    EXPECT_EQ(list.size(), 16);
    EXPECT_EQ(list.mid(14), (QStringList{QStringLiteral("\"-\"|st1|-1"), freeDb}));
}

// IndexForKey gives 0 for a key it does not find, so 0 is never an item's index. The match is
// case-sensitive: "audio converter" finds nothing. "Audio Analyser" appears in both Tools and the
// grid popup, and the index found still maps back to that key. FreeDB and the ripper are absent
// because this build's switches leave the ripper off.
TEST_F(CommandTableTest, OfferedToolsHaveAnIndexAndTheOthersNone)
{
    QWidget owner;
    cPopupMenu menu(&owner);
    AddMenuTree(menu);
    for (const char* key : {"Audio Converter", "Audio Analyser", "Audio Recorder", "Audio CD Maker",
                            "MP3 CD Maker", "MP3 Tags Editor"}) {
        const int index = menu.IndexForKey(QString::fromLatin1(key));
        EXPECT_NE(index, 0) << key;
        EXPECT_EQ(menu.ItemKey(index), QString::fromLatin1(key));
    }
    for (const char* key : {"ACM Converter", "Audio Joiner", "Audio Splitter", "Audio CD Ripper",
                            "WMA CD Maker", "Text To Speech", "FreeDB", "audio converter"})
        EXPECT_EQ(menu.IndexForKey(QString::fromLatin1(key)), 0) << key;
    // Both ends fall outside the items: index 0 and Count()+1 give an empty key rather than
    // failing.
    EXPECT_EQ(menu.ItemKey(0), QString());
    EXPECT_EQ(menu.ItemKey(menu.Count() + 1), QString());
}

// The Help root is hidden, yet PopupFor on one of its items still returns the root's QMenu with
// all four actions. The captions come back as built, trailing blanks included.
TEST_F(CommandTableTest, HiddenRootsStillShowTheirPopupThroughAnItem)
{
    QWidget owner;
    cPopupMenu menu(&owner);
    AddMenuTree(menu);
    const int about = menu.IndexForKey(QStringLiteral("About"));
    QMenu* help = menu.PopupFor(about);
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(menu.Visible(menu.ParentIndex(about)));
    QStringList captions;
    for (QAction* a : help->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Help Topics     "), QStringLiteral("Support"),
                                     QStringLiteral("-"), QStringLiteral("About")}));
}

// --- toolbars ---

QStringList topBar()
{
    // Each call builds a new toolbar from the current switches and main tool. A dump entry is "-"
    // for a separator, otherwise five fields led by the key and the quoted caption.
    cToolbar bar;
    BuildTopToolbar(bar, {});
    return dumpToolbar(bar);
}

// Slot 4, after Add, a separator, Items List and a separator, holds the main tool's button, MP3 CD
// Maker in this build.
TEST_F(CommandTableTest, TopToolbarOfThisBuild)
{
    EXPECT_EQ(topBar(),
              (QStringList{
                  QStringLiteral("Add|\"  Add File(s)  \"|Add Files(s) to The Items List|2|0"),
                  QStringLiteral("-"),
                  QStringLiteral("Items List|\"Items List\"|Items List|39|8"),
                  QStringLiteral("-"),
                  QStringLiteral("MP3 CD Maker|\"Burn MP3\"|MP3 CD Maker|72|0"),
                  QStringLiteral("Tools|\"Tools\"|Tools|19|8"),
                  QStringLiteral("-"),
                  QStringLiteral("Options|\"Options\"|Options|9|8"),
                  QStringLiteral("-"),
                  QStringLiteral("Mode|\"Mode\"|Modes|45|8"),
                  QStringLiteral("Help|\"Help\"|Help|12|8"),
              }));
}

TEST_F(CommandTableTest, TopToolbarVariants)
{
    // Without the items lists it begins with the drop-down.
    g_lShowItemsLists = 0;
    EXPECT_EQ(topBar().first(), QStringLiteral("Items List|\"Items List\"|Items List|39|8"));
    // The switch is put back before the table below, whose buttons are read at index 4 of the full
    // bar.
    g_lShowItemsLists = 1;

    const struct {
        MainTool tool;
        QString button;
    } mains[] = {
        {mtAudioConverter, QStringLiteral("Audio Converter|\"Convert\"|Audio Converter|7|0")},
        {mtAudioJoiner, QStringLiteral("Audio Joiner|\"Join\"|Audio Joiner|64|0")},
        {mtAudioSplitter, QStringLiteral("Audio Splitter|\"Splitter\"|Audio Splitter|63|0")},
        {mtAudioAnalyser, QStringLiteral("Audio Analyser|\"Editor\"|Audio Analyser|62|0")},
        {mtAudioRecorder, QStringLiteral("Audio Recorder|\"Recorder\"|Audio Recorder|70|0")},
        {mtAudioCDMaker, QStringLiteral("Audio CD Maker|\"Burn\"|Audio CD Maker|73|0")},
        {mtAudioCDRipper, QStringLiteral("Audio CD Ripper|\"CD Ripper\"|Audio CD Ripper|25|0")},
        {mtACMConverter, QStringLiteral("ACM Converter|\"Converter\"|ACM Converter|61|0")},
        {mtWMACDMaker, QStringLiteral("WMA CD Maker|\"Burn WMA\"|WMA CD Maker|72|0")},
        {mtTextToSpeech, QStringLiteral("Text To Speech|\"TTS\"|Text To Speech|82|0")},
    };
    // The main tool's button does not depend on the tool being offered.
    switches.allToolsOff();
    // Each main tool in turn fills slot 4, whatever tool switches are on. For example
    // mtAudioCDRipper gives "CD Ripper" with image 25 even though the ripper is off.
    for (const auto& m : mains) {
        g_eMainTool = m.tool;
        EXPECT_EQ(topBar().at(4), m.button);
    }
    // A main tool outside the table adds no button: "Tools" follows the separator.
    g_eMainTool = static_cast<MainTool>(99);
    const QStringList none = topBar();
    // This build's 11 entries minus the main tool's button leave 10.
    EXPECT_EQ(none.size(), 10);
    EXPECT_EQ(none.at(4), QStringLiteral("Tools|\"Tools\"|Tools|19|8"));
}

// The projects bar has no captions, only tooltip-like texts and images 48 to 51.
TEST_F(CommandTableTest, ListsListAndPlayToolbars)
{
    cToolbar projects;
    BuildProjectsToolbar(projects, {});
    EXPECT_EQ(
        dumpToolbar(projects),
        (QStringList{QStringLiteral("New Items List|\"\"|New Items List|48|0"),
                     QStringLiteral("Rename Items List|\"\"|Rename Items List|49|0"),
                     QStringLiteral("Remove Items List|\"\"|Remove Items List|50|0"),
                     QStringLiteral("-"),
                     QStringLiteral("Items List Properties|\"\"|Items List Properties|51|0")}));

    const QStringList list = {
        QStringLiteral("Add Files|\"\"|Add File(s)|2|0"),
        QStringLiteral("-"),
        QStringLiteral("MarkUnmark All|\"\"|Mark/Unmark All|74|0"),
        QStringLiteral("-"),
        QStringLiteral("Move Up|\"\"|Move Item Up|0|0"),
        QStringLiteral("Move Down|\"\"|Move Item Down|1|0"),
        QStringLiteral("-"),
        QStringLiteral("Move To First|\"\"|Move Item To First|80|0"),
        QStringLiteral("Move To Last|\"\"|Move Item To Last|81|0"),
        QStringLiteral("-"),
        QStringLiteral("Rename Item|\"\"|Edit Item|32|0"),
        QStringLiteral("-"),
        QStringLiteral("Save As|\"\"|Save Item As|5|0"),
        QStringLiteral("-"),
        QStringLiteral("Remove Item|\"\"|Remove Item|3|0"),
        QStringLiteral("Clear the List|\"\"|Remove All|27|0"),
    };
    auto listBar = [] {
        cToolbar bar;
        BuildListToolbar(bar, {});
        return dumpToolbar(bar);
    };
    EXPECT_EQ(listBar(), list);
    // With the items lists off and the ripper on, Add Files and the separator after it go, and a
    // separator plus the FreeDB button are appended.
    g_lShowItemsLists = 0;
    g_lShowAudioCDRipper = 1;
    const QStringList withRipper =
        list.mid(2) +
        QStringList{QStringLiteral("-"),
                    QStringLiteral("FreeDB|\"\"|Get FreeDB Information About CD|22|0")};
    EXPECT_EQ(listBar(), withRipper);

    // Pause is the only entry whose last field is 2. It is also the button whose checked state
    // holds in the lookup test below.
    cToolbar play;
    BuildPlayButtons(play, {});
    EXPECT_EQ(dumpToolbar(play), (QStringList{QStringLiteral("Play|\"\"|Play|0|8"),
                                              QStringLiteral("Pause|\"\"|Pause|1|2"),
                                              QStringLiteral("Stop|\"\"|Stop|2|0")}));
}

// BuildToolsToolbar starts its width from the last argument, 30, and adds to it for each tool
// button. With no tool the result is exactly 30. The splitter alone adds 2000 (2030), the recorder
// alone 1100 (1130), and the three-tool case 3000 (3030). The image indexes here (19 to 28) differ
// from the menu's for the same tools.
TEST_F(CommandTableTest, ToolsToolbarAndItsHostWidth)
{
    const struct {
        const char* name;
        std::vector<int32_t*> on;
        QStringList buttons;
        float width;
    } cases[] = {
        {"this build", {}, {}, 6230},
        {"no tool", {}, {}, 30},
        {"splitter only",
         {&g_lShowAudioSplitter},
         {QStringLiteral("-"), QStringLiteral("Audio Splitter|\"Splitter\"|Audio Splitter|22|0")},
         2030},
        {"recorder only",
         {&g_lShowAudioRecorder},
         {QStringLiteral("-"), QStringLiteral("Audio Recorder|\"Recorder\"|Audio Recorder|24|0")},
         1130},
        {"both converters and text to speech",
         {&g_lShowAudioConverter, &g_lShowACMConverter, &g_lShowTextToSpeech},
         {QStringLiteral("Audio Converter|\"Convert\"|Audio Converter|19|0"),
          QStringLiteral("ACM Converter|\"Convert\"|ACM Converter|21|0"),
          QStringLiteral("Text To Speech|\"TTS\"|Text To Speech|28|0")},
         3030},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole loop, so each case resets modes and switches itself.
        // Otherwise switches turned on by one case would widen the next.
        InitAppModes();
        testenv::useShippedSwitches();
        // "this build" keeps the shipped switches and has an empty buttons list. Its dump is
        // checked inline below, since its separators cannot be listed by the switches it turns on.
        if (QLatin1String(c.name) != QLatin1String("this build"))
            switches.allToolsOff();
        for (int32_t* s : c.on)
            *s = 1;
        cToolbar bar;
        const float width = BuildToolsToolbar(bar, {}, 30);
        EXPECT_FLOAT_EQ(width, c.width);
        if (QLatin1String(c.name) == QLatin1String("this build")) {
            EXPECT_EQ(
                dumpToolbar(bar),
                (QStringList{QStringLiteral("Audio Converter|\"Convert\"|Audio Converter|19|0"),
                             QStringLiteral("-"),
                             QStringLiteral("Audio Analyser|\"Analyser\"|Audio Analyser|20|0"),
                             QStringLiteral("Audio Recorder|\"Recorder\"|Audio Recorder|24|0"),
                             QStringLiteral("-"),
                             QStringLiteral("Audio CD Maker|\"Burn\"|Audio CD Maker|27|0"),
                             QStringLiteral("-"),
                             QStringLiteral("MP3 CD Maker|\"Burn MP3\"|MP3 CD Maker|26|0")}));
        } else {
            EXPECT_EQ(dumpToolbar(bar), c.buttons);
        }
    }
}

TEST_F(CommandTableTest, ToolbarLookupsOfMissingKeysChangeNothing)
{
    cToolbar bar;
    BuildPlayButtons(bar, {});
    // Missing keys give -1 as the index. With the three play buttons, indexes run 0 to 2, so both
    // -1 and 3 give an empty key.
    EXPECT_EQ(bar.ButtonIndex(QStringLiteral("Record")), -1);
    EXPECT_EQ(bar.ButtonIndex(QString()), -1);
    EXPECT_EQ(bar.ButtonKey(-1), QString());
    EXPECT_EQ(bar.ButtonKey(3), QString());
    EXPECT_FALSE(bar.ButtonChecked(QStringLiteral("Auto Mode")));
    // Setting the checked or enabled state of a key with no button is a no-op: it neither fails
    // nor adds a button.
    bar.ButtonChecked(QStringLiteral("Auto Mode"), true);
    bar.ButtonEnabled(QStringLiteral("Auto Mode"), false);
    int32_t x = 0;
    int32_t y = 0;
    // GetButtonRect reports a missing index by returning false; x and y are passed by reference
    // for the rectangle.
    EXPECT_FALSE(bar.GetButtonRect(7, x, y));
    // Only a check button stays pressed.
    bar.ButtonChecked(QStringLiteral("Pause"), true);
    EXPECT_TRUE(bar.ButtonChecked(QStringLiteral("Pause")));
    bar.ButtonChecked(QStringLiteral("Play"), true);
    EXPECT_FALSE(bar.ButtonChecked(QStringLiteral("Play")));
}

} // namespace
