/*
 * Runs the modal item properties dialog over one row of an ItemsListModel and writes edits
 * straight into the list file. ShowFor checks the row, builds the dialog under a wait cursor, runs
 * it, and reports the row it ended on and whether a save succeeded. The three pages sit in one
 * grid cell and are switched by the tab bar; they are filled from the model row, and Back/Next
 * move to neighbouring rows while emitting rowShown. OK and Apply gather the boxes into an
 * ItemEdit, check it, apply it to a copy of the row, store it and save the whole list, putting the
 * row back when the save fails.
 */
#include "itemlists/frmItem.h"

#include "core/DialogLook.h"
#include "core/FileFunctions.h"
#include "core/FileFunctionsWidgets.h"
#include "core/ImageLists.h"
#include "core/WindowModes.h"
#include "itemlists/ItemEdit.h"
#include "itemlists/ItemsListFile.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/frmDialogLook.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"
#include "settings/frmOptions.h"
#include "tooldialogs/ProgParametersServices.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using listsui::named;

// Tab keys stored as tab data; cTabControl1_TabClick compares the current tab's data against them
// to pick the page, so the captions shown can differ from these keys.
const QString kInfoKey = QStringLiteral("Item Information");
const QString kRangeKey = QStringLiteral("Range");
const QString kTagsKey = QStringLiteral("ID3 Tags");
constexpr int64_t kSecondsPerDay = 24 * 3600;

// Whole seconds since midnight; milliseconds are dropped by the integer division, e.g.
// 00:01:30.999 gives 90.
int64_t pickerSeconds(const QTimeEdit* picker)
{
    return picker->time().msecsSinceStartOfDay() / 1000;
}

// The pickers hold a time of day: a time of 24 hours or more leaves the picker as it was.
void setPickerSeconds(QTimeEdit* picker, int64_t seconds)
{
    // Negative seconds are ignored as well; 86399 (23:59:59) is the largest value accepted.
    if (seconds < 0 || seconds >= kSecondsPerDay)
        return;
    const QSignalBlocker quiet(picker); // a value set by the dialog is no user change
    picker->setTime(QTime(0, 0).addSecs(int(seconds)));
}

// A time picker that Tab leaves at once, as every other input: its sections are reached with
// the arrow keys and by typing.
class TimePicker : public QTimeEdit {
public:
    using QTimeEdit::QTimeEdit;

protected:
    // Skips QTimeEdit's own section-by-section handling and goes straight to QWidget's focus
    // chain.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

QFrame* makePage(QWidget* parent, const char* name)
{
    auto* page = named(new QFrame(parent), name);
    page->setAutoFillBackground(true);
    return page;
}

// A caption and its input on one row of a page's grid; the caption names the input.
void addRow(QGridLayout* grid, int row, const QString& caption, QWidget* input)
{
    // The label is parented to the input's page, so it is shown and hidden with that page.
    auto* label = new QLabel(caption, input->parentWidget());
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(input);
    grid->addWidget(label, row, 0);
    grid->addWidget(input, row, 1);
}

// The first row whose name matches; an empty string when none does, which leaves the label blank.
QString infoValue(const QVector<ItemInfoRow>& rows, const QString& name)
{
    for (const ItemInfoRow& r : rows)
        if (r.name == name)
            return r.value;
    return QString();
}

} // namespace

// A default Result comes back and no dialog is made when the row does not exist or is a data
// track.
frmItem::Result frmItem::ShowFor(QWidget* owner, ItemsListModel& model, int row,
                                 const QString& listFile, std::function<void(int)> rowShown)
{
    Result result;
    if (!model.isRow(row))
        return result;
    if (model.item(row).isDataTrack()) {
        platform::MsgBox(QStringLiteral("Cannot edit a data track.") +
                             QString(36, QLatin1Char(' ')),
                         platform::vbInformation, QString(), owner);
        return result;
    }
    // Reading the file's format may take a moment on a slow disk.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The constructor already probes the file (Form_Load calls GetFileInfo, which calls
    // probeAudioFile), which is why the wait cursor brackets the construction.
    frmItem dialog(owner, model, listFile, row);
    QApplication::restoreOverrideCursor();
    // Called with each row Back and Next move to, not with the starting row; the connection ends
    // with the dialog.
    if (rowShown)
        connect(&dialog, &frmItem::rowShown, &dialog, rowShown);
    platform::presenter().execModal(&dialog);
    // The row the dialog ended on, which differs from the row passed in after Back/Next.
    result.row = dialog.lItem;
    result.saved = dialog.anySaved();
    return result;
}

frmItem::frmItem(QWidget* owner, ItemsListModel& model, const QString& listFile, int row)
    : QDialog(owner), m_model(model), m_listFile(listFile)
{
    setObjectName(QStringLiteral("frmItem"));
    setWindowTitle(QStringLiteral("Item Properties"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    buildControls();
    // lItem and l_lGridRowNum are set together, here and in ShowItemAtRow. Both must hold the row
    // before Form_Load, which reads the model through them.
    lItem = row;
    l_lGridRowNum = row;
    Form_Load();
}

void frmItem::buildControls()
{
    auto* outer = new QVBoxLayout(this);

    const listsui::DialogTop top = listsui::addDialogTop(this, outer, QString());
    picTitle = top.strip;
    lblTitle = top.title;
    cTabControl1 = top.tabs;

    // All three pages go into the same cell (0,0) of this grid; which one is seen depends only on
    // which is not hidden.
    auto* pages = new QWidget(this);
    auto* stack = new QGridLayout(pages);
    stack->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pages, 1);

    // Controls are made in reading order, page by page, so that Tab follows the layout.
    buildInfoPage(pages);
    buildRangePage(pages);
    buildTagsPage(pages);
    for (QFrame* page : {TabInfo, TabRange, TabTags})
        stack->addWidget(page, 0, 0);
    outer->addLayout(buildButtons());
    connectControls();
}

void frmItem::buildInfoPage(QWidget* pages)
{
    using settingsui::makeLink;
    TabInfo = makePage(pages, "TabInfo");
    auto* info = new QGridLayout(TabInfo);
    txtItemName = named(new QLineEdit(TabInfo), "txtItemName");
    InstallIllegalNameKeyFilter(txtItemName);
    // The path is read at click time through lItem, so the link follows Back/Next.
    lblFileName = makeLink(TabInfo, "lblFileName", QString(),
                           QStringLiteral("Open file with external player"),
                           [this] { ShellOpen(this, m_model.item(lItem).path); });
    // Opens the text the label shows, which GetFileInfo sets to the file's parent path.
    lblPath = makeLink(TabInfo, "lblPath", QString(), QStringLiteral("Open directory"),
                       [this] { ShellOpen(this, lblPath->text()); });
    lblFormat = named(new QLabel(TabInfo), "lblFormat");
    lblSamples = named(new QLabel(TabInfo), "lblSamples");
    lblBitrate = named(new QLabel(TabInfo), "lblBitrate");
    lblChannels = named(new QLabel(TabInfo), "lblChannels");
    lblTotalSize = named(new QLabel(TabInfo), "lblTotalSize");
    lblTotalTime = named(new QLabel(TabInfo), "lblTotalTime");
    lblCreated = named(new QLabel(TabInfo), "lblCreated");
    // Caption and input pairs in page order; the grid rows, and so the Tab order, follow this
    // array.
    const std::pair<const char*, QWidget*> infoRows[] = {
        {"Item Name", txtItemName}, {"File Name", lblFileName},   {"Location", lblPath},
        {"Format", lblFormat},      {"Samples", lblSamples},      {"Bitrate", lblBitrate},
        {"Channels", lblChannels},  {"Total Size", lblTotalSize}, {"Total Time", lblTotalTime},
        {"Created", lblCreated},
    };
    int r = 0;
    for (const auto& [caption, input] : infoRows) {
        if (auto* label = qobject_cast<QLabel*>(input))
            label->setTextFormat(Qt::PlainText); // names and paths are shown as they are
        addRow(info, r++, QString::fromLatin1(caption), input);
    }
    info->setColumnStretch(1, 1);
    // An empty stretching row under the last one keeps the rows at the top of the page.
    info->setRowStretch(r, 1);
}

void frmItem::buildRangePage(QWidget* pages)
{
    TabRange = makePage(pages, "TabRange");
    auto* range = new QGridLayout(TabRange);
    ptnAllFile = named(new QRadioButton(QStringLiteral("Process all the file range"), TabRange),
                       "ptnAllFile");
    ptnConvertByTime = named(new QRadioButton(QStringLiteral("Process range by time"), TabRange),
                             "ptnConvertByTime");
    // All-file is the starting choice until GetRangeOptions applies the row's stored range.
    ptnAllFile->setChecked(true);
    ptnAllFile->setAutoFillBackground(true);
    ptnConvertByTime->setAutoFillBackground(true);
    // Pickers run from 00:00:00 to 23:59:59, the same span setPickerSeconds accepts (0 to 86399
    // seconds).
    auto makePicker = [this](const char* name) {
        auto* picker = named<QTimeEdit>(new TimePicker(TabRange), name);
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        picker->setTimeRange(QTime(0, 0), QTime(23, 59, 59));
        return picker;
    };
    Label20 = named(new QLabel(QStringLiteral("Start after:"), TabRange), "Label20");
    dtStartAfter = makePicker("dtStartAfter");
    cmdGoTSoStart = named(new QPushButton(QStringLiteral("<<"), TabRange), "cmdGoTSoStart");
    cmdGoTSoStart->setToolTip(QStringLiteral("Go to start"));
    cmdGoTSoStart->setAccessibleName(QStringLiteral("Go to start"));
    Label21 = named(new QLabel(QStringLiteral("Until:"), TabRange), "Label21");
    dtUntil = makePicker("dtUntil");
    cmdGoToEnd = named(new QPushButton(QStringLiteral(">>"), TabRange), "cmdGoToEnd");
    cmdGoToEnd->setToolTip(QStringLiteral("Go to end"));
    cmdGoToEnd->setAccessibleName(QStringLiteral("Go to end"));
    Label20->setBuddy(dtStartAfter);
    Label21->setBuddy(dtUntil);
    range->addWidget(ptnAllFile, 0, 0, 1, 3);
    range->addWidget(ptnConvertByTime, 1, 0, 1, 3);
    range->addWidget(Label20, 2, 0);
    range->addWidget(dtStartAfter, 2, 1);
    range->addWidget(cmdGoTSoStart, 2, 2);
    range->addWidget(Label21, 3, 0);
    range->addWidget(dtUntil, 3, 1);
    range->addWidget(cmdGoToEnd, 3, 2);
    range->setColumnStretch(1, 1);
    range->setRowStretch(4, 1);
}

void frmItem::buildTagsPage(QWidget* pages)
{
    using settingsui::makeLink;
    TabTags = makePage(pages, "TabTags");
    auto* tags = new QGridLayout(TabTags);
    // Each row writes the new box through a pointer to its member, so the seven tag boxes are made
    // in one loop.
    const std::pair<const char*, QLineEdit**> tagRows[] = {
        {"Artist:", &txtTagArtist},   {"Song:", &txtTagSong},   {"Album:", &txtTagAlbum},
        {"Genre:", &txtTagGenre},     {"Track:", &txtTagTrack}, {"Year:", &txtTagYear},
        {"Comment:", &txtTagComment},
    };
    // Must stay in the same order as tagRows: index r names the box made for row r.
    static const char* const tagNames[] = {"txtTagArtist", "txtTagSong",  "txtTagAlbum",
                                           "txtTagGenre",  "txtTagTrack", "txtTagYear",
                                           "txtTagComment"};
    int r = 0;
    for (const auto& [caption, box] : tagRows) {
        *box = named(new QLineEdit(TabTags), tagNames[r]);
        addRow(tags, r++, QString::fromLatin1(caption), *box);
    }
    auto* links = new QHBoxLayout();
    lblDefaultID3Tags =
        makeLink(TabTags, "lblDefaultID3Tags", QStringLiteral("Default ID3 Tags Options..."),
                 QStringLiteral("Default ID3 Tags Options..."),
                 [] { LoadOptionsDialog()->ShowPage(kTagsKey); });
    lblID3TagParameters = makeLink(TabTags, "lblID3TagParameters", QStringLiteral("Parameters"),
                                   QStringLiteral("Parameters"), [] { ShowProgParameters(1); });
    links->addWidget(lblDefaultID3Tags);
    links->addStretch(1);
    links->addWidget(lblID3TagParameters);
    // After the loop r is 7, so the links take row 7 and the stretch row 8.
    tags->addLayout(links, r, 0, 1, 2);
    tags->setColumnStretch(1, 1);
    tags->setRowStretch(r + 1, 1);
}

QLayout* frmItem::buildButtons()
{
    auto* buttons = new QHBoxLayout();
    cmdBack = named(new QPushButton(QStringLiteral("<<"), this), "cmdBack");
    cmdBack->setToolTip(QStringLiteral("Previous item"));
    cmdBack->setAccessibleName(QStringLiteral("Previous item"));
    cmdNext = named(new QPushButton(QStringLiteral(">>"), this), "cmdNext");
    cmdNext->setToolTip(QStringLiteral("Next item"));
    cmdNext->setAccessibleName(QStringLiteral("Next item"));
    cmdOk = named(new QPushButton(QStringLiteral("OK"), this), "cmdOk");
    // Enter is OK; otherwise the first button made (a range button) would take it.
    cmdOk->setDefault(true);
    cmdApply = named(new QPushButton(QStringLiteral("Apply"), this), "cmdApply");
    cmdExit = named(new QPushButton(QStringLiteral("Exit"), this), "cmdExit");
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdNext);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdExit);
    return buttons;
}

void frmItem::connectControls()
{
    // Changing tabs hides every page and shows the one whose key the new tab holds.
    connect(cTabControl1, &QTabBar::currentChanged, this, [this] { cTabControl1_TabClick(); });
    connect(ptnAllFile, &QRadioButton::toggled, this, [this] { UpdateRangeControls(); });
    // Every change to a picker, typed, by arrows or by a button, is clamped to the item's length.
    // E.g. for a 90-second item, 00:02:00 becomes 00:01:30. setPickerSeconds blocks signals, so
    // the clamp does not trigger itself again.
    connect(dtStartAfter, &QTimeEdit::timeChanged, this, [this] { limitToTotal(dtStartAfter); });
    connect(dtUntil, &QTimeEdit::timeChanged, this, [this] { limitToTotal(dtUntil); });
    // The value set here is not blocked, so limitToTotal still runs, but 0 never exceeds the
    // length.
    connect(cmdGoTSoStart, &QPushButton::clicked, this,
            [this] { dtStartAfter->setTime(QTime(0, 0)); });
    // An item of 24 hours or more leaves the Until picker unchanged, because setPickerSeconds
    // ignores such values.
    connect(cmdGoToEnd, &QPushButton::clicked, this,
            [this] { setPickerSeconds(dtUntil, totalSeconds()); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdBack, &QPushButton::clicked, this, [this] { cmdBack_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

void frmItem::Form_Load()
{
    // The icon on this window only: its owner keeps its own.
    SetFormIcon(this, QStringLiteral("document_music"), false);
    settingsui::paint(picTitle, QPalette::Window, appSettings().general.lAppColor);
    settingsui::paint(lblTitle, QPalette::WindowText, appSettings().general.lTextColor);
    settingsui::applyBackColor(this, {TabInfo, TabRange, TabTags, ptnAllFile, ptnConvertByTime});
    settingsui::applySkinPictures({TabInfo, TabRange, TabTags}, picTitle);

    {
        // Signals are held while the tabs are added, so no tab change reaches
        // cTabControl1_TabClick before the pages are set; the information page is shown directly
        // below.
        const QSignalBlocker quiet(cTabControl1);
        // Images from the main window's menu image list.
        const struct {
            QString key;
            QString caption;
            int image;
        } tabs[] = {
            {kInfoKey, QStringLiteral("Item Information"), 39},
            {kRangeKey, QStringLiteral("Range To Process"), 23},
            {kTagsKey, QStringLiteral("Destination ID3 Tags  "), 18},
        };
        for (const auto& t : tabs)
            cTabControl1->setTabData(cTabControl1->addTab(imgMenu(t.image), t.caption), t.key);
        cTabControl1->setCurrentIndex(0);
    }
    HideItemPages();
    TabInfo->show();

    // GetFileInfo first sets the pickers to 0 and to the item's length; GetRangeOptions then
    // overwrites them only when the row holds a start of its own.
    GetFileInfo();
    UpdateRangeControls();
    GetRangeOptions();
    SetIDvTags();
    updateNavigation();
}

void frmItem::GetFileInfo()
{
    const ListItem& row = m_model.item(l_lGridRowNum);
    const QString file = row.path;
    lblTitle->setText(m_model.item(lItem).name);
    AudioFileInfo format;
    // When the file cannot be opened, ItemInfoRows gets no format, and the three labels below show
    // whatever rows it returns, blank for any it leaves out.
    const bool opened = probeAudioFile(file, format);
    txtItemName->setText(row.name);
    lblFileName->setText(GetFileName(file));
    lblTotalSize->setText(row.text(ciSize));
    lblTotalTime->setText(row.text(ciTime));
    lblCreated->setText(row.text(ciCreated));
    // Taken from the file name's extension, not from the probe.
    lblFormat->setText(GetExtension(file).toUpper());
    const QVector<ItemInfoRow> values =
        ItemInfoRows(row, l_lGridRowNum, opened ? &format : nullptr);
    lblSamples->setText(infoValue(values, QStringLiteral("Samples")));
    lblBitrate->setText(infoValue(values, QStringLiteral("Bitrate")));
    lblChannels->setText(infoValue(values, QStringLiteral("Channels")));
    lblPath->setText(GetParentPath(file));
    setPickerSeconds(dtStartAfter, 0);
    // Until starts at the item's length, with a negative length counted as 0.
    setPickerSeconds(dtUntil, std::max<int64_t>(m_model.item(lItem).lengthSeconds(), 0));
}

void frmItem::SetIDvTags()
{
    const AudioTags& tags = m_model.item(l_lGridRowNum).tags;
    txtTagAlbum->setText(tags.sAlbum);
    txtTagArtist->setText(tags.sArtist);
    txtTagComment->setText(tags.sComment);
    txtTagGenre->setText(tags.sGenre);
    txtTagSong->setText(tags.sTitle);
    txtTagTrack->setText(tags.sTrack);
    txtTagYear->setText(tags.sYear);
}

void frmItem::GetRangeOptions()
{
    const ListItem& row = m_model.item(lItem);
    ItemRange shown;
    // RangeOfItem gets the row together with the radio choice as it stands, and its answer decides
    // which radio button ends up checked.
    shown.byTime = ptnConvertByTime->isChecked();
    const ItemRange range = RangeOfItem(row, shown);
    (range.byTime ? ptnConvertByTime : ptnAllFile)->setChecked(true);
    // Without a start in the row, the pickers keep the 0 and the length that GetFileInfo set.
    if (row.rangeStart) {
        setPickerSeconds(dtStartAfter, range.startSeconds);
        setPickerSeconds(dtUntil, range.endSeconds);
    }
    // Called directly because setChecked emits toggled only when the choice actually changes.
    UpdateRangeControls();
}

void frmItem::UpdateRangeControls()
{
    const bool byTime = ptnConvertByTime->isChecked();
    // Only these six controls follow the choice; both radio buttons stay enabled.
    for (QWidget* w : std::initializer_list<QWidget*>{dtStartAfter, dtUntil, cmdGoTSoStart,
                                                      cmdGoToEnd, Label20, Label21})
        w->setEnabled(byTime);
}

void frmItem::HideItemPages()
{
    TabInfo->hide();
    TabRange->hide();
    TabTags->hide();
}

void frmItem::cTabControl1_TabClick()
{
    HideItemPages();
    const QString key = cTabControl1->tabData(cTabControl1->currentIndex()).toString();
    if (key == kInfoKey)
        TabInfo->show();
    else if (key == kRangeKey)
        TabRange->show();
    else if (key == kTagsKey)
        TabTags->show();
}

void frmItem::updateNavigation()
{
    // With rows counted from 1 to Rows(), Next is off on the last row and Back on the first. E.g.
    // with 5 rows, row 5 disables Next and row 1 disables Back.
    cmdNext->setEnabled(l_lGridRowNum < m_model.Rows());
    cmdBack->setEnabled(l_lGridRowNum > 1);
}

void frmItem::ShowItemAtRow(int row)
{
    // A row out of range leaves everything as it was. Moving to another row refills every box, so
    // unsaved edits to the previous row are lost.
    if (!m_model.isRow(row))
        return;
    l_lGridRowNum = row;
    lItem = row;
    // Emitted before the boxes are refilled; listeners get only the row number.
    emit rowShown(row);
    GetFileInfo();
    SetIDvTags();
    UpdateRangeControls();
    GetRangeOptions();
    updateNavigation();
}

void frmItem::cmdNext_Click()
{
    ShowItemAtRow(l_lGridRowNum + 1);
}

void frmItem::cmdBack_Click()
{
    ShowItemAtRow(l_lGridRowNum - 1);
}

int64_t frmItem::totalSeconds() const
{
    // The length "Total Time" shows.
    return std::max<int64_t>(m_model.item(l_lGridRowNum).lengthSeconds(), 0);
}

void frmItem::limitToTotal(QTimeEdit* picker)
{
    const int64_t total = totalSeconds();
    // Only a time past the length is pulled back; shorter times stay as they are.
    if (pickerSeconds(picker) > total)
        setPickerSeconds(picker, total);
}

int frmItem::SaveItemToGrid()
{
    ItemEdit edit;
    edit.name = txtItemName->text();
    edit.range.byTime = ptnConvertByTime->isChecked();
    edit.range.startSeconds = pickerSeconds(dtStartAfter);
    edit.range.endSeconds = pickerSeconds(dtUntil);
    edit.tags.sAlbum = txtTagAlbum->text();
    edit.tags.sArtist = txtTagArtist->text();
    edit.tags.sComment = txtTagComment->text();
    edit.tags.sGenre = txtTagGenre->text();
    edit.tags.sTitle = txtTagSong->text();
    edit.tags.sTrack = txtTagTrack->text();
    edit.tags.sYear = txtTagYear->text();

    // A result of 0 passes. The name box shows the trimmed name either way.
    const ItemEditCheck check = CheckItemEdit(edit);
    txtItemName->setText(check.trimmedName);
    // A nonzero result shows the message and is handed back, so OK leaves the dialog open. -1
    // points at the name: focus returns to the name box, and an illegal name also runs
    // FilterIllegalNameKey with '?'.
    if (check.result != 0) {
        platform::MsgBox(check.message, platform::vbInformation, QString(), this);
        if (check.result == -1) {
            txtItemName->setFocus();
            if (!IsLegalName(check.trimmedName)) {
                int key = '?';
                FilterIllegalNameKey(txtItemName, key);
            }
        }
        return check.result;
    }

    // The edit goes onto a copy, so a refused row or a failed save leaves the model row untouched
    // or restores it.
    const ListItem before = m_model.item(lItem);
    ListItem edited = before;
    ApplyItemEdit(edited, edit);
    // The list file has no escapes: text holding its own markers would be written changed.
    if (!RowSurvivesListFile(edited)) {
        platform::MsgBox(QStringLiteral("The Items List cannot hold this text: remove the "
                                        "\"<\" and \">\" around words from the name and tags."),
                         platform::vbInformation, QString(), this);
        // 2, like a failed check, is nonzero and keeps the dialog open.
        return 2;
    }
    // Stored in the model before saving, because SaveItemsList writes the whole model, not one
    // row.
    m_model.setItem(lItem, edited);
    if (::Result<> saved = SaveItemsList(m_model, m_listFile); !saved) {
        // The row goes back to what the file still holds; the boxes keep the edit to try again.
        m_model.setItem(lItem, before);
        platform::MsgBox(QStringLiteral("Cannot save the Items List.\r\n\r\n") +
                             saved.failure().text,
                         platform::vbExclamation, QString(), this);
        return 2;
    }
    // Never reset in the code shown, so a later failed Apply does not undo the fact that an
    // earlier one wrote the file.
    m_saved = true;
    return 0;
}

void frmItem::cmdOk_Click()
{
    // Only a fully saved edit closes the dialog; Apply saves the same way but stays open.
    if (SaveItemToGrid() == 0)
        accept();
}

void frmItem::cmdApply_Click()
{
    SaveItemToGrid();
}

void frmItem::cmdExit_Click()
{
    // Exit drops unsaved edits in the boxes; what OK or Apply already wrote stays in the file.
    reject();
}
