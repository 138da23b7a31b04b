#include "tooldialogs/frmToolDialog.h"

#include "components/cGrid.h"
#include "components/cStatusBar.h"
#include "core/WindowModes.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListItem.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const frmToolDialog::Shape kShapes[] = {
    {"frmConverter", "Audio Converter", "txtUndeForlder", false, false, false},
    {"frmDataBurner3", "MP3 CD Maker", "txtCDName", true, false, false},
    {"frmCDRipper", "Audio CD Ripper", "txtUndeForlder", false, false, false},
    {"frmACMConverter", "ACM Converter", "txtUndeForlder", false, false, true},
    {"frmJoiner", "Audio Joiner", "txtUndeForlder", false, false, false},
    {"frmSplitter", "Audio Splitter", "txtUndeForlder", false, false, false},
    {"frmCDBurner", "Audio CD Maker", nullptr, false, true, false},
};

const char kTargetFormats[][48] = {"MP3 - MPEG-1 Audio Layer 3 (*.mp3)",
                                   "WMA - Windows Media Audio files (*.wma)"};

// Marked and unmarked, as the items grid draws them; the rows handed over carry no other image.
QIcon markImage(int index)
{
    if (index == kImageMarked)
        return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
    if (index == kImageUnmarked)
        return QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton);
    return QIcon();
}
} // namespace

const frmToolDialog::Shape* frmToolDialog::ShapeFor(const QString& windowName)
{
    for (const Shape& s : kShapes) {
        if (windowName == QLatin1String(s.windowName))
            return &s;
    }
    return nullptr;
}

frmToolDialog::frmToolDialog(const Shape& shape, QWidget* owner) : QDialog(owner)
{
    Form_Load(shape);
}

frmToolDialog::~frmToolDialog() = default;

void frmToolDialog::Form_Load(const Shape& shape)
{
    setObjectName(QLatin1String(shape.windowName));
    SetFormIcon(this, QStringLiteral("AAA"), false);
    auto* layout = new QVBoxLayout(this);

    lblTitle = new QLabel(QLatin1String(shape.title), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    layout->addWidget(lblTitle);
    setWindowTitle(lblTitle->text());

    // Said first and plainly: nothing in this window starts a job.
    lblNotAvailable = new QLabel(
        QStringLiteral("This tool is not available yet: it shows the items handed to it, but "
                       "cannot process them."),
        this);
    lblNotAvailable->setObjectName(QStringLiteral("lblNotAvailable"));
    lblNotAvailable->setWordWrap(true);
    layout->addWidget(lblNotAvailable);

    lblFilesToConvert = new QLabel(this);
    lblFilesToConvert->setObjectName(QStringLiteral("lblFilesToConvert"));
    layout->addWidget(lblFilesToConvert);

    if (shape.folderBox) {
        auto* row = new QHBoxLayout;
        const bool cdName = QLatin1String(shape.folderBox) == QLatin1String("txtCDName");
        row->addWidget(
            new QLabel(cdName ? QStringLiteral("CD Name:") : QStringLiteral("Sub-folder:"), this));
        m_folderBox = new QLineEdit(this);
        m_folderBox->setObjectName(QLatin1String(shape.folderBox));
        row->addWidget(m_folderBox, 1);
        layout->addLayout(row);
    }
    if (shape.targetFormat) {
        cboTargetFormat = new QComboBox(this);
        cboTargetFormat->setObjectName(QStringLiteral("cboTargetFormat"));
        for (const char* format : kTargetFormats)
            cboTargetFormat->addItem(QLatin1String(format));
        layout->addWidget(cboTargetFormat);
    }
    if (shape.codecSources) {
        cboBestAccordItem = new QComboBox(this);
        cboBestAccordItem->setObjectName(QStringLiteral("cboBestAccordItem"));
        cboBestAccordItem->setEditable(true);
        layout->addWidget(cboBestAccordItem);
    }
    if (shape.minutesBar) {
        prgSize = new QProgressBar(this);
        prgSize->setObjectName(QStringLiteral("prgSize"));
        prgSize->setTextVisible(false);
        layout->addWidget(prgSize);
        lblDataSize = new QLabel(this);
        lblDataSize->setObjectName(QStringLiteral("lblDataSize"));
        layout->addWidget(lblDataSize);
    }

    m_rows = new ItemsListModel(this);
    cGrid1 = new cGrid(this);
    cGrid1->setObjectName(QStringLiteral("cGrid1"));
    cGrid1->ImageList(markImage, ItemsListModel::ImageIndexRole);
    cGrid1->setModel(m_rows);
    // The columns of the main items grid, in its order.
    for (int c = 0; c < kListItemColumnCount; ++c)
        cGrid1->AddColumn(ListItemColumnKeyText(c), ListItemColumnWidth(c),
                          ListItemColumnShownInMain(c));
    layout->addWidget(cGrid1, 1);

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);

    cStatusBar1 = new cStatusBar(this);
    cStatusBar1->setObjectName(QStringLiteral("cStatusBar1"));
    cStatusBar1->AddPanel(0, QString(), QString(), -1, 250, false, false, 0,
                          QStringLiteral("Total Size"));
    cStatusBar1->AddPanel(0, QString(), QString(), -1, 250, false, false, 0,
                          QStringLiteral("Total Time"));
    layout->addWidget(cStatusBar1);
    resize(640, 420);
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
    if (cboTargetFormat)
        cboTargetFormat->setCurrentText(format);
}

void frmToolDialog::SetMinutesBar(int maximum, int value, bool tooBig)
{
    if (!prgSize)
        return;
    prgSize->setRange(0, maximum);
    // Above the maximum the bar stays full rather than refusing the value.
    prgSize->setValue(qMin(value, maximum));
    QPalette palette = prgSize->palette();
    if (tooBig)
        palette.setColor(QPalette::Highlight, QColor(255, 0, 0));
    prgSize->setPalette(palette);
}

void frmToolDialog::SetDataSizeText(const QString& text, bool bold)
{
    if (!lblDataSize)
        return;
    lblDataSize->setText(text);
    QFont font = lblDataSize->font();
    font.setBold(bold);
    lblDataSize->setFont(font);
}

void frmToolDialog::SetCodecSources(const QStringList& entries, const QString& text)
{
    if (!cboBestAccordItem)
        return;
    cboBestAccordItem->addItems(entries);
    cboBestAccordItem->setCurrentText(text);
}

void frmToolDialog::SetCurrentRow(int row)
{
    if (row > 0)
        cGrid1->SelectedRow(row);
}

std::unique_ptr<ToolDialogLaunch> ToolDialogLauncher::CreateToolDialog(const QString& windowName,
                                                                       QWidget* owner)
{
    const frmToolDialog::Shape* shape = frmToolDialog::ShapeFor(windowName);
    if (!shape)
        return nullptr;
    return std::make_unique<frmToolDialog>(*shape, owner);
}
