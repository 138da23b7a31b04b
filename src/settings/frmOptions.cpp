/*
 * Builds and runs the options dialog: a page tree on the left switches among five stacked pages
 * (General, Events, View, ID3 Tags, Advanced), with Cancel and OK below. LoadOptionsDialog makes
 * the single instance once and runs Form_Load, which fills the lists and then shows either the
 * values read at start-up by LoadOptionsSettings or, when start-up did not read them, the stored
 * ones through GetOptions. ShowValues writes a SettingsValues into the controls and EditedValues
 * reads them back, each through a table of box and field pairs. FollowSettings keeps the file-name
 * and target-format lists in step with Settings::changed, using m_shown as the last values seen.
 * Closing only hides the dialog unless the program is exiting.
 */
#include "settings/frmOptions.h"

#include "components/media/SoundOutput.h"
#include "core/AppModes.h"
#include "core/DialogLook.h"
#include "core/FileFunctions.h"
#include "core/Formats.h"
#include "core/FormatsWidgets.h"
#include "core/PathHistory.h"
#include "core/RunOnStartup.h"
#include "core/WindowModes.h"
#include "mainwindow/MainWindowServices.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "platform/VbColor.h"
#include "settings/SettingControls.h"
#include "settings/SettingText.h"
#include "settings/Settings.h"
#include "tooldialogs/ProgParametersServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

// The one dialog instance. LoadOptionsDialog sets it and the destructor clears it, so once the
// dialog is deleted the next load makes a new one.
frmOptions* g_frmOptions = nullptr;

namespace {
// Set once the start-up has read the settings: from then on the object holds them.
bool g_loadedAtStart = false;

// What a dialog's design state gives the settings (nothing chosen, boxes clear, both colours
// the button face), over the values that are no control's.
SettingsValues designValues(const SettingsValues& current)
{
    // Starts from the current values, so every field outside general, events and tags passes
    // through unchanged.
    SettingsValues v = current;
    GeneralSettings& g = v.general;
    // Resetting general would also clear sTargetFormat, so it is kept here and put back after the
    // reset.
    const QString target = g.sTargetFormat;
    g = GeneralSettings{};
    g.sTargetFormat = target;
    // Both colours take the dialog palette's button colour, the same face colour BuildViewPage
    // paints on the two colour boxes.
    g.lAppColor = g.lTextColor =
        QColorToVbColor(QApplication::palette("QDialog").color(QPalette::Button));
    v.events = EventSettings{};
    v.tags = TagSettings{};
    return v;
}
} // namespace

// Creates the dialog at most once. Form_Load runs only on that first call, so later calls return
// the existing dialog with its controls as they were left.
frmOptions* LoadOptionsDialog()
{
    if (!g_frmOptions) {
        g_frmOptions = new frmOptions();
        // With no main window services, the dialog is not handed to any owner here.
        if (MainWindowServices* main = mainWindowServices())
            main->OwnDialog(g_frmOptions);
        g_frmOptions->Form_Load();
    }
    return g_frmOptions;
}

// Loads the stored options over the design values, so a setting missing from the store takes what
// an untouched dialog would give.
void LoadOptionsSettings()
{
    Settings& settings = Settings::instance();
    // The design values are built from appSettings() as it stands when this is called.
    settings.loadOptions(ProductKeyRoot(), designValues(appSettings()));
    // The default lists folder, used for want of a stored one, goes to the top of the history.
    if (settings.listsFolderWasDefaulted())
        AddToPathHistory(appSettings().general.sListsFolder);
    // Tells Form_Load that appSettings() already holds the stored values, so the dialog shows them
    // without reading the store again.
    g_loadedAtStart = true;
}

using namespace settingsui;

namespace {

// Each tree item keeps its page key in this role, apart from its text. The key "ID3 Tags" labels
// the node "Default ID3 Tags", so pages are matched by key and never by caption.
constexpr int kKeyRole = Qt::UserRole + 1;

} // namespace

// Only builds the controls. No setting is read until Form_Load.
frmOptions::frmOptions(QWidget* parent) : QDialog(parent)
{
    setUpDialog(this, QStringLiteral("frmOptions"), QStringLiteral("Options"), 8760, 5850);
    BuildControls();
}

// Clears the global only when it points at this dialog, so deleting some other instance leaves the
// global alone.
frmOptions::~frmOptions()
{
    if (g_frmOptions == this)
        g_frmOptions = nullptr;
}

namespace {

// A null name becomes an empty object name through fromLatin1.
QLabel* label(QWidget* parent, const QString& text, int left, int top, const char* name = nullptr)
{
    return makeLabel(parent, text, left, top, QString::fromLatin1(name));
}

// A page's heading: bold and underlined.
void heading(QWidget* page, const QString& text)
{
    // Every page's heading sits at the same place. adjustSize runs after the font change so the
    // label fits the bold, underlined text.
    QLabel* l = label(page, text, 240, 120);
    QFont f = l->font();
    f.setBold(true);
    f.setUnderline(true);
    l->setFont(f);
    l->adjustSize();
}

// A link with its small icon at its left; a link at the page's edge moves right to make room.
QLabel* link(QWidget* page, const char* name, const QString& text, const QString& tip,
             QStyle::StandardPixmap icon, int left, int top, std::function<void()> activate)
{
    // The icon goes 20 units left of the text, so x is never under 24, which keeps the icon at 4
    // or more. For example, a left that gives 10 becomes 24 and the icon spans 4 to 20.
    const int x = std::max(tw(left), 24);
    auto* pic = new QLabel(page);
    pic->setPixmap(page->style()->standardIcon(icon).pixmap(16, 16));
    // 16 wide plus a 4-unit gap reaches x. One unit higher lines the icon up with the text.
    pic->setGeometry(x - 20, tw(top) - 1, 16, 16);
    QLabel* l = makeLink(page, name, text, tip, std::move(activate));
    l->move(x, tw(top));
    l->adjustSize();
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int left, int top,
                    int width, int height)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Without auto-default, a focused button does not take Enter. Only cmdOK is made default, so
    // Enter always means OK.
    b->setAutoDefault(false);
    place(b, left, top, width, height);
    return b;
}

void separator(QWidget* page, int top)
{
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // Spans from 240 to 5535 (240 + 5295), the same right edge as the widest boxes on the pages.
    place(line, 240, top, 5295, 30);
}

// A multi-line box that Tab leaves like any other control.
QPlainTextEdit* multiLineBox(QWidget* page, const char* name, int left, int top, int width,
                             int height)
{
    auto* box = new QPlainTextEdit(page);
    box->setObjectName(QString::fromLatin1(name));
    // Otherwise Tab would insert a tab character and the box would trap the focus.
    box->setTabChangesFocus(true);
    place(box, left, top, width, height);
    return box;
}

} // namespace

void frmOptions::BuildControls()
{
    // Controls are made in reading order, so that Tab goes from the page tree through the page
    // shown, then to Cancel and OK.
    BuildTitleAndTree();
    // The page builders below place their controls on these frames, so the frames must exist
    // first.
    BuildPages();
    BuildGeneralPage();
    BuildEventsPage();
    BuildViewPage();
    BuildTagsPage();
    BuildAdvancedPage();
    BuildButtons();
    // These controls stay hidden, so they never enter the Tab chain even though they are made
    // last.
    BuildHiddenControls();

    // The enable rules run whenever their box changes, by the user or by GetOptions.
    connect(chkPlaySound, &QCheckBox::toggled, this, [this] { chkPlaySound_Click(); });
    connect(chkNoticeApp, &QCheckBox::toggled, this, [this] { chkNoticeApp_Click(); });
    connect(chkCopyID3FromSource, &QCheckBox::toggled, this,
            [this] { chkCopyID3FromSource_Click(); });
    // currentIndexChanged also fires when ShowValues or FollowSettings set the index.
    // cboTargetFormat_Click edits the settings only when the choice differs, which stops a loop
    // through Settings::changed.
    connect(cboTargetFormat, &QComboBox::currentIndexChanged, this,
            [this] { cboTargetFormat_Click(); });
    // Also fires for changes this dialog makes itself, through cboTargetFormat_Click and
    // GetOptions' apply.
    connect(&Settings::instance(), &Settings::changed, this, [this] { FollowSettings(); });
}

void frmOptions::BuildTitleAndTree()
{
    picTitle = makeTitleStrip(this, 8760);
    lblTitle = makeTitleLabel(picTitle, "lblTitle", QStringLiteral("General"), 120, 75);
    QFont tf = lblTitle->font();
    tf.setItalic(true);
    lblTitle->setFont(tf);
    // White is only the design state. ShowValues repaints the title text with the stored text
    // colour.
    paint(lblTitle, QPalette::WindowText, QColorToVbColor(Qt::white));
    place(lblTitle, 120, 75, 4845, 270);

    cTreeView1 = new QTreeWidget(this);
    cTreeView1->setObjectName(QStringLiteral("cTreeView1"));
    cTreeView1->setAccessibleName(QStringLiteral("Pages"));
    cTreeView1->setHeaderHidden(true);
    cTreeView1->setRootIsDecorated(false);
    place(cTreeView1, 120, 600, 2175, 4455);
    // Key releases in the tree re-run the node click, so moving through the tree with the arrow
    // keys switches the page. itemClicked below covers only the mouse.
    cTreeView1->installEventFilter(this);
    connect(cTreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { cTreeView1_NodeClick(node); });
}

void frmOptions::BuildPages()
{
    // All five pages share one rectangle and start hidden. cTreeView1_NodeClick shows one at a
    // time, and auto-fill lets the shown page cover whatever lies beneath it.
    auto page = [this](const char* name) {
        auto* fr = new QFrame(this);
        fr->setObjectName(QString::fromLatin1(name));
        fr->setFrameShape(QFrame::NoFrame);
        fr->setAutoFillBackground(true);
        // Form_Load later moves the pages just right of the tree and sizes them to its height.
        place(fr, 2495, 600, 5895, 4455);
        fr->hide();
        return fr;
    };
    froGeneral = page("froGeneral");
    froEvents = page("froEvents");
    froView = page("froView");
    froTags = page("froTags");
    froAdvanced = page("froAdvanced");
}

void frmOptions::BuildGeneralPage()
{
    heading(froGeneral, QStringLiteral("General Properties:"));
    QLabel* fileNameCaption =
        label(froGeneral, QStringLiteral("Default File Name Format:"), 240, 600);
    // The link sits on the caption row at the right, above the end of cboFileName.
    lblParameters = link(froGeneral, "lblParameters", QStringLiteral("Parameters"),
                         QStringLiteral("Parameters"), QStyle::SP_FileDialogDetailedView, 4680, 600,
                         [this] { lblParameters_Click(); });
    cboFileName = makeCombo(froGeneral, "cboFileName", 240, 840, 5295);
    captionFor(fileNameCaption, cboFileName);
    QLabel* formatCaption = label(froGeneral, QStringLiteral("Default Audio Format:"), 240, 1440);
    cboTargetFormat = makeCombo(froGeneral, "cboTargetFormat", 240, 1680, 4305);
    captionFor(formatCaption, cboTargetFormat);
    cmdEditTargetFormat =
        button(froGeneral, "cmdEditTargetFormat", QStringLiteral("Edit"), 4560, 1680, 975, 320);
    QFont bold = cmdEditTargetFormat->font();
    bold.setBold(true);
    cmdEditTargetFormat->setFont(bold);
    cmdEditTargetFormat->setToolTip(QStringLiteral("Edit Target Audio Formats"));
    // Opens the audio format dialog from the General page.
    connect(cmdEditTargetFormat, &QPushButton::clicked, this,
            &frmOptions::cmdEditTargetFormat_Click);
    chkGoToNextItem =
        makeCheck(froGeneral, "chkGoToNextItem",
                  QStringLiteral("Go to next item when done playing an item"), 240, 2400, 3615);
    chkClearOnExit = makeCheck(froGeneral, "chkClearOnExit",
                               QStringLiteral("Clear the 'Items List' on exit"), 240, 2760, 3615);
    chkSelectTheLastItem = makeCheck(froGeneral, "chkSelectTheLastItem",
                                     QStringLiteral("Auto select the last Item"), 240, 3120, 3615);
    chkAutoFreeDB =
        makeCheck(froGeneral, "chkAutoFreeDB",
                  QStringLiteral("Open the FreeDB service automatically"), 240, 3480, 3615);
    // Hidden from the start. Form_Load shows it only in the CD-ripper mode, but EditedValues and
    // ShowValues use its state either way.
    chkAutoFreeDB->hide();
    lblMoreAdvancedOptions =
        link(froGeneral, "lblMoreAdvancedOptions", QStringLiteral("More advanced options..."),
             QStringLiteral("More advanced options"), QStyle::SP_FileDialogDetailedView, 240, 3960,
             [this] { lblMoreAdvancedOptions_Click(); });
}

void frmOptions::BuildEventsPage()
{
    heading(froEvents, QStringLiteral("Default Events When Done:"));
    chkPlaySound =
        makeCheck(froEvents, "chkPlaySound", QStringLiteral("Play sound"), 240, 600, 5295);
    txtPlayAtEnd = multiLineBox(froEvents, "txtPlayAtEnd", 240, 840, 5295, 375);
    // Read-only because the box shows only a file name. The full path lives in its "Tag" property,
    // which only SetPlayAtEnd sets.
    txtPlayAtEnd->setReadOnly(true);
    // No label of its own: the box beneath "Play sound" holds the sound played.
    txtPlayAtEnd->setAccessibleName(chkPlaySound->text());
    // These two buttons and the box above are enabled only while chkPlaySound is checked
    // (UpdatePlaySoundEnabled).
    cmdAddSound = button(froEvents, "cmdAddSound", QStringLiteral("Add"), 3720, 1320, 855, 255);
    cmdTestSound = button(froEvents, "cmdTestSound", QStringLiteral("Test"), 4680, 1320, 855, 255);
    connect(cmdAddSound, &QPushButton::clicked, this, &frmOptions::cmdAddSound_Click);
    connect(cmdTestSound, &QPushButton::clicked, this, &frmOptions::cmdTestSound_Click);
    separator(froEvents, 1680);
    chkNoticeApp = makeCheck(froEvents, "chkNoticeApp",
                             QStringLiteral("Execute external application"), 240, 1920, 5295);
    txtAppNotice = multiLineBox(froEvents, "txtAppNotice", 240, 2160, 5295, 615);
    txtAppNotice->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Like txtPlayAtEnd, the box is named after the check box above it, since it has no caption of
    // its own.
    txtAppNotice->setAccessibleName(chkNoticeApp->text());
    // Unlike the other links, this one starts right of the page edge at 555, under the check box
    // text.
    lblNoticParameters = link(froEvents, "lblNoticParameters", QStringLiteral("Parameters"),
                              QStringLiteral("Parameters"), QStyle::SP_FileDialogDetailedView, 555,
                              2880, [this] { lblNoticParameters_Click(); });
    cmdTestApp = button(froEvents, "cmdTestApp", QStringLiteral("Test"), 4680, 2880, 855, 255);
    connect(cmdTestApp, &QPushButton::clicked, this, &frmOptions::cmdTestApp_Click);
    separator(froEvents, 3240);
    chkOpenDestFolder = makeCheck(froEvents, "chkOpenDestFolder",
                                  QStringLiteral("Open the destination folder"), 240, 3480, 3495);
    chkTurnOffComputer = makeCheck(froEvents, "chkTurnOffComputer",
                                   QStringLiteral("Turn off computer"), 240, 3840, 3495);
}

void frmOptions::BuildViewPage()
{
    heading(froView, QStringLiteral("Program View:"));
    chkDisplayTitle =
        makeCheck(froView, "chkDisplayTitle", QStringLiteral("Display Title"), 240, 600, 2415);
    chkDisplayGridHotTrack = makeCheck(froView, "chkDisplayGridHotTrack",
                                       QStringLiteral("Display grid hot track"), 3120, 600, 2415);
    chkDisplayPlayer =
        makeCheck(froView, "chkDisplayPlayer", QStringLiteral("Display player"), 240, 960, 2415);
    chkDisplayGridLine = makeCheck(froView, "chkDisplayGridLine",
                                   QStringLiteral("Display grid lines"), 3120, 960, 2415);
    chkDisplayAudioGraph = makeCheck(froView, "chkDisplayAudioGraph",
                                     QStringLiteral("Display the 'Audio Graph'"), 240, 1320, 2415);
    chkMenuXPStyle = makeCheck(froView, "chkMenuXPStyle", QStringLiteral("Advanced menus style"),
                               3120, 1320, 2415);
    separator(froView, 2520);
    // The caption label is not kept. The frame acts as a button: eventFilter turns a left-button
    // release on it into picColor_Click or picTextColor_Click.
    auto colorBox = [&](const char* name, const QString& caption, int top) {
        label(froView, caption, 240, top);
        auto* box = new QFrame(froView);
        box->setObjectName(QString::fromLatin1(name));
        box->setFrameShape(QFrame::Box);
        box->setAutoFillBackground(true);
        box->setCursor(Qt::PointingHandCursor);
        place(box, 240, top + 240, 5295, 255);
        box->installEventFilter(this);
        return box;
    };
    picColor = colorBox("picColor", QStringLiteral("Application Color"), 2760);
    picTextColor = colorBox("picTextColor", QStringLiteral("Text Color"), 3360);
    // Design state: the button-face colour.
    const int32_t face = QColorToVbColor(palette().color(QPalette::Button));
    // EditedValues reads the colours from these members, not from the frames' palettes, so members
    // and painted frames must agree from the start.
    m_lPicColor = face;
    m_lPicTextColor = face;
    paint(picColor, QPalette::Window, face);
    paint(picTextColor, QPalette::Window, face);
}

void frmOptions::BuildTagsPage()
{
    heading(froTags, QStringLiteral("Default ID3 Tags:"));
    chkCopyID3FromSource =
        makeCheck(froTags, "chkCopyID3FromSource",
                  QStringLiteral("Copy the ID3 tags from source file"), 240, 600, 5055);
    // lbl and box are references to the caller's members, so each call fills in the two pointers
    // it names.
    auto tagBox = [&](const char* labelName, const QString& caption, const char* boxName, int left,
                      int top, int width, QLabel*& lbl, QLineEdit*& box) {
        lbl = label(froTags, caption, left, top, labelName);
        box = new QLineEdit(froTags);
        box->setObjectName(QString::fromLatin1(boxName));
        paint(box, QPalette::Base, QColorToVbColor(Qt::white));
        place(box, left, top + 240, width, 285);
        captionFor(lbl, box);
    };
    // The link stands on the caption row of the artist box: it comes before that box.
    lblID3TagParameters = link(froTags, "lblID3TagParameters", QStringLiteral("Parameters"),
                               QStringLiteral("Parameters"), QStyle::SP_FileDialogDetailedView,
                               4680, 960, [this] { lblID3TagParameters_Click(); });
    // Made after lblID3TagParameters, so the link comes before the artist box in the Tab order.
    tagBox("lblTagArtist", QStringLiteral("Artist:"), "txtTagArtist", 240, 960, 5295, lblTagArtist,
           txtTagArtist);
    tagBox("lblTagSong", QStringLiteral("Song:"), "txtTagSong", 240, 1560, 2355, lblTagSong,
           txtTagSong);
    tagBox("lblTagAlbum", QStringLiteral("Album:"), "txtTagAlbum", 3000, 1560, 2535, lblTagAlbum,
           txtTagAlbum);
    tagBox("lblTagGenre", QStringLiteral("Genre:"), "txtTagGenre", 240, 2160, 2355, lblTagGenre,
           txtTagGenre);
    tagBox("lblTagTrack", QStringLiteral("Track:"), "txtTagTrack", 3000, 2160, 2535, lblTagTrack,
           txtTagTrack);
    tagBox("lblTagYear", QStringLiteral("Year:"), "txtTagYear", 240, 2760, 5295, lblTagYear,
           txtTagYear);
    separator(froTags, 3360);
    lblTagComment = label(froTags, QStringLiteral("Comment:"), 240, 3480, "lblTagComment");
    txtTagComment = multiLineBox(froTags, "txtTagComment", 240, 3720, 5295, 435);
    txtTagComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    paint(txtTagComment, QPalette::Base, QColorToVbColor(Qt::white));
    captionFor(lblTagComment, txtTagComment);
}

void frmOptions::BuildAdvancedPage()
{
    heading(froAdvanced, QStringLiteral("Advanced Properties:"));
    QLabel* folderCaption =
        label(froAdvanced, QStringLiteral("Items List Main Directory:"), 240, 600);
    lblOpenDestinationDestinationFolder = link(
        froAdvanced, "lblOpenDestinationDestinationFolder",
        QStringLiteral("Open destination folder"), QStringLiteral("Open destination folder"),
        QStyle::SP_DirIcon, 3000, 600, [this] { lblOpenDestinationDestinationFolder_Click(); });
    // txtToPath is read with currentText and set with setEditText, so it holds a typed folder
    // path, not just an item picked from the history.
    txtToPath = makeCombo(froAdvanced, "txtToPath", 240, 840, 4545, {}, true);
    captionFor(folderCaption, txtToPath);
    cmdSelectPath =
        button(froAdvanced, "cmdSelectPath", QStringLiteral("..."), 4800, 840, 735, 320);
    cmdSelectPath->setToolTip(QStringLiteral("Select a new directory"));
    // "..." says nothing when read aloud; its tooltip says what it does.
    cmdSelectPath->setAccessibleName(cmdSelectPath->toolTip());
    connect(cmdSelectPath, &QPushButton::clicked, this, &frmOptions::cmdSelectPath_Click);
    chkDisplayMSGWhenErase = makeCheck(
        froAdvanced, "chkDisplayMSGWhenErase",
        QStringLiteral("Display a confirmation message when erasing an item"), 240, 1680, 4545);
    chkDisplayMSGWhenExit = makeCheck(
        froAdvanced, "chkDisplayMSGWhenExit",
        QStringLiteral("Display a confirmation message when exiting the program"), 240, 2040, 4545);
    chkSaveLogWhenExit = makeCheck(
        froAdvanced, "chkSaveLogWhenExit",
        QStringLiteral("Save the 'Log' to a text file when exiting the program"), 240, 2400, 4545);
    chkRunWhenWinStarts =
        makeCheck(froAdvanced, "chkRunWhenWinStarts",
                  QStringLiteral("Run this program when windows is started"), 240, 2760, 4545);
    chkAutoUpdate = makeCheck(froAdvanced, "chkAutoUpdate",
                              QStringLiteral("Auto check for new updates"), 240, 3120, 4545);
    // Hidden, but its state still goes through EditedValues and ShowValues like the visible boxes.
    chkAutoUpdate->hide();
    chkDisplayLiveUpdateWindow =
        makeCheck(froAdvanced, "chkDisplayLiveUpdateWindow",
                  QStringLiteral("Display the Live Update window"), 240, 3480, 4545);
    // Hidden as well, yet it is still loaded and stored through the box tables.
    chkDisplayLiveUpdateWindow->hide();
}

void frmOptions::BuildButtons()
{
    // Cancel is made before OK, so Tab reaches Cancel first and then OK.
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Cancel"), 5400, 5280, 1455, 375);
    cmdOK = button(this, "cmdOK", QStringLiteral("OK"), 7080, 5280, 1455, 375);
    QFont bold = cmdOK->font();
    bold.setBold(true);
    cmdOK->setFont(bold);
    // With every other button's auto-default off, Enter anywhere in the dialog activates OK.
    cmdOK->setDefault(true);
    auto* vline = new QFrame(this);
    vline->setFrameShape(QFrame::VLine);
    vline->setFrameShadow(QFrame::Sunken);
    // A thin divider in the gap between the Cancel and OK buttons.
    vline->setGeometry(tw(6960), tw(5280), 2, tw(360));
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
}

void frmOptions::BuildHiddenControls()
{
    // Never shown: they keep values that are loaded and stored.
    chkDontSaveSilenceFile = makeCheck(this, "chkDontSaveSilenceFile",
                                       QStringLiteral("Do not save a file that contains a silence "
                                                      "only ('empty file')"),
                                       120, 5280, 5000);
    // The hidden controls overlap on the button row, which does no harm because none is ever
    // shown.
    chkDontSaveSilenceFile->hide();
    lblAudioDevice = label(this, QStringLiteral("Record From:"), 120, 5280, "lblAudioDevice");
    lblAudioDevice->hide();
    cboDevices = makeCombo(this, "cboDevices", 1200, 5280, 2000);
    cboDevices->hide();
    // cboDevices' current index is the stored lAudioDevice. The caption link keeps the hidden pair
    // together.
    captionFor(lblAudioDevice, cboDevices);
}

// The order matters: m_keyRoot must be set before GetOptions reads the store, and both lists must
// be filled before any values are shown, because ShowValues picks list items by text.
void frmOptions::Form_Load()
{
    // The application back colour on the window, its pages and its check boxes.
    applyBackColor(this, {froGeneral, froEvents, froView, froTags, froAdvanced});
    // The CD-database switch is offered only with the CD ripper.
    if (g_lShowAudioCDRipper == 1)
        chkAutoFreeDB->show();
    // Skin pictures.
    applySkinPictures({froGeneral, froEvents, froView, froTags, froAdvanced}, picTitle);
    // Window icon.
    SetFormIcon(this, QStringLiteral("gears"), true);
    // The settings key.
    m_keyRoot = ProductKeyRoot();
    // The pages stand right of the tree, as high as the tree.
    const QRect tree = cTreeView1->geometry();
    // The General page moves to 200 units (through tw) right of the tree's right edge and keeps
    // its own top.
    froGeneral->move(tree.x() + tree.width() + tw(200), froGeneral->y());
    // The other pages copy General's position and width and take the tree's height.
    for (QFrame* fr : {froEvents, froView, froTags, froAdvanced})
        fr->setGeometry(froGeneral->x(), froGeneral->y(), froGeneral->width(), tree.height());
    // File-name patterns.
    LoadFileNameFormats();
    // The lists folder box: the destination history, or the default folder.
    LoadPathHistory(txtToPath);
    // With no history entry, the default folder is shown without being created (create is false).
    if (txtToPath->currentText().isEmpty())
        txtToPath->setEditText(DefaultListsFolder(false));
    // The page tree.
    BuildOptionsTree();
    // Target formats, none chosen.
    FillTargetFormatCombo(cboTargetFormat);
    // The values in force: read at start-up (a target format chosen for this session stays), or
    // the stored ones when start-up did not read them.
    if (g_loadedAtStart) {
        // m_shown is set to what the controls now show, so FollowSettings can tell later changes
        // from this starting state.
        ShowValues(appSettings());
        m_shown = appSettings();
    } else {
        // GetOptions sets m_shown itself.
        GetOptions();
    }
    // The first page.
    if (cTreeView1->topLevelItemCount() > 0)
        cTreeView1_NodeClick(cTreeView1->topLevelItem(0));
    // Controls that depend on others follow their state.
    UpdatePlaySoundEnabled();
    UpdateNoticeAppEnabled();
    UpdateTagFieldsEnabled();
}

// Reads the store into Settings, shows the result in the controls, then makes Settings hold what
// the controls read back.
void frmOptions::GetOptions()
{
    Settings& settings = Settings::instance();
    // The controls are the base: a stored text a control cannot take leaves it as it is.
    settings.loadOptions(m_keyRoot, EditedValues());
    ShowValues(settings.values());
    // The default lists folder, used for want of a stored one, goes to the top of the history.
    if (settings.listsFolderWasDefaulted()) {
        // Saving and then reloading the history puts the default folder into the txtToPath list.
        SavePathHistory(txtToPath);
        LoadPathHistory(txtToPath);
    }
    // The settings hold what the controls show.
    settings.apply(EditedValues());
    // The baseline FollowSettings compares against.
    m_shown = settings.values();
}

// Starts from appSettings(), so fields that no control holds keep their current values. The box
// table must match the one in ShowValues: a new check box needs a row in both. chkRunWhenWinStarts
// is in neither; ShowValues reads its state from IsRunOnStartup.
SettingsValues frmOptions::EditedValues() const
{
    using namespace settingtext;
    SettingsValues v = appSettings();
    GeneralSettings& g = v.general;
    // -1 when no device is chosen.
    g.lAudioDevice = cboDevices->currentIndex();
    g.sTargetFormatChoice = captionText(cboTargetFormat);
    g.sListsFolder = txtToPath->currentText();
    g.sFileNameFormat = captionText(cboFileName);
    const struct {
        QCheckBox* box;
        bool* value;
    } boxes[] = {
        {chkSelectTheLastItem, &g.bSelectTheLastItem},
        {chkAutoFreeDB, &g.bAutoFreeDB},
        {chkSaveLogWhenExit, &g.bSaveLogWhenExit},
        {chkDisplayMSGWhenExit, &g.bDisplayMSGWhenExit},
        {chkDisplayMSGWhenErase, &g.bDisplayMSGWhenErase},
        {chkGoToNextItem, &g.bGoToNextItem},
        {chkDisplayPlayer, &g.bDisplayPlayer},
        {chkClearOnExit, &g.bClearOnExit},
        {chkDisplayAudioGraph, &g.bDisplayAudioGraph},
        {chkMenuXPStyle, &g.bMenuXPStyle},
        {chkDisplayGridHotTrack, &g.bDisplayGridHotTrack},
        {chkDisplayTitle, &g.bDisplayTitle},
        {chkDisplayGridLine, &g.bDisplayGridLine},
        {chkDisplayLiveUpdateWindow, &g.bDisplayLiveUpdateWindow},
        {chkAutoUpdate, &g.bAutoUpdate},
        {chkOpenDestFolder, &v.events.bOpenDestFolder},
        {chkTurnOffComputer, &v.events.bTurnOffComputer},
        {chkPlaySound, &v.events.bPlaySound},
        {chkNoticeApp, &v.events.bNoticeApp},
        {chkCopyID3FromSource, &v.tags.bCopyID3FromSource},
    };
    for (const auto& b : boxes)
        *b.value = b.box->isChecked();
    // Taken from the members kept by SetPicColor and SetPicTextColor, not from the frames.
    g.lAppColor = m_lPicColor;
    g.lTextColor = m_lPicTextColor;
    // The full path from the "Tag" property, not the file name the box displays.
    v.events.sPlayAtEnd = PlayAtEndTag();
    v.events.sAppNotice = boxText(txtAppNotice);
    TagSettings& t = v.tags;
    t.sTagArtist = txtTagArtist->text();
    t.sTagSong = txtTagSong->text();
    t.sTagAlbum = txtTagAlbum->text();
    t.sTagTrack = txtTagTrack->text();
    t.sTagGenre = txtTagGenre->text();
    t.sTagYear = txtTagYear->text();
    t.sTagComment = boxText(txtTagComment);
    return v;
}

void frmOptions::ShowValues(const SettingsValues& v)
{
    const GeneralSettings& g = v.general;
    // An index at or past the list's end becomes -1: a stored 3 with two devices listed chooses
    // nothing.
    cboDevices->setCurrentIndex(g.lAudioDevice < cboDevices->count() ? g.lAudioDevice : -1);
    // Exact, case-sensitive match. Text not in the list leaves no item chosen.
    cboTargetFormat->setCurrentIndex(cboTargetFormat->findText(
        g.sTargetFormatChoice, Qt::MatchExactly | Qt::MatchCaseSensitive));
    txtToPath->setEditText(g.sListsFolder);
    cboFileName->setCurrentIndex(
        cboFileName->findText(g.sFileNameFormat, Qt::MatchExactly | Qt::MatchCaseSensitive));
    const struct {
        QCheckBox* box;
        bool value;
    } boxes[] = {
        {chkSelectTheLastItem, g.bSelectTheLastItem},
        {chkAutoFreeDB, g.bAutoFreeDB},
        {chkSaveLogWhenExit, g.bSaveLogWhenExit},
        {chkDisplayMSGWhenExit, g.bDisplayMSGWhenExit},
        {chkDisplayMSGWhenErase, g.bDisplayMSGWhenErase},
        {chkGoToNextItem, g.bGoToNextItem},
        {chkDisplayPlayer, g.bDisplayPlayer},
        {chkClearOnExit, g.bClearOnExit},
        {chkDisplayAudioGraph, g.bDisplayAudioGraph},
        {chkMenuXPStyle, g.bMenuXPStyle},
        {chkDisplayGridHotTrack, g.bDisplayGridHotTrack},
        {chkDisplayTitle, g.bDisplayTitle},
        {chkDisplayGridLine, g.bDisplayGridLine},
        {chkDisplayLiveUpdateWindow, g.bDisplayLiveUpdateWindow},
        {chkAutoUpdate, g.bAutoUpdate},
        {chkOpenDestFolder, v.events.bOpenDestFolder},
        {chkTurnOffComputer, v.events.bTurnOffComputer},
        {chkPlaySound, v.events.bPlaySound},
        {chkNoticeApp, v.events.bNoticeApp},
        {chkCopyID3FromSource, v.tags.bCopyID3FromSource},
    };
    for (const auto& b : boxes)
        b.box->setChecked(b.value);
    // The colours go both to the View page boxes (and their members) and to the title strip's back
    // and text colours.
    SetPicColor(g.lAppColor);
    SetPicTextColor(g.lTextColor);
    paint(picTitle, QPalette::Window, g.lAppColor);
    paint(lblTitle, QPalette::WindowText, g.lTextColor);
    // The box reflects the system's run-on-start-up state, not any field of v.
    chkRunWhenWinStarts->setChecked(IsRunOnStartup());
    // Keeps the full path in "Tag", shows only its file name, and puts the path in the tooltip.
    SetPlayAtEnd(v.events.sPlayAtEnd);
    setBoxText(txtAppNotice, v.events.sAppNotice);
    const TagSettings& t = v.tags;
    txtTagArtist->setText(t.sTagArtist);
    txtTagSong->setText(t.sTagSong);
    txtTagAlbum->setText(t.sTagAlbum);
    txtTagTrack->setText(t.sTagTrack);
    txtTagGenre->setText(t.sTagGenre);
    txtTagYear->setText(t.sTagYear);
    setBoxText(txtTagComment, t.sTagComment);
}

// Only the two lists follow outside changes. Comparing with m_shown picks out just the fields that
// changed since the dialog last looked, so an unsaved edit on any other control is not
// overwritten.
void frmOptions::FollowSettings()
{
    // Other windows set the default file-name pattern and the target format choice; the lists
    // show them, and any other edit waiting for OK stays.
    const GeneralSettings& now = appSettings().general;
    if (now.sFileNameFormat != m_shown.general.sFileNameFormat)
        cboFileName->setCurrentIndex(cboFileName->findText(now.sFileNameFormat, Qt::MatchExactly));
    if (now.sTargetFormatChoice != m_shown.general.sTargetFormatChoice)
        cboTargetFormat->setCurrentIndex(
            cboTargetFormat->findText(now.sTargetFormatChoice, Qt::MatchExactly));
    // Refreshed whatever changed, so the next signal is compared with the latest values.
    m_shown = appSettings();
}

// Each choice made in the list is written to the settings at once, ahead of OK.
void frmOptions::cboTargetFormat_Click()
{
    // The list's choice is the one the tools start from, stored or not.
    const QString choice = settingtext::captionText(cboTargetFormat);
    // Skipping an unchanged choice stops the edit from sending Settings::changed again through
    // FollowSettings.
    if (choice != appSettings().general.sTargetFormatChoice)
        Settings::instance().edit(
            [&](SettingsValues& v) { v.general.sTargetFormatChoice = choice; });
}

// The folder is created only when create is true and it is not already a folder. The path is
// returned either way.
QString frmOptions::DefaultListsFolder(bool create)
{
    const QString folder = settingchoices::defaultListsFolder();
    if (create && !IsFolder(folder))
        CreateFolderPath(folder);
    return folder;
}

// The full sound path. The visible text holds only its file name.
QString frmOptions::PlayAtEndTag() const
{
    return txtPlayAtEnd->property("Tag").toString();
}

void frmOptions::SetPlayAtEnd(const QString& path)
{
    txtPlayAtEnd->setProperty("Tag", path);
    txtPlayAtEnd->setPlainText(GetFileName(path));
    txtPlayAtEnd->setToolTip(path);
}

// The member and the painted frame are set together, so EditedValues reads what the user sees.
void frmOptions::SetPicColor(int32_t vbColor)
{
    m_lPicColor = vbColor;
    paint(picColor, QPalette::Window, vbColor);
}

void frmOptions::SetPicTextColor(int32_t vbColor)
{
    m_lPicTextColor = vbColor;
    paint(picTextColor, QPalette::Window, vbColor);
}

// The table gives each page's key, node text and icon. The tree is cleared first, so a rebuild
// never doubles the nodes.
void frmOptions::BuildOptionsTree()
{
    const struct {
        const char* key;
        const char* text;
        QStyle::StandardPixmap icon;
    } nodes[] = {
        {"General", "General", QStyle::SP_ComputerIcon},
        {"Events", "Events", QStyle::SP_MessageBoxInformation},
        {"View", "View", QStyle::SP_DesktopIcon},
        {"ID3 Tags", "Default ID3 Tags", QStyle::SP_FileDialogContentsView},
        {"Advanced", "Advanced", QStyle::SP_FileDialogDetailedView},
    };
    cTreeView1->clear();
    for (const auto& n : nodes) {
        auto* item = new QTreeWidgetItem(cTreeView1, QStringList(QString::fromLatin1(n.text)));
        item->setData(0, kKeyRole, QString::fromLatin1(n.key));
        item->setIcon(0, style()->standardIcon(n.icon));
        // A width of 0 leaves the width to the view. Only the row height of 24 is fixed.
        item->setSizeHint(0, QSize(0, 24));
    }
}

// A linear search over top-level nodes only. It returns nullptr for an unknown key, which
// cTreeView1_NodeClick ignores.
QTreeWidgetItem* frmOptions::NodeByKey(const QString& key) const
{
    for (int i = 0; i < cTreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = cTreeView1->topLevelItem(i);
        if (item->data(0, kKeyRole).toString() == key)
            return item;
    }
    return nullptr;
}

// An unknown key leaves the current page in place. The dialog is then run modally either way.
void frmOptions::ShowPage(const QString& key)
{
    if (QTreeWidgetItem* node = NodeByKey(key))
        cTreeView1_NodeClick(node);
    platform::presenter().execModal(this);
}

void frmOptions::HideOptionPages()
{
    for (QFrame* fr : {froGeneral, froEvents, froView, froTags, froAdvanced})
        fr->hide();
}

// Hides every page, then shows the one whose key matches. A node with an unknown key leaves all
// pages hidden but still sets the title.
void frmOptions::cTreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    HideOptionPages();
    const QString key = node->data(0, kKeyRole).toString();
    const struct {
        const char* key;
        QFrame* page;
    } pages[] = {{"General", froGeneral},
                 {"Events", froEvents},
                 {"View", froView},
                 {"ID3 Tags", froTags},
                 {"Advanced", froAdvanced}};
    for (const auto& p : pages) {
        if (key == QLatin1String(p.key)) {
            p.page->show();
            break;
        }
    }
    cTreeView1->setCurrentItem(node);
    node->setSelected(true);
    lblTitle->setText(node->text(0));
    // The title is resized to fit the new node text.
    lblTitle->adjustSize();
}

// currentItem can be null, which cTreeView1_NodeClick ignores.
void frmOptions::cTreeView1_KeyUp()
{
    cTreeView1_NodeClick(cTreeView1->currentItem());
}

void frmOptions::LoadFileNameFormats()
{
    cboFileName->clear();
    cboFileName->addItems(settingchoices::fileNamePatterns());
    // Nothing is chosen until ShowValues picks the stored pattern.
    cboFileName->setCurrentIndex(-1);
}

void frmOptions::UpdatePlaySoundEnabled()
{
    const bool on = chkPlaySound->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(txtPlayAtEnd), static_cast<QWidget*>(cmdAddSound),
                       static_cast<QWidget*>(cmdTestSound)})
        w->setEnabled(on);
}

void frmOptions::UpdateNoticeAppEnabled()
{
    const bool on = chkNoticeApp->isChecked();
    txtAppNotice->setEnabled(on);
    cmdTestApp->setEnabled(on);
}

void frmOptions::UpdateTagFieldsEnabled()
{
    // The tag fields are usable only while copying from the source is off. lblID3TagParameters is
    // not in the list, so it stays enabled.
    const bool on = !chkCopyID3FromSource->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblTagArtist, txtTagArtist, lblTagSong, txtTagSong, lblTagAlbum, txtTagAlbum,
             lblTagGenre, lblTagTrack, txtTagGenre, txtTagTrack, lblTagYear, txtTagYear,
             lblTagComment, txtTagComment})
        w->setEnabled(on);
}

void frmOptions::chkCopyID3FromSource_Click()
{
    UpdateTagFieldsEnabled();
}

void frmOptions::chkNoticeApp_Click()
{
    UpdateNoticeAppEnabled();
}

void frmOptions::chkPlaySound_Click()
{
    UpdatePlaySoundEnabled();
}

void frmOptions::lblParameters_Click()
{
    ShowProgParameters(2);
}

void frmOptions::lblNoticParameters_Click()
{
    ShowProgParameters(0);
}

void frmOptions::lblID3TagParameters_Click()
{
    ShowProgParameters(1);
}

void frmOptions::lblMoreAdvancedOptions_Click()
{
    // Switches the tree to the Advanced page inside the dialog.
    cTreeView1_NodeClick(NodeByKey(QStringLiteral("Advanced")));
}

// Runs after every resize and every show, so OK takes the focus each time the dialog appears.
void frmOptions::Form_Resize()
{
    // Fails without effect while the dialog is hidden.
    if (isVisible())
        cmdOK->setFocus();
}

void frmOptions::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Resize();
}

// Watches the page tree and the two colour frames.
bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cTreeView1 && event->type() == QEvent::KeyRelease) {
        cTreeView1_KeyUp();
        // Returns false so the tree still handles the key itself. The page follows whichever node
        // is current once the key is released.
        return false;
    }
    // Only a left-button release counts as a click on a colour frame, and it is consumed.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == picColor) {
            picColor_Click();
            return true;
        }
        if (watched == picTextColor) {
            picTextColor_Click();
            return true;
        }
    }
    // All other events go to QDialog's filter.
    return QDialog::eventFilter(watched, event);
}

// Escape routes through close(), so it goes through closeEvent and only hides the dialog, like the
// close box.
void frmOptions::reject()
{
    close();
}

void frmOptions::closeEvent(QCloseEvent* event)
{
    // A sound started by "Test" ends with the dialog.
    sndPlaySound(QString(), SND_ASYNC);
    // Except during program exit, the close is refused and the window only hidden, so g_frmOptions
    // and its controls stay for the next ShowPage.
    if (!g_bExiting) {
        event->ignore();
        hide();
        return;
    }
    // Closed for real (QDialog would route the close through reject(), which closes again).
    event->accept();
}
