// The batch tool launches from the main window: the checks of the selected node, the list and its
// marks with their messages, and each tool's dialog opened with the marked rows and their totals.
// Also the unload's clearing of the shown list.

#include "ListsWindowFixture.h"
#include "Widgets.h"
#include "mainwindow/MainWindowParts.h"

#include "app/Startup.h"
#include "cdwriting/ToolDescriptors.h"
#include "cdwriting/frmCDBurner.h"
#include "components/cStatusBar.h"
#include "core/SizeTime.h"
#include "platform/Presenter.h"
#include "tooldialogs/frmConverter.h"
#include "tooldialogs/frmToolDialog.h"
#include "tools/ToolDescriptors.h"
#include "tools/frmSplitter.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using liststest::fileOf;
using liststest::record;
using mwtest::ListsWindowTest;

namespace {

// What an open tool dialog showed, read by object name while it was shown.
struct LaunchSeen {
    QString windowName;
    QString caption;
    QString title;
    QString countLine;
    QString folder;
    QString targetFormat;
    QString panelSize;
    QString panelTime;
    // What a screen reader calls the panels: the one showing the time, then the other.
    QString timePanelName, sizePanelName;
    QString dataSize;
    bool dataSizeBold = false;
    int barMax = -1;
    int barValue = -1;
    QColor barColor;
    QString fileToSplit;
    QStringList codecSources;
    QString codecSource;
    QStringList names;
    QList<int32_t> marks;
    bool closed = false;
};

class ToolLaunchTest : public ListsWindowTest {
protected:
    void SetUp() override
    {
        ListsWindowTest::SetUp();
        // Every batch tool, registered by start-up's own registration.
        RegisterBatchTools(m_tools);
        setToolDialogServices(&m_tools);
    }
    void TearDown() override
    {
        Settings::instance().edit(
            [&](SettingsValues& s) { s.general.bClearOnExit = m_clearOnExit; });
        setToolDialogServices(nullptr);
        ListsWindowTest::TearDown();
    }

    // The next tool dialog is read, then closed with its Close button as the user would.
    void expectDialog()
    {
        presenter().onModal = [this](QDialog* d) {
            LaunchSeen s;
            s.windowName = d->objectName();
            s.caption = d->windowTitle();
            s.title = testwidgets::child<QLabel>(d, "lblTitle")->text();
            s.countLine = testwidgets::child<QLabel>(d, "lblFilesToConvert")->text();
            if (auto* box = d->findChild<QLineEdit*>("txtCDName"))
                s.folder = box->text();
            if (auto* box = d->findChild<QLineEdit*>("txtUndeForlder"))
                s.folder = box->text();
            if (d->property("cdName").isValid())
                s.folder = d->property("cdName").toString();
            if (auto* format = d->findChild<QComboBox*>("cboTargetFormat"))
                s.targetFormat = format->currentText();
            if (auto* label = d->findChild<QLabel*>("lblDataSize")) {
                s.dataSize = label->text();
                s.dataSizeBold = label->font().bold();
            }
            if (auto* bar = d->findChild<QProgressBar*>("prgSize")) {
                s.barMax = bar->maximum();
                s.barValue = bar->value();
                s.barColor = bar->palette().color(QPalette::Highlight);
            }
            if (auto* combo = d->findChild<QComboBox*>("cboBestAccordItem")) {
                for (int i = 0; i < combo->count(); ++i)
                    s.codecSources << combo->itemText(i);
                s.codecSource = combo->currentText();
            }
            if (auto* tool = dynamic_cast<frmSplitter*>(d))
                s.fileToSplit = tool->FileToSplit();
            auto* bar = testwidgets::child<cStatusBar>(d, "cStatusBar1");
            s.panelSize = bar->PanelText("Total Size");
            s.panelTime = bar->PanelText("Total Time");
            s.timePanelName =
                QAccessible::queryAccessibleInterface(bar->findChild<QWidget*>("Total Size"))
                    ->text(QAccessible::Name);
            s.sizePanelName =
                QAccessible::queryAccessibleInterface(bar->findChild<QWidget*>("Total Time"))
                    ->text(QAccessible::Name);
            auto& rows =
                *static_cast<ItemsListModel*>(testwidgets::child<cGrid>(d, "cGrid1")->model());
            for (int r = 1; r <= rows.Rows(); ++r) {
                s.names << rows.text(r, ciItemName);
                s.marks << rows.image(r, ciInc);
            }
            d->show();
            QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdExit"), Qt::LeftButton);
            s.closed = !d->isVisible();
            seen << s;
            return d->result();
        };
    }
    // Five rows, the first, third and fifth marked.
    QStringList fiveRows(const QString& listName)
    {
        QStringList paths;
        const double lengths[] = {2.0, 3.0, 4.0, 5.0, 6.0};
        QStringList records;
        for (int i = 0; i < 5; ++i) {
            paths << tone(QString("t%1.wav").arg(i + 1), lengths[i]);
            records << record(i % 2 == 0 ? "1" : "0", QString("Track %1").arg(i + 1), paths[i]);
        }
        liststest::writeAll(listFile(listName), fileOf(records));
        return paths;
    }
    // "h:mm:ss".
    QString clockText(int64_t s)
    {
        return QString("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QChar('0'))
            .arg(s % 60, 2, 10, QChar('0'));
    }

    ToolDialogLauncher m_tools;
    QList<LaunchSeen> seen;
    bool m_clearOnExit = appSettings().general.bClearOnExit;
};

// Three of five rows marked: each data CD maker opens with its own title and format, the list's
// name made safe as the CD name, the totals of the marked rows in the swapped panels and the three
// rows without their marks, and closes. The list is left as it was.
TEST_F(ToolLaunchTest, DataCDMakersOpenWithTheMarkedRows)
{
    const QStringList paths = fiveRows("Rock & Roll.flst");
    openList("Rock & Roll.flst");
    const QByteArray before = liststest::readAll(listFile("Rock & Roll.flst"));
    int64_t seconds = 0;
    qint64 bytes = 0;
    for (int i : {0, 2, 4}) {
        seconds += liststest::ffprobeSeconds(paths[i]);
        bytes += QFileInfo(paths[i]).size();
    }
    ASSERT_EQ(seconds, 12);

    struct Case {
        const char* key;
        const char* format;
    } cases[] = {{"MP3 CD Maker", "MP3 - MPEG-1 Audio Layer 3 (*.mp3)"},
                 {"WMA CD Maker", "WMA - Windows Media Audio files (*.wma)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        seen.clear();
        expectDialog();
        // This build's menus offer the MP3 maker only; the WMA maker's command launches alike.
        if (QString(c.key) == "MP3 CD Maker")
            run(c.key);
        else
            main->RunToolCommand("WMA CD Maker");
        ASSERT_EQ(seen.size(), 1);
        const LaunchSeen& s = seen[0];
        EXPECT_EQ(s.windowName, "frmDataBurner3");
        EXPECT_EQ(s.caption, c.key);
        EXPECT_EQ(s.title, c.key);
        EXPECT_EQ(s.countLine, "3 items to burn.");
        EXPECT_EQ(s.targetFormat, c.format);
        EXPECT_EQ(s.folder, "Rock---Roll");
        EXPECT_EQ(s.panelSize, "Total Time: " + clockText(seconds));
        EXPECT_EQ(s.panelTime, "Total Size: " + FormatBytes(double(bytes)));
        EXPECT_EQ(s.timePanelName, "Total Time");
        EXPECT_EQ(s.sizePanelName, "Total Size");
        EXPECT_EQ(s.names, QStringList({"Track 1", "Track 3", "Track 5"}));
        EXPECT_EQ(s.marks, QList<int32_t>({kImageNone, kImageNone, kImageNone}));
        EXPECT_TRUE(s.closed);
    }
    EXPECT_TRUE(presenter().messages.isEmpty());
    EXPECT_EQ(rows().CountMarkedRows(), 3);
    EXPECT_EQ(liststest::readAll(listFile("Rock & Roll.flst")), before);
}

// A launch while the maker's window is still open (its rows were the marks of that moment) opens
// no second window with other rows: it says the window is open, by the tool's name even after a
// job gave the window the product's caption; once closed, it opens again.
TEST_F(ToolLaunchTest, ALaunchWhileTheMakerIsOpenIsRefused)
{
    fiveRows("Mix.flst");
    openList("Mix.flst");
    int opened = 0;
    presenter().onModal = [&](QDialog* d) {
        ++opened;
        d->show();
        if (opened == 1) {
            // What a splitter's or an ACM converter's job leaves as the caption.
            d->setWindowTitle(g_sProductName + " " + g_sVersion);
            run("MarkUnmark All");
            run("MP3 CD Maker");
            EXPECT_TRUE(d->isVisible());
        }
        QTest::mouseClick(testwidgets::child<QPushButton>(d, "cmdExit"), Qt::LeftButton);
        return d->result();
    };
    run("MP3 CD Maker");
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text,
              "The window \"MP3 CD Maker\" is open with the items it was given. Close it to "
              "start again with the items marked now.");
    EXPECT_EQ(presenter().messages[0].icon(), platform::vbInformation);
    run("MarkUnmark All");
    run("MP3 CD Maker");
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(presenter().messages.size(), 1);
}

// The audio CD maker has no name box: its own dialog keeps the name it is handed for its image.
// This stand-in shows it where the test reads it.
class NamedCdDialog : public frmCDBurner {
public:
    using frmCDBurner::frmCDBurner;
    void SetFolderName(const QString& name) override
    {
        frmCDBurner::SetFolderName(name);
        setProperty("cdName", name);
    }
};

// The converter and the audio CD maker with their own count lines; the CD maker rounds the
// minutes half to even (90 s is 2 minutes, not 1), shows no size and gets the list's name as the
// CD's.
TEST_F(ToolLaunchTest, ConverterAndAudioCDMakerCountLines)
{
    ToolDescriptor audioCd = kAudioCDMakerTool;
    audioCd.create = createToolDialog<NamedCdDialog>;
    m_tools.Register(audioCd);
    QStringList records;
    for (int i = 0; i < 3; ++i)
        records << record("1", QString("Song %1").arg(i), tone(QString("s%1.wav").arg(i), 30.0));
    records << record("0", "Left out", tone("x.wav", 50.0));
    liststest::writeAll(listFile("Mix.flst"), fileOf(records));
    openList("Mix.flst");

    expectDialog();
    run("Audio Converter");
    run("Audio CD Maker");
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].windowName, "frmConverter");
    EXPECT_EQ(seen[0].caption, "Audio Converter");
    EXPECT_EQ(seen[0].countLine, "3 items to convert.");
    EXPECT_EQ(seen[0].folder, "Mix");
    EXPECT_EQ(seen[0].panelSize, "Total Time: 0:01:30");
    EXPECT_TRUE(seen[0].closed);
    EXPECT_EQ(seen[1].windowName, "frmCDBurner");
    EXPECT_EQ(seen[1].countLine, "3 items to burn (2 minutes).");
    EXPECT_EQ(seen[1].panelSize, "2 Min / 80 Min.");
    EXPECT_EQ(seen[1].panelTime, "");
    EXPECT_EQ(seen[1].dataSize, "Data Size: 3 files, 2 Min / 80 Min.");
    EXPECT_EQ(seen[1].folder, "Mix");
    EXPECT_EQ(seen[1].names, QStringList({"Song 0", "Song 1", "Song 2"}));
}

// The audio CD maker against its 80 minutes: 4800 s fit, 4801 s are too many (red bar, bold
// warning, the dialog still opens); 4830 s round to the even 80; 150 s round to 2.
TEST_F(ToolLaunchTest, AudioCDMakerMinutesAgainstEighty)
{
    liststest::writeAll(listFile(), fileOf({record("1", "One", tone("one.wav", 1.0))}));
    openList();
    const QString warning = "Data is to big (more then 80 min). Please remove some tracks.";
    struct Case {
        const char* time;
        int minutes;
        bool tooBig;
    } cases[] = {{"01:20:00", 80, false},
                 {"01:20:01", 80, true},
                 {"01:20:30", 80, true},
                 {"00:02:30", 2, false}};
    expectDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        ListItem marked;
        marked.inc = kImageMarked;
        marked.setText(ciItemName, "Long");
        marked.setText(ciTime, c.time);
        marked.setText(ciRangeAll, "1");
        ListItem unmarked = marked;
        unmarked.inc = kImageUnmarked;
        rows().setRows({marked, unmarked});
        seen.clear();
        run("Audio CD Maker");
        ASSERT_EQ(seen.size(), 1);
        const QString m = QString::number(c.minutes);
        EXPECT_EQ(seen[0].countLine, "1 items to burn (" + m + " minutes).");
        EXPECT_EQ(seen[0].panelSize, m + " Min / 80 Min.");
        EXPECT_EQ(seen[0].barMax, 83);
        EXPECT_EQ(seen[0].barValue, c.minutes);
        EXPECT_EQ(seen[0].dataSize,
                  c.tooBig ? warning : "Data Size: 1 files, " + m + " Min / 80 Min.");
        EXPECT_EQ(seen[0].dataSizeBold, c.tooBig);
        EXPECT_EQ(seen[0].barColor == QColor(255, 0, 0), c.tooBig);
    }
}

// The splitter takes the current row, marked or not; the ACM converter lists every file of the
// list after "All ACM Codecs" and shows the current row's file.
TEST_F(ToolLaunchTest, SplitterAndACMConverterTakeTheCurrentRow)
{
    const QString a = tone("a.wav", 1.0);
    const QString b = tone("b.wav", 2.0);
    liststest::writeAll(listFile(), fileOf({record("1", "Marked", a), record("0", "Current", b)}));
    openList();
    selectRow(2);
    expectDialog();
    main->RunToolCommand("Audio Splitter");
    main->RunToolCommand("ACM Converter");
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].windowName, "frmSplitter");
    EXPECT_EQ(seen[0].countLine, "Split: Current");
    EXPECT_EQ(seen[0].panelSize, "Total Time: 00:00:02");
    EXPECT_EQ(seen[0].panelTime, "Total Size: " + FormatBytes(double(QFileInfo(b).size())));
    EXPECT_EQ(seen[0].fileToSplit, b);
    EXPECT_EQ(seen[0].names, QStringList({"Current"}));
    EXPECT_EQ(seen[1].windowName, "frmACMConverter");
    EXPECT_EQ(seen[1].countLine, "1 items to convert.");
    EXPECT_EQ(seen[1].codecSources, QStringList({"All ACM Codecs", a, b}));
    EXPECT_EQ(seen[1].codecSource, b);
    EXPECT_EQ(seen[1].names, QStringList({"Marked"}));
}

// With every tool offered, each batch tool's action opens that tool's own window on the marked
// rows (the splitter on the current row); the ripper needs a CD drive node and is tried there.
class EveryToolOffered : public ToolLaunchTest {
protected:
    void beforeLoad() override
    {
        for (int32_t* s :
             {&g_lShowAudioConverter, &g_lShowACMConverter, &g_lShowAudioJoiner,
              &g_lShowAudioSplitter, &g_lShowAudioCDMaker, &g_lShowMP3CDMaker, &g_lShowWMACDMaker})
            *s = 1;
    }
    mwtest::SwitchScope m_switches;
};

TEST_F(EveryToolOffered, EachToolsActionOpensItsWindowWithTheMarkedRows)
{
    fiveRows("Mix.flst");
    openList("Mix.flst");
    selectRow(3);
    const QStringList marked = {"Track 1", "Track 3", "Track 5"};
    const struct {
        const char* key;
        const char* window;
        QStringList rows;
    } cases[] = {
        {"Audio Converter", "frmConverter", marked}, {"ACM Converter", "frmACMConverter", marked},
        {"Audio Joiner", "frmJoiner", marked},       {"Audio Splitter", "frmSplitter", {"Track 3"}},
        {"Audio CD Maker", "frmCDBurner", marked},   {"MP3 CD Maker", "frmDataBurner3", marked},
        {"WMA CD Maker", "frmDataBurner3", marked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QAction* action = main->CommandAction(c.key);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isVisible());
        EXPECT_EQ(action->text(), c.key);
        seen.clear();
        expectDialog();
        action->trigger();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].windowName, c.window);
        EXPECT_EQ(seen[0].names, c.rows);
        EXPECT_TRUE(seen[0].closed);
    }
    EXPECT_TRUE(presenter().messages.isEmpty());
}

// A tool that is not offered has a hidden action that runs nothing; keys are compared exactly.
TEST_F(ToolLaunchTest, AToolNotOfferedRunsNothing)
{
    fiveRows("Mix.flst");
    openList("Mix.flst");
    presenter().onModal = [](QDialog* d) {
        ADD_FAILURE() << d->objectName().toStdString() << " opened";
        return 0;
    };
    ASSERT_NE(g_lShowWMACDMaker, 1);
    QAction* wma = main->CommandAction("WMA CD Maker");
    ASSERT_NE(wma, nullptr);
    EXPECT_FALSE(wma->isVisible());
    wma->trigger();
    main->RunCommand("WMA CD Maker");
    EXPECT_EQ(main->CommandAction("audio converter"), nullptr);
    EXPECT_EQ(main->CommandAction("Audio Converter "), nullptr);
    main->RunCommand("audio converter");
    EXPECT_EQ(presenter().modalCount, 0);
    EXPECT_TRUE(presenter().messages.isEmpty());
}

// The refusals: on the "Items Lists" root the root message and the first list opened; on an empty
// list "Add Files" instead (its dialog, cancelled, and no tool after it); on a list without marks
// the tool's message. Each box is an information box with OK alone and the application title.
TEST_F(ToolLaunchTest, RootEmptyListAndNoMarksRefuseWithTheirMessages)
{
    liststest::writeAll(listFile("A first.flst"), QByteArray("\r\n"));
    liststest::writeAll(listFile("B unmarked.flst"),
                        fileOf({record("0", "One", tone("one.wav", 1.0)),
                                record("0", "Two", tone("two.wav", 1.0))}));
    const QString root = QString(40, ' ');
    struct Case {
        const char* key;
        QString noMarks;
    } cases[] = {
        {"Audio Converter", "Mark the items to convert." + QString(29, ' ')},
        {"MP3 CD Maker", "Mark the items to burn." + QString(29, ' ')},
        {"Audio CD Maker", "Mark the items to burn." + QString(29, ' ')},
        {"Audio Analyser", "Mark the item to edit." + QString(29, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        presenter().reset();
        main->setTree();
        main->cTreeView1_NodeClick(mainparts::itemsListsNode(main));
        run(c.key);
        waitLoaded();
        ASSERT_EQ(presenter().messages.size(), 1);
        EXPECT_EQ(presenter().messages[0].text, "Select the Items List." + root);
        EXPECT_EQ(presenter().messages[0].icon(), platform::vbInformation);
        EXPECT_EQ(presenter().messages[0].buttons(), platform::vbOKOnly);
        EXPECT_EQ(presenter().messages[0].title, platform::applicationTitle());
        EXPECT_EQ(main->SelectedNodeKey(), listFile("A first.flst"));

        presenter().fileAnswers.push_back(platform::FileDialogAnswer{});
        run(c.key);
        EXPECT_EQ(presenter().fileRequests.size(), 1);
        EXPECT_EQ(presenter().messages.size(), 1);

        openList("B unmarked.flst");
        run(c.key);
        ASSERT_EQ(presenter().messages.size(), 2);
        EXPECT_EQ(presenter().messages[1].text, c.noMarks);
        EXPECT_EQ(presenter().messages[1].icon(), platform::vbInformation);
    }
    EXPECT_EQ(presenter().modalCount, 0);
}

// The tools this build does not offer in its menus refuse as their own rules say: the joiner wants
// two marked rows, the ripper a CD drive node.
TEST_F(ToolLaunchTest, JoinerAndRipperRefusals)
{
    liststest::writeAll(listFile(), fileOf({record("1", "One", tone("one.wav", 1.0)),
                                            record("0", "Two", tone("two.wav", 1.0))}));
    openList();
    main->RunToolCommand("Audio Joiner");
    main->RunToolCommand("Audio CD Ripper");
    ASSERT_EQ(presenter().messages.size(), 2);
    EXPECT_EQ(presenter().messages[0].text, "Nothing to join." + QString(55, ' ') + "\r\n\r\n");
    EXPECT_EQ(presenter().messages[1].text,
              "Select the the Audio CD device to rip from." + QString(40, ' '));

    // Two marked rows are enough to join.
    rows().setImage(2, ciInc, kImageMarked);
    expectDialog();
    main->RunToolCommand("Audio Joiner");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].windowName, "frmJoiner");
    EXPECT_EQ(seen[0].countLine, "2 items to join.");

    // On the "Items Lists" root the ripper asks for the CD's list and opens the first list.
    presenter().reset();
    main->cTreeView1_NodeClick(mainparts::itemsListsNode(main));
    main->RunToolCommand("Audio CD Ripper");
    waitLoaded();
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text, "Select the Items List of the CD." + QString(40, ' '));
    EXPECT_EQ(main->SelectedNodeKey(), listFile());
    EXPECT_EQ(seen.size(), 1);
}

// "Clear the 'Items List' on exit": the unload empties the shown list's file and closes the other
// windows; without the setting the file keeps its rows.
TEST_F(ToolLaunchTest, UnloadClearsTheShownListWhenAsked)
{
    for (bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        const QByteArray list = fileOf({record("1", "One", tone("one.wav", 1.0))});
        liststest::writeAll(listFile(), list);
        openList();
        Settings::instance().edit([&](SettingsValues& s) { s.general.bClearOnExit = clear; });
        auto* other = new QDialog;
        other->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QDialog> watch(other);
        other->show();
        ASSERT_TRUE(main->Form_Unload());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watch.isNull());
        EXPECT_EQ(liststest::readAll(listFile()), clear ? QByteArray("\r\n") : list);
        EXPECT_EQ(rows().Rows(), clear ? 0 : 1);
    }
}

} // namespace
