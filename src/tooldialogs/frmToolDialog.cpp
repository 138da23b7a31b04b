/*
 * Builds and runs the common window of the batch tools. A Shape supplies its name, title, size,
 * captions and which optional controls exist. Form_Load builds the progress area, the three-tab
 * control, the buttons, a hidden grid of the rows handed over, and the settings, events and log
 * panels, then loads the saved choices. A subclass runs the job and calls the step methods here
 * around it: TakeJobFolder and CreateSubFolder at the start, BeginJobPass and ShowItemStart,
 * ShowItemPercent and ShowItemEnd for each row, then ShowJobDone or ShowJobAborted and
 * RunEndEvents. The Convert button's enabled state serves as the idle flag, which closing,
 * aborting and the one-second time-left tick all test.
 */
#include "tooldialogs/frmToolDialog.h"

#include "components/cGrid.h"
#include "components/cStatusBar.h"
#include "core/AppModes.h"
#include "core/CommonDialogs.h"
#include "core/DialogLook.h"
#include "core/FileFunctions.h"
#include "core/FileFunctionsWidgets.h"
#include "core/Formats.h"
#include "core/FormatsWidgets.h"
#include "core/ImageLists.h"
#include "core/PathHistory.h"
#include "core/WindowModes.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"
#include "jobs/BatchJobLoop.h"
#include "jobs/BatchToolJob.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "platform/VbColor.h"
#include "settings/Settings.h"
#include "settings/frmAudioProp.h"
#include "settings/frmOptions.h"
#include "tooldialogs/ProgParametersServices.h"
#include "tooldialogs/ToolJobSteps.h"
#include "tooldialogs/ToolNaming.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidgetItem>

#include <algorithm>
#include <utility>

using namespace settingsui;

namespace {
// Keeps a link's 16x16 picture just left of its link: windows built on this dialog move or hide
// the links, and the picture must go with them.
class LinkIconFollower : public QObject {
public:
    // The follower is a child of the picture, so it is deleted with it. It watches the link
    // through an event filter and places the picture once right away.
    LinkIconFollower(QLabel* link, QLabel* picture)
        : QObject(picture), m_link(link), m_picture(picture)
    {
        link->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_link) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
                follow();
                break;
            default:
                break;
            }
        }
        // Returning the base result lets the link handle every event as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    void follow()
    {
        const QRect g = m_link->geometry();
        // The picture sits 20 pixels left of the link and is centred on its height: a link 20
        // pixels tall puts the picture 2 pixels below its top.
        m_picture->move(g.left() - 20, g.top() + (g.height() - 16) / 2);
        // isHidden tests the link's own hidden flag, so the picture follows an explicit hide even
        // while the whole panel is not shown.
        m_picture->setVisible(!m_link->isHidden());
    }

    QLabel* m_link;
    QLabel* m_picture;
};

// A 16 x 16 picture beside a link; it does nothing on a click.
QLabel* linkIcon(QLabel* link, const char* name, const QIcon& icon)
{
    // The picture is a sibling of the link, so both geometries share one coordinate space.
    auto* picture = new QLabel(link->parentWidget());
    picture->setObjectName(QString::fromLatin1(name));
    picture->setPixmap(icon.pixmap(16, 16));
    picture->resize(16, 16);
    new LinkIconFollower(link, picture);
    return picture;
}

// Marked and unmarked, as the items grid draws them; the rows handed over carry no other image.
QIcon markImage(int index)
{
    if (index == kImageMarked)
        return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
    if (index == kImageUnmarked)
        return QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton);
    // Any other index draws no picture.
    return QIcon();
}

template <typename T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, int left, int top,
                        int width, int height)
{
    auto* b = named(new QPushButton(text, parent), name);
    place(b, left, top, width, height);
    return b;
}

QProgressBar* makeBar(QWidget* parent, const char* name, int left, int top)
{
    auto* bar = named(new QProgressBar(parent), name);
    bar->setTextVisible(false);
    // Every bar starts at 0 to 100; BeginJobPass later widens the total bar to 100 per row.
    bar->setRange(0, 100);
    bar->setValue(0);
    place(bar, left, top, 7335, 255);
    return bar;
}

int checkValue(bool setting)
{
    return setting ? 1 : 0;
}

QString appendSlash(QString path)
{
    // Adds a slash only when missing, so "a/b" and "a/b/" both end as "a/b/".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// The tab strip's height in twips; the panels fill the rest of the tab control.
constexpr int kTabStripTwips = 360;
// The tab control's place and size in twips at the reference height.
constexpr int kTabLeft = 360, kTabTop = 2160, kTabWidth = 7335, kTabHeight = 4335;
// The client height the tab control and the buttons above are placed for; a taller member gives
// its extra height to the tab control, so its panels are not cut short.
constexpr int kReferenceHeight = 7515;
} // namespace

frmToolDialog::frmToolDialog(const Shape& shape, QWidget* owner) : QDialog(owner), m_shape(shape)
{
    // The whole window is built here, before any subclass constructor adds its own controls.
    Form_Load();
}

frmToolDialog::~frmToolDialog() = default;

void frmToolDialog::Form_Load()
{
    setUpDialog(this, QLatin1String(m_shape.windowName), QLatin1String(m_shape.title),
                m_shape.widthTwips, m_shape.heightTwips);
    SetFormIcon(this, QLatin1String(m_shape.icon), true);
    BuildProgressArea();
    // BuildTabControl creates the three panel frames that the settings, events and log builders
    // fill, so it must come first. ApplyLook and PlaceTabs need those panels and the log box.
    // LoadChoices fills controls that every builder has made, so it runs last.
    BuildTabControl();
    BuildButtons();
    BuildGrid();
    BuildSettingsPanel();
    BuildEventsPanel();
    BuildLogPanel();
    ApplyLook();
    PlaceTabs();
    LoadChoices();
}

// The title strip, the two counters and the two bars over the tabs.
void frmToolDialog::BuildProgressArea()
{
    picTitle = named(new QFrame(this), "picTitle");
    picTitle->setAutoFillBackground(true);
    place(picTitle, 360, 120, 7395, 375);
    lblTitle = named(new QLabel(QLatin1String(m_shape.title), picTitle), "lblTitle");
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(9.75);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    place(lblTitle, 120, 60, 7000, 255);

    lblFilesToConvert = makeLabel(this, QStringLiteral("Files: 0/15"), 360, 720,
                                  QStringLiteral("lblFilesToConvert"));
    lblFilesToConvert->setMinimumWidth(tw(5600));
    lblTimeLeft = makeLabel(this, QStringLiteral("Time Left: 00:00:00"), 6240, 720,
                            QStringLiteral("lblTimeLeft"));
    // The estimate label exists in every tool but is shown only when the shape asks for it.
    lblTimeLeft->setVisible(m_shape.timeLeft);
    prgTotal = makeBar(this, "prgTotal", 360, 960);
    lblCurrentTrack =
        makeLabel(this, QStringLiteral("Ready."), 360, 1440, QStringLiteral("lblCurrentTrack"));
    lblCurrentTrack->setMinimumWidth(tw(7335));
    prgCurrnet = makeBar(this, "prgCurrnet", 360, 1680);
}

// The tab strip, the frame of its client area and the three panels.
void frmToolDialog::BuildTabControl()
{
    // Height beyond the reference goes to the tab client. A shape 8015 twips tall gives 500 extra,
    // so the client is 4335 + 500 - 360 = 4475 twips high.
    const int extraHeight = m_shape.heightTwips - kReferenceHeight;
    cTabControl1 = named(new QTabBar(this), "cTabControl1");
    cTabControl1->setDrawBase(false);
    place(cTabControl1, kTabLeft, kTabTop, kTabWidth, kTabStripTwips);
    m_tabClient = new QFrame(this);
    m_tabClient->setFrameShape(QFrame::StyledPanel);
    place(m_tabClient, kTabLeft, kTabTop + kTabStripTwips, kTabWidth,
          kTabHeight + extraHeight - kTabStripTwips);
    // The panels are children of the dialog, not of the tab bar. PlaceTabs lays them over the
    // client frame, and tab clicks show one at a time.
    TabSettings = named(new QFrame(this), "TabSettings");
    TabEvents = named(new QFrame(this), "TabEvents");
    TabLog = named(new QFrame(this), "TabLog");
}

// The action, abort and exit buttons under the tabs, and the status bar.
void frmToolDialog::BuildButtons()
{
    // The buttons move down by the same extra height, staying under the taller tab control.
    const int buttonsTop = 6600 + m_shape.heightTwips - kReferenceHeight;
    cmdConvert =
        makeButton(this, "cmdConvert", QLatin1String(m_shape.action), 360, buttonsTop, 1695, 375);
    QFont bold = cmdConvert->font();
    bold.setBold(true);
    cmdConvert->setFont(bold);
    cmdAbort = makeButton(this, "cmdAbort", QStringLiteral("Abort"), 2280, buttonsTop, 1695, 375);
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("Exit"), 6480, buttonsTop, 1215, 375);
    auto* line1 = new QFrame(this);
    line1->setFrameShape(QFrame::VLine);
    line1->setFrameShadow(QFrame::Sunken);
    place(line1, 2140, buttonsTop, 30, 375);
    connect(cmdConvert, &QPushButton::clicked, this, [this] { cmdConvert_Click(); });
    connect(cmdAbort, &QPushButton::clicked, this, [this] { cmdAbort_Click(); });
    // Exit goes through reject and so through done, which refuses while a job runs.
    connect(cmdExit, &QPushButton::clicked, this, [this] { reject(); });

    cStatusBar1 = named(new cStatusBar(this), "cStatusBar1");
    place(cStatusBar1, 0, m_shape.heightTwips - 375, m_shape.widthTwips, 375);
}

// The hidden grid of the rows handed over, and the estimate's tick.
void frmToolDialog::BuildGrid()
{
    // The grid stays hidden; it holds the rows handed to the tool and follows the running row
    // through SelectedRow.
    m_rows = new ItemsListModel(this);
    cGrid1 = named(new cGrid(this), "cGrid1");
    cGrid1->setAccessibleName(QStringLiteral("Items"));
    cGrid1->ImageList(markImage, ItemsListModel::ImageIndexRole);
    cGrid1->setModel(m_rows);
    cGrid1->hide();

    Timer1 = new QTimer(this);
    // Timer1_Timer counts each one-second tick as one elapsed second.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void frmToolDialog::BuildLogPanel()
{
    txtLog = named(new QPlainTextEdit(TabLog), "txtLog");
    txtLog->setAccessibleName(QStringLiteral("Log"));
    txtLog->setReadOnly(true);
    txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// Colours: the title strip and the bars take picColor, its label picTextColor, the window,
// panels and check boxes the program's back colour.
void frmToolDialog::ApplyLook()
{
    paint(picTitle, QPalette::Window, appSettings().general.lAppColor);
    paint(lblTitle, QPalette::WindowText, appSettings().general.lTextColor);
    paint(prgTotal, QPalette::Highlight, appSettings().general.lAppColor);
    paint(prgCurrnet, QPalette::Highlight, appSettings().general.lAppColor);
    applyBackColor(this, {TabSettings, TabEvents, TabLog});
    applySkinPictures({TabSettings, TabEvents, TabLog}, picTitle);
}

// Tabs, and the panels over the tab control's client area: 50 twips further left and wider.
void frmToolDialog::PlaceTabs()
{
    cTabControl1->addTab(imgMenu(m_shape.firstTabImage), QLatin1String(m_shape.firstTab));
    cTabControl1->setTabData(0, QStringLiteral("Settings"));
    cTabControl1->addTab(imgMenu(10), QStringLiteral("Events        "));
    cTabControl1->setTabData(1, QStringLiteral("Events"));
    cTabControl1->addTab(imgMenu(36), QStringLiteral("Log             "));
    cTabControl1->setTabData(2, QStringLiteral("Log"));
    // Two pixels inside the client frame, so its border stays visible.
    const QRect client = m_tabClient->geometry().adjusted(2, 2, -2, -2);
    // Each panel starts 50 twips left of the client and is 50 twips wider, so its right edge stays
    // where the client's is.
    for (QFrame* panel : {TabSettings, TabEvents, TabLog})
        panel->setGeometry(client.left() - tw(50), client.top(), client.width() + tw(50),
                           client.height());
    // Only the settings panel shows at first; the first addTab already made tab 0 current before
    // any handler was connected.
    HideTabPanels();
    TabSettings->setVisible(true);
    // The log box fills its panel with a 100-twip margin on each side.
    txtLog->setGeometry(tw(100), tw(100), TabLog->width() - tw(200), TabLog->height() - tw(200));
    // Connected only now, so building the tabs fires no click.
    connect(cTabControl1, &QTabBar::currentChanged, this,
            [this](int tab) { cTabControl1_TabClick(tab); });
}

// What the controls show at load: the grid's columns, the destination, the pattern, the format,
// the end-of-job switches, the status panels and the estimate at zero.
void frmToolDialog::LoadChoices()
{
    // The grid's columns: those of the main items grid, in its order.
    cGrid1->DefaultRowHeight(24);
    for (int c = 0; c < kListItemColumnCount; ++c)
        cGrid1->AddColumn(ListItemColumnKeyText(c), ListItemColumnWidth(c),
                          ListItemColumnShownInMain(c));
    cGrid1->GridLines(true);
    cGrid1->HotTrack(true);

    // Destination: the history, or the program's "Main" folder.
    LoadPathHistory(txtToPath);
    // An empty history falls back to the data folder's Main subfolder, with a trailing slash.
    if (txtToPath->currentText().isEmpty())
        txtToPath->setEditText(platform::DataFolder() + QStringLiteral("/Main/"));

    // The pattern combo exists only when the shape's patternAtLoad is 0 or more.
    if (cboFileName) {
        LoadFileNameFormats();
        // patternAtLoad 0 picks the first pattern. Any other value picks the stored default by
        // exact text, which leaves no selection when that text is not in the list. With no stored
        // default it picks the second entry.
        if (m_shape.patternAtLoad == 0)
            cboFileName->setCurrentIndex(0);
        else if (!appSettings().general.sFileNameFormat.isEmpty())
            cboFileName->setCurrentIndex(
                cboFileName->findText(appSettings().general.sFileNameFormat, Qt::MatchExactly));
        else
            cboFileName->setCurrentIndex(1);
        // The combo's handler fires only when the index changes; this call covers an unchanged
        // index.
        cboFileName_Click();
    }

    FillTargetFormatCombo(cboTargetFormat);
    // This is the format chosen for this run, which may differ from the stored default;
    // cboTargetFormat_Click then offers to store it.
    cboTargetFormat->setCurrentIndex(
        cboTargetFormat->findText(appSettings().general.sTargetFormatChoice, Qt::MatchExactly));
    // Covers a selection that did not change the index and so fired no handler.
    cboTargetFormat_Click();

    EventsFromSettings();

    cStatusBar1->AddPanel(0, QString(), QString(), -1, 200, false, false, 0,
                          QStringLiteral("Total Size"));
    cStatusBar1->AddPanel(0, QString(), QString(), -1, 64, false, false, 0,
                          QStringLiteral("Total Time"));
    // The launch writes the time into the panel keyed "Total Size" and the size into the other
    // (or what a tool shows there instead): each is named for what it shows.
    cStatusBar1->PanelAccessibleName(QStringLiteral("Total Size"), QStringLiteral("Total Time"));
    cStatusBar1->PanelAccessibleName(QStringLiteral("Total Time"), QStringLiteral("Total Size"));

    CheckUnderFolderEna();
    // The estimate's counters are globals, shared with the running tool and the tick; they start
    // at zero for each window.
    g_ltmrItemSecsTotal = 0;
    g_ltmrCurItemSecs = 0;
    g_ltmrSces = 0;
    g_ltmrItemSecs = 0;
    g_ltmrUpToItemSecs = 0;
}

void frmToolDialog::BuildSettingsPanel()
{
    QFrame* p = TabSettings;
    int top = 120;
    makeLabel(p, QStringLiteral("Audio Format:"), 120, top, QStringLiteral("Label5"));
    lblSetAsDefaultFormat = makeLink(p, "lblSetAsDefaultFormat", QStringLiteral("Set as default"),
                                     QStringLiteral("Set as default format"),
                                     [this] { lblSetAsDefaultFormat_Click(); });
    place(lblSetAsDefaultFormat, 5800, top, 1300, 255);
    cboTargetFormat = makeCombo(p, "cboTargetFormat", 120, top + 240, 5800);
    cboTargetFormat->setAccessibleName(QStringLiteral("Audio Format"));
    connect(cboTargetFormat, &QComboBox::currentIndexChanged, this,
            [this] { cboTargetFormat_Click(); });
    cmdEditTargetFormat =
        makeButton(p, "cmdEditTargetFormat", QStringLiteral("Edit"), 6000, top + 240, 1000, 315);
    cmdEditTargetFormat->setToolTip(QStringLiteral("Edit Target Audio Formats"));
    connect(cmdEditTargetFormat, &QPushButton::clicked, this,
            [this] { cmdEditTargetFormat_Click(); });
    top += 660;

    makeLabel(p, QStringLiteral("Destination:"), 120, top, QStringLiteral("Label4"));
    lblSetAsDefaultDestination =
        makeLink(p, "lblSetAsDefaultDestination", QStringLiteral("Set as default"),
                 QStringLiteral("Set as default destination"),
                 [this] { lblSetAsDefaultDestination_Click(); });
    place(lblSetAsDefaultDestination, 5800, top, 1300, 255);
    lblOpenDestinationDestinationFolder = makeLink(
        p, "lblOpenDestinationDestinationFolder", QStringLiteral("Open destination folder"),
        QStringLiteral("Open destination folder"),
        [this] { lblOpenDestinationDestinationFolder_Click(); });
    place(lblOpenDestinationDestinationFolder, 3000, top, 2600, 255);
    linkIcon(lblOpenDestinationDestinationFolder, "imgOpenDestFolder", imgMenu(4));
    // The destination is an editable combo fed from the path history.
    txtToPath = makeCombo(p, "txtToPath", 120, top + 240, 6300, {}, true);
    txtToPath->setAccessibleName(QStringLiteral("Destination"));
    // Both activation and a changed index update the default link, so picking the current entry
    // again also counts.
    connect(txtToPath, &QComboBox::activated, this, [this] { txtToPath_Click(); });
    connect(txtToPath, &QComboBox::currentIndexChanged, this, [this] { txtToPath_Click(); });
    cmdSelectPath =
        makeButton(p, "cmdSelectPath", QStringLiteral("..."), 6500, top + 240, 500, 315);
    cmdSelectPath->setToolTip(QStringLiteral("Select a new directory"));
    connect(cmdSelectPath, &QPushButton::clicked, this, [this] { cmdSelectPath_Click(); });
    top += 660;

    // The subfolder check box and its name box exist only when the shape asks for them;
    // CheckUnderFolderEna, GetSubFolderPart and SetFolderName test them for null.
    if (m_shape.subFolder) {
        chkCreateSubFolder = makeCheck(
            p, "chkCreateSubFolder", QStringLiteral("Under a new directory name:"), 120, top, 2900);
        connect(chkCreateSubFolder, &QCheckBox::clicked, this, [this] { CheckUnderFolderEna(); });
        m_folderBox = new QLineEdit(p);
        m_folderBox->setObjectName(QStringLiteral("txtUndeForlder"));
        m_folderBox->setAccessibleName(QStringLiteral("New directory name"));
        place(m_folderBox, 3100, top, 3900, 285);
        top += 400;
    }

    // A negative patternAtLoad leaves out the file-name controls, and cboFileName and its links
    // stay null.
    if (m_shape.patternAtLoad >= 0) {
        makeLabel(p, QStringLiteral("File Name Format:"), 120, top, QStringLiteral("Label21"));
        lblSetAsDefaultFileName =
            makeLink(p, "lblSetAsDefaultFileName", QStringLiteral("Set as default"),
                     QStringLiteral("Set as default file name format"),
                     [this] { lblSetAsDefaultFileName_Click(); });
        place(lblSetAsDefaultFileName, 5800, top, 1300, 255);
        lblParameters = makeLink(p, "lblParameters", QStringLiteral("Parameters"),
                                 QStringLiteral("Parameters"), [this] { lblParameters_Click(); });
        place(lblParameters, 3000, top, 1500, 255);
        linkIcon(lblParameters, "Image1", LoadIconResource(QStringLiteral("gears")));
        cboFileName = makeCombo(p, "cboFileName", 120, top + 240, 6880);
        cboFileName->setAccessibleName(QStringLiteral("File Name Format"));
        connect(cboFileName, &QComboBox::currentIndexChanged, this,
                [this] { cboFileName_Click(); });
        top += 660;
    }
    // Placed below whichever optional rows were built, since top grows only for those.
    chkOverWrite =
        makeCheck(p, "chkOverWrite", QStringLiteral("Overwrite existing files"), 120, top, 3500);
}

void frmToolDialog::BuildEventsPanel()
{
    QFrame* p = TabEvents;
    makeLabel(p, QStringLiteral("Events When Done:"), 120, 120, QStringLiteral("Label20"));
    chkPlaySound = makeCheck(p, "chkPlaySound", QLatin1String(m_shape.playCaption), 360, 480, 4000);
    chkOpenDestFolder = makeCheck(p, "chkOpenDestFolder",
                                  QStringLiteral("Open the destination folder"), 360, 840, 4000);
    chkTurnOffComputer =
        makeCheck(p, "chkTurnOffComputer", QStringLiteral("Turn off computer"), 360, 1200, 4000);
    chkNoticeApp =
        makeCheck(p, "chkNoticeApp", QLatin1String(m_shape.noticeCaption), 360, 1560, 4000);
    lblEventsSettings =
        makeLink(p, "lblEventsSettings", QStringLiteral("Events Options..."),
                 QStringLiteral("Parameters"), [this] { lblEventsSettings_Click(); });
    place(lblEventsSettings, 360, 2040, 2000, 255);
}

void frmToolDialog::EventsFromSettings()
{
    // The four switches are reloaded from the stored event settings each time this runs.
    chkNoticeApp->setChecked(checkValue(appSettings().events.bNoticeApp));
    chkOpenDestFolder->setChecked(checkValue(appSettings().events.bOpenDestFolder));
    chkPlaySound->setChecked(checkValue(appSettings().events.bPlaySound));
    chkTurnOffComputer->setChecked(checkValue(appSettings().events.bTurnOffComputer));
}

EventsWhenDone frmToolDialog::EventSwitches() const
{
    EventsWhenDone e;
    e.chkPlaySound = chkPlaySound->isChecked();
    e.chkOpenDestFolder = chkOpenDestFolder->isChecked();
    e.chkNoticeApp = chkNoticeApp->isChecked();
    e.chkTurnOffComputer = chkTurnOffComputer->isChecked();
    return e;
}

void frmToolDialog::HideTabPanels()
{
    TabSettings->setVisible(false);
    TabEvents->setVisible(false);
    TabLog->setVisible(false);
}

void frmToolDialog::WidenBy(int pixels)
{
    if (pixels <= 0)
        return;
    // The window keeps a fixed size, now wider by the given pixels; zero or negative widths change
    // nothing.
    setFixedSize(width() + pixels, height());
    // Widgets that span the width grow by the same pixels, while the two at the right edge, the
    // time-left label and Exit, move instead.
    for (QWidget* w :
         std::initializer_list<QWidget*>{picTitle, prgTotal, prgCurrnet, cTabControl1, m_tabClient,
                                         TabSettings, TabEvents, TabLog, txtLog, cStatusBar1})
        w->resize(w->width() + pixels, w->height());
    lblCurrentTrack->setMinimumWidth(lblCurrentTrack->minimumWidth() + pixels);
    for (QWidget* w : std::initializer_list<QWidget*>{lblTimeLeft, cmdExit})
        w->move(w->x() + pixels, w->y());
}

void frmToolDialog::MakeRoomAtTop(int twips)
{
    // Shifts every direct child of the settings panel down, leaving room at the top for a
    // subclass's own controls; nested children move with their parent.
    for (QWidget* w : TabSettings->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->move(w->x(), w->y() + tw(twips));
}

void frmToolDialog::PutFirstInSettings(std::initializer_list<QWidget*> own)
{
    // Direct children come in child-list order, so the first focusable one not in own is where the
    // shared controls' tab order begins.
    const QList<QWidget*> panel =
        TabSettings->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    const auto isOwn = [&](QWidget* w) {
        return std::find(own.begin(), own.end(), w) != own.end();
    };
    const auto firstShared = std::find_if(panel.begin(), panel.end(), [&](QWidget* w) {
        return !isOwn(w) && w->focusPolicy() != Qt::NoFocus;
    });
    if (firstShared != panel.end()) {
        // Tab order links only widgets that take focus.
        QWidget* previous = (*firstShared)->previousInFocusChain();
        // Walks back to a widget that takes focus, or to the dialog itself, to anchor the new
        // order.
        while (previous->focusPolicy() == Qt::NoFocus && previous != this)
            previous = previous->previousInFocusChain();
        for (QWidget* w : own) {
            if (w->focusPolicy() == Qt::NoFocus)
                continue;
            // Each focusable own widget is put after the previous one, so they take focus in list
            // order just before the first shared control.
            setTabOrder(previous, w);
            previous = w;
        }
    }
    // Lowering in reverse leaves own's first widget at the very bottom of the stacking order,
    // followed by the rest in list order.
    for (auto w = std::rbegin(own); w != std::rend(own); ++w)
        (*w)->lower();
}

void frmToolDialog::cTabControl1_TabClick(int)
{
    HideTabPanels();
    // Panels are chosen by each tab's data key, not its caption, because the captions are padded
    // with spaces and the first one comes from the shape.
    const QString key = cTabControl1->tabData(cTabControl1->currentIndex()).toString();
    if (key == QLatin1String("Settings"))
        TabSettings->setVisible(true);
    else if (key == QLatin1String("Events"))
        TabEvents->setVisible(true);
    else if (key == QLatin1String("Log"))
        TabLog->setVisible(true);
}

void frmToolDialog::LoadFileNameFormats()
{
    // Built-in patterns come first, then those saved in the formats file when it exists.
    cboFileName->addItems(BuiltInFileNameFormats());
    if (FileExists(FileNameFormatsFile()))
        LoadComboFromFile(FileNameFormatsFile(), cboFileName);
    // No selection here, so LoadChoices decides which entry is current.
    cboFileName->setCurrentIndex(-1);
}

void frmToolDialog::CheckUnderFolderEna()
{
    // Does nothing for tools built without the subfolder controls.
    if (!chkCreateSubFolder || !m_folderBox)
        return;
    if (chkCreateSubFolder->isChecked()) {
        m_folderBox->setEnabled(true);
        // Checking the box moves focus into the name box and selects its text, ready to type over.
        m_folderBox->setFocus();
        m_folderBox->selectAll();
    } else {
        m_folderBox->setEnabled(false);
    }
}

QString frmToolDialog::GetSubFolderPart() const
{
    if (!chkCreateSubFolder || !m_folderBox)
        return QString();
    return SubFolderPart(chkCreateSubFolder->isChecked(), m_folderBox->text());
}

void frmToolDialog::cboFileName_Click()
{
    if (!lblSetAsDefaultFileName)
        return;
    // The link is enabled only while the combo's text differs from the stored default.
    lblSetAsDefaultFileName->setEnabled(false);
    if (cboFileName->currentText() != appSettings().general.sFileNameFormat)
        lblSetAsDefaultFileName->setEnabled(true);
}

void frmToolDialog::lblSetAsDefaultFileName_Click()
{
    if (!lblSetAsDefaultFileName->isEnabled())
        return;
    // Stored and applied: the Options dialog's list follows.
    Settings::instance().storeFileNameFormat(ProductKeyRoot(), cboFileName->currentText());
    // The choice now equals the default, so the link stays disabled until the choice changes.
    lblSetAsDefaultFileName->setEnabled(false);
}

void frmToolDialog::lblParameters_Click()
{
    ShowProgParameters(2);
}

void frmToolDialog::cmdSelectPath_Click()
{
    // An empty result means the browse was cancelled, and nothing changes.
    QString path = BrowseForFolder(QStringLiteral("Select a new directory"),
                                   txtToPath->currentText(), this, true, QString(), true, false);
    if (path.isEmpty())
        return;
    path = appendSlash(path);
    txtToPath->setEditText(path);
    // Saving and then reloading the history makes the combo's list include the new path.
    SavePathHistory(txtToPath);
    LoadPathHistory(txtToPath);
}

void frmToolDialog::lblOpenDestinationDestinationFolder_Click()
{
    // An empty box names no folder: a "/" added to it would name the root.
    if (RefuseMissingDestination())
        return;
    // A missing trailing slash is added to the box itself before the folder is computed.
    if (!txtToPath->currentText().endsWith(QLatin1Char('/')))
        txtToPath->setEditText(txtToPath->currentText() + QLatin1Char('/'));
    const QString folder = OutputFolder();
    // A missing folder is offered for creation; answering No leaves without opening anything.
    if (!IsFolder(folder)) {
        const int answer = platform::MsgBox(
            QStringLiteral("The folder ") + folder + QStringLiteral(" does not exist.") +
                QString(44, ' ') + QStringLiteral("\r\n\r\nWould you like to create it?"),
            platform::vbInformation | platform::vbYesNo, QString(), this);
        if (answer != platform::vbYes)
            return;
        if (!CreateFolderPath(folder)) {
            platform::MsgBox(QStringLiteral("The path: ") + folder +
                                 QStringLiteral(" cannot be created."),
                             platform::vbOKOnly, QString(), this);
        } else {
            SavePathHistory(txtToPath);
            LoadPathHistory(txtToPath);
        }
    }
    // Reached when the folder existed, or after the attempt to create it.
    ShellOpen(this, folder);
}

void frmToolDialog::txtToPath_Click()
{
    lblSetAsDefaultDestination->setEnabled(false);
    // Index 0, and an empty selection (-1), leave the link disabled.
    if (txtToPath->currentIndex() > 0)
        lblSetAsDefaultDestination->setEnabled(true);
}

void frmToolDialog::lblSetAsDefaultDestination_Click()
{
    if (!lblSetAsDefaultDestination->isEnabled())
        return;
    // Saving and reloading the history is how the destination is stored as the default.
    SavePathHistory(txtToPath);
    LoadPathHistory(txtToPath);
    lblSetAsDefaultDestination->setEnabled(false);
}

void frmToolDialog::lblSetAsDefaultFormat_Click()
{
    // Stored and applied: the Options dialog's list follows.
    Settings::instance().storeTargetFormat(ProductKeyRoot(), cboTargetFormat->currentText());
    lblSetAsDefaultFormat->setEnabled(false);
}

void frmToolDialog::cboTargetFormat_Click()
{
    lblSetAsDefaultFormat->setEnabled(false);
    if (cboTargetFormat->currentText() != appSettings().general.sTargetFormat)
        lblSetAsDefaultFormat->setEnabled(true);
}

void frmToolDialog::cmdEditTargetFormat_Click()
{
    // Without the audio format dialog there is nothing to edit.
    if (!g_frmAudioProp)
        return;
    // After Exit the tool keeps the format it had.
    if (!ShowAudioPropTab(g_frmAudioProp, cboTargetFormat->currentText()))
        return;
    // The format dialog's OK chose the format of its tab for this run only; the stored default
    // stays until "Set as default", which the list's change offers when the two differ.
    cboTargetFormat->setCurrentIndex(
        cboTargetFormat->findText(appSettings().general.sTargetFormatChoice, Qt::MatchExactly));
}

void frmToolDialog::lblEventsSettings_Click()
{
    LoadOptionsDialog()->ShowPage(QStringLiteral("Events"));
    // The event switches are reloaded from settings after the Options page is shown.
    EventsFromSettings();
}

bool frmToolDialog::ConfirmAbort()
{
    // An enabled Convert button means no job is running, so there is nothing to abort.
    if (cmdConvert->isEnabled())
        return false;
    const bool yes = platform::MsgBox(QStringLiteral("Abort operation?") + QString(38, ' '),
                                      platform::vbInformation | platform::vbYesNo, QString(),
                                      this) == platform::vbYes;
    // The job's events run while the question is open: one that ended the job meanwhile keeps
    // its end, which an abort now would only contradict.
    return yes && !cmdConvert->isEnabled();
}

void frmToolDialog::SetIdle(bool idle)
{
    // Convert and Exit are enabled together; Convert's state is read elsewhere as the idle flag.
    cmdConvert->setEnabled(idle);
    cmdExit->setEnabled(idle);
}

void frmToolDialog::ShowLogTab()
{
    // Shows the log panel directly as well, because setCurrentIndex sends no signal when the log
    // tab is already current.
    cTabControl1->setCurrentIndex(2);
    cTabControl1_TabClick(2);
}

void frmToolDialog::Log(const QString& message)
{
    AppendLog(message, txtLog);
}

QString frmToolDialog::Cell(int row, int column) const
{
    // Rows outside the model give an empty string instead of reaching the model.
    return m_rows->isRow(row) ? m_rows->text(row, column) : QString();
}

QString frmToolDialog::OutputFolder() const
{
    // The box's text combined with the subfolder part, which is empty when that part is off or
    // absent.
    return OutputFolderPath(txtToPath->currentText(), GetSubFolderPart());
}

bool frmToolDialog::RefuseMissingDestination()
{
    // When the destination is missing, shows the message, puts focus on the box and returns true.
    if (!DestinationMissing(txtToPath->currentText()))
        return false;
    platform::MsgBox(QStringLiteral("Select the destination folder."),
                     platform::vbInformation | platform::vbOKOnly, QString(), this);
    txtToPath->setFocus();
    return true;
}

bool frmToolDialog::TakeJobFolder()
{
    if (RefuseMissingDestination())
        return false;
    m_jobFolder = OutputFolder();
    return true;
}

void frmToolDialog::CreateSubFolder()
{
    // Only when the box is checked and a job folder was taken.
    if (!chkCreateSubFolder->isChecked() || m_jobFolder.isEmpty())
        return;
    CreateFolderPath(m_jobFolder.left(m_jobFolder.size() - 1));
}

bool frmToolDialog::AbortJob(BatchToolJob& job)
{
    // Returns false when idle or when the answer is No, and the job is left untouched.
    if (!ConfirmAbort())
        return false;
    job.Abort();
    ShowJobBalloon(QStringLiteral("Aborted."));
    // The estimate stops with the abort.
    Timer1->stop();
    return true;
}

void frmToolDialog::BeginJobPass(int rows)
{
    // 100 units per row: three rows give a total bar of 0 to 300.
    prgTotal->setMaximum(rows * 100);
    SetIdle(false);
    // A later pass keeps the running tick instead of restarting its one-second phase.
    if (!Timer1->isActive())
        Timer1->start();
}

void frmToolDialog::ShowItemStart(int row, const QString& fileName, const QString& verb)
{
    lblCurrentTrack->setText(fileName);
    lblFilesToConvert->setText(FilesCountText(row, m_rows->Rows()));
    Log(QStringLiteral("Start to ") + verb + QStringLiteral(": ") + lblCurrentTrack->text() +
        QStringLiteral("..."));
}

void frmToolDialog::ShowItemPercent(int32_t percent, int row)
{
    prgCurrnet->setValue(percent);
    // Rows count from 1: row 2 at 40 percent puts the total bar at 140, out of 300 for three rows.
    prgTotal->setValue((row - 1) * 100 + percent);
}

void frmToolDialog::ShowItemDone()
{
    Log(QStringLiteral("Done."));
    lblCurrentTrack->setText(QStringLiteral("Done."));
    // The finished item's whole length joins the seconds already done, which the estimate uses.
    g_ltmrUpToItemSecs += g_ltmrItemSecs;
}

void frmToolDialog::ShowItemError(int32_t code, const QString& text)
{
    const QString line = JobErrorLine(code, text);
    Log(line);
    lblCurrentTrack->setText(line);
    // The error line also becomes the window title.
    setWindowTitle(lblCurrentTrack->text());
}

void frmToolDialog::ShowItemAborted()
{
    // An aborted item makes the dialog idle at once.
    SetIdle(true);
    Log(QStringLiteral("Aborted."));
    lblCurrentTrack->setText(QStringLiteral("Aborted."));
}

void frmToolDialog::ShowItemEnd(const ToolJob::Result& result)
{
    switch (result.end) {
    case WorkerJob::End::Done:
        ShowItemDone();
        break;
    case WorkerJob::End::Error:
        ShowItemError(result.code, result.text);
        // An error also makes the dialog idle; a done item leaves that to the job's end.
        SetIdle(true);
        break;
    case WorkerJob::End::Aborted:
        ShowItemAborted();
        setWindowTitle(lblCurrentTrack->text());
        break;
    }
}

void frmToolDialog::ShowJobDone(int rows, int failed, int items)
{
    // failed and items feed the end text; rows sets the total bar's full value.
    const QString end = JobEndText(QStringLiteral("Done."), failed, items);
    ShowJobBalloon(end);
    lblCurrentTrack->setText(end);
    setWindowTitle(lblCurrentTrack->text());
    // Every row was handled, failed ones too: the bar ends full, as the count line says.
    prgTotal->setValue(rows * 100);
    prgCurrnet->setValue(100);
    EndTimeLeft();
}

void frmToolDialog::ShowJobAborted()
{
    lblCurrentTrack->setText(QStringLiteral("Aborted."));
    setWindowTitle(lblCurrentTrack->text());
    ShowJobBalloon(QStringLiteral("Aborted."));
    EndTimeLeft();
}

void frmToolDialog::EndTimeLeft()
{
    // Stops the tick and resets the label; both job ends call this.
    Timer1->stop();
    lblTimeLeft->setText(QStringLiteral("Time Left: 00:00:00"));
}

EndOfJobInput frmToolDialog::JobEndInput() const
{
    EndOfJobInput input;
    input.soundFile = appSettings().events.sPlayAtEnd;
    // The folder the job wrote into, whatever the box says by its end.
    input.folder = m_jobFolder.isEmpty() ? OutputFolder() : m_jobFolder;
    // The notice program's parameters are taken only when a main window is present.
    if (MainWindowServices* main = mainWindowServices())
        input.commandLine = main->GetNoticAppParameters();
    return input;
}

void frmToolDialog::RunEndEvents(bool itemFailed)
{
    EndOfJobInput input = JobEndInput();
    // The failed flag is set after the common inputs are gathered.
    input.itemFailed = itemFailed;
    ::DoEndEvents(EventSwitches(), input, this, endOfJobActions());
}

void frmToolDialog::Timer1_Timer()
{
    // Each tick adds one elapsed second.
    g_ltmrSces += 1;
    const int32_t left =
        TimeLeftSeconds(g_ltmrSces, g_ltmrCurItemSecs, g_ltmrUpToItemSecs, g_ltmrItemSecsTotal);
    // A zero estimate leaves the label as it was.
    if (left == 0)
        return;
    lblTimeLeft->setText(TimeLeftText(left));
    // Once the dialog is idle, the tick stops itself and the label returns to zero.
    if (cmdConvert->isEnabled()) {
        Timer1->stop();
        lblTimeLeft->setText(QStringLiteral("Time Left: 00:00:00"));
    }
}

bool frmToolDialog::mayClose() const
{
    // The dialog may close only while it is idle.
    return cmdConvert->isEnabled();
}

void frmToolDialog::done(int result)
{
    // A running job keeps its window: the close is refused without a word.
    if (!mayClose())
        return;
    // Lets the subclass close its job before the dialog finishes; Exit's reject arrives here too.
    ReleaseComponents();
    QDialog::done(result);
}

void frmToolDialog::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        // Keeps the window open against the title bar's close while a job runs.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmToolDialog::SetUpFrom(const ToolLaunchRequest& request)
{
    // A shape may carry no setup callback; then the request is ignored.
    if (m_shape.setUp)
        m_shape.setUp(*this, request);
}

void frmToolDialog::SetTitle(const QString& title)
{
    lblTitle->setText(title);
    setWindowTitle(lblTitle->text());
}

void frmToolDialog::SetCountLine(const QString& text)
{
    lblFilesToConvert->setText(text);
}

void frmToolDialog::SetPanelText(const QString& key, const QString& text)
{
    cStatusBar1->PanelText(key, text);
}

void frmToolDialog::SetFolderName(const QString& name)
{
    if (m_folderBox)
        m_folderBox->setText(name);
}

void frmToolDialog::SetTargetFormat(const QString& format)
{
    // A format not in the list gives index -1 and clears the combo's selection.
    cboTargetFormat->setCurrentIndex(cboTargetFormat->findText(format, Qt::MatchExactly));
}

void frmToolDialog::SetCurrentRow(int row)
{
    // Rows count from 1; 0 and negative rows leave the selection as it is.
    if (row > 0)
        cGrid1->SelectedRow(row);
}
