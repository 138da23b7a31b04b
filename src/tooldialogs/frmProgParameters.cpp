/*
 * Builds a modal help sheet that lists placeholder tokens in three sections. Each token table
 * becomes a frame of read-only token boxes, each with its description beside it. The three frames
 * are stacked on one spot under the section list, and choosing a section hides all of them and
 * shows its own. The sheet is built afresh on each call of ShowProgParametersSheet and closes
 * through OK.
 */
#include "tooldialogs/frmProgParameters.h"

#include "core/DialogLook.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace settingsui;

namespace {
// One line of a section: the token text and its description, both static strings.
struct TokenRow {
    const char* token;
    const char* description;
};

const TokenRow kAppNotice[] = {
    {"[PROG_NAME]", "The program name."},
    {"[PROG_VERSION]", "The version."},
    {"[FILE_RECORDED]", "The created file path and name."},
    {"[FILE_SIZE]", "The created file size."},
    {"[FILE_TIME_LENGTH]", "The created file time length."},
    {"[FILE_CREATED]", "The date and time of the file."},
};
const TokenRow kTags[] = {
    {"[PROG_NAME]", "The program name."},
    {"[PROG_VERSION]", "The version."},
    {"[DATE]", "The creation date of the file."},
    {"[TIME]", "The creation time of the file."},
    {"[TRACK_NUM]", "The item number."},
    {"[YEAR]", "The creation year of the file."},
    {"[SOURCE_NAME]", "The source file name."},
    {"[ITEM_NAME]", "The item name from the Items List."},
    {"[RANGE]", "The processed range."},
};
const TokenRow kFileName[] = {
    {"[file_name]", "The file name."},
    {"[date]", "The current date."},
    {"[time]", "The current time."},
    {"[123]", "The track number."},
    {"[source_extension]", "The extension of the source file."},
    {"[dest_extension]", "The extension of the destination file."},
    {"[item_name]", "The item name from the Items List."},
};

// Makes one section frame from a token table; N is deduced from the array, so every entry gets a
// row.
template <size_t N>
QFrame* makeSection(QWidget* parent, const char* name, const TokenRow (&rows)[N])
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setAutoFillBackground(true);
    int top = 0;
    for (const TokenRow& row : rows) {
        auto* token = new QLineEdit(QLatin1String(row.token), frame);
        token->setObjectName(QStringLiteral("txtParameter"));
        // A read-only line edit still lets the token's text be selected and copied.
        token->setReadOnly(true);
        place(token, 0, top, 1900, 285);
        makeLabel(frame, QStringLiteral("-"), 2000, top + 30);
        makeLabel(frame, QLatin1String(row.description), 2200, top + 30);
        // Each row takes 360 twips, so the frame's height is 360 per token: the nine tag tokens
        // give 3240.
        top += 360;
    }
    // The position set here is replaced by the move in the constructor; only the size stays.
    place(frame, 240, 1140, 5400, top);
    return frame;
}
} // namespace

frmProgParameters::frmProgParameters(QWidget* parent) : QDialog(parent)
{
    setUpDialog(this, QStringLiteral("frmProgParameters"), QStringLiteral("Parameters"), 5900,
                5200);
    QFrame* picTitle = makeTitleStrip(this, 5900);
    makeTitleLabel(picTitle, "lblTitle", QStringLiteral("Parameters"), 120, 60);
    makeLabel(this, QStringLiteral("Sections:"), 240, 600);
    cboSections = makeCombo(this, "cboSections", 1200, 560, 4400,
                            {QStringLiteral("Execute external application"),
                             QStringLiteral("ID3 Audio Tags"), QStringLiteral("File Name Format")});
    fraAppNotic = makeSection(this, "fraAppNotic", kAppNotice);
    fraID3Tags = makeSection(this, "fraID3Tags", kTags);
    fraExt = makeSection(this, "fraExt", kFileName);
    // The frames share one spot, 50 twips below the list.
    for (QFrame* frame : {fraAppNotic, fraID3Tags, fraExt})
        frame->move(cboSections->x(), cboSections->geometry().bottom() + 1 + tw(50));
    auto* cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    place(cmdOk, 4440, 4560, 1215, 375);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cboSections, &QComboBox::currentIndexChanged, this, [this] { cboSections_Click(); });

    paint(picTitle, QPalette::Window, appSettings().general.lAppColor);
    applyBackColor(this, {fraAppNotic, fraID3Tags, fraExt});
    applySkinPictures({}, picTitle);
    // Shows the selected section at load; without this call all three frames would stay visible,
    // stacked on one another.
    cboSections_Click();
}

void frmProgParameters::cboSections_Click()
{
    fraAppNotic->hide();
    fraID3Tags->hide();
    fraExt->hide();
    // Any index outside 0 to 2, such as -1 for an empty selection, leaves every frame hidden.
    switch (cboSections->currentIndex()) {
    case 0:
        fraAppNotic->show();
        break;
    case 1:
        fraID3Tags->show();
        break;
    case 2:
        fraExt->show();
        break;
    default:
        break;
    }
}

void frmProgParameters::cmdOk_Click()
{
    accept();
}

void ShowProgParametersSheet(int section)
{
    frmProgParameters sheet;
    sheet.cboSections->setCurrentIndex(section);
    // setCurrentIndex sends no change signal when the index is already current, so the frames are
    // matched to the section here directly.
    sheet.cboSections_Click();
    platform::presenter().execModal(&sheet);
}
