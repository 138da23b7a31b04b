/*
 * Shows the modeless properties dialog for one Items List node and carries out its rename. ShowFor
 * keeps a single instance in a guarded pointer and refills it on every call, storing the caller's
 * rename handler. OK passes the typed name to RenameListFromDialog and, on success, moves the held
 * key and caption on before calling that handler. The dialog deletes itself when closed, which
 * nulls the guarded pointer, so the next ShowFor builds a fresh one.
 */
#include "itemlists/frmDirProperties.h"

#include "core/DialogLook.h"
#include "core/FileFunctions.h"
#include "core/FileFunctionsWidgets.h"
#include "core/WindowModes.h"
#include "itemlists/frmDialogLook.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// A guarded pointer: once the dialog deletes itself on close it reads null, so current() and
// ShowFor see no dialog rather than a dangling one.
QPointer<frmDirProperties> g_frmDirProperties;

using listsui::named;

} // namespace

frmDirProperties* frmDirProperties::ShowFor(QWidget* owner, const QString& key,
                                            const QString& caption, const QString& summary,
                                            RenamedHandler onRenamed)
{
    // Empty keys and main nodes get no dialog, and the caller gets nullptr.
    if (key.isEmpty() || IsMainNode(key))
        return nullptr;
    // An open dialog parented to a different owner is deleted at once; the guarded pointer then
    // reads null and the next step builds one under the new owner.
    if (g_frmDirProperties && g_frmDirProperties->parentWidget() != owner)
        delete g_frmDirProperties.data();
    if (!g_frmDirProperties)
        g_frmDirProperties = new frmDirProperties(owner);
    frmDirProperties* dialog = g_frmDirProperties.data();
    // Refilled even when the dialog is reused, so a second ShowFor replaces the key, caption and
    // handler of the first; OK renames whatever key was given last.
    dialog->fill(key, caption, summary);
    dialog->m_onRenamed = std::move(onRenamed);
    // Each showing turns renaming back on, whatever an earlier caller set bEditFolderName to.
    dialog->bEditFolderName = true;
    dialog->txtFolderName->setEnabled(true);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

frmDirProperties* frmDirProperties::current()
{
    return g_frmDirProperties.data();
}

frmDirProperties::frmDirProperties(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDirProperties"));
    setWindowTitle(QStringLiteral("Items List Properties"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing deletes the dialog, which is what resets g_frmDirProperties to null.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    Form_Load();
}

frmDirProperties::~frmDirProperties() = default;

void frmDirProperties::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    const listsui::DialogTop top = listsui::addDialogTop(this, outer, QStringLiteral("Properties"));
    picTitle = top.strip;
    lblTitle = top.title;
    cTabControl1 = top.tabs;

    TabGeneral = named(new QFrame(this), "TabGeneral");
    TabGeneral->setAutoFillBackground(true);
    auto* page = new QGridLayout(TabGeneral);
    auto* nameCaption = new QLabel(QStringLiteral("Items List Name:"), TabGeneral);
    txtFolderName = named(new QLineEdit(TabGeneral), "txtFolderName");
    InstallIllegalNameKeyFilter(txtFolderName);
    nameCaption->setBuddy(txtFolderName);
    auto* containCaption = new QLabel(QStringLiteral("This items list contains:"), TabGeneral);
    lblContain = named(new QLabel(TabGeneral), "lblContain");
    lblContain->setTextFormat(Qt::PlainText);
    auto* pathCaption = new QLabel(QStringLiteral("Path:"), TabGeneral);
    lblOpenDestinationDestinationFolder = settingsui::makeLink(
        TabGeneral, "lblOpenDestinationDestinationFolder",
        QStringLiteral("Open destination folder"), QStringLiteral("Open destination folder"),
        [this] { lblOpenDestinationDestinationFolder_Click(); });
    txtPath = named(new QPlainTextEdit(TabGeneral), "txtPath");
    txtPath->setReadOnly(true);
    txtPath->setTabChangesFocus(true);
    // Tall enough for two lines of path text plus a fixed margin, so a long wrapped path stays
    // readable without growing the dialog.
    txtPath->setFixedHeight(txtPath->fontMetrics().lineSpacing() * 2 + 12);
    // The path box's base is painted in the button colour, matching the background role set above,
    // so it looks unlike the editable name box.
    txtPath->setBackgroundRole(QPalette::Button);
    {
        QPalette p = txtPath->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        txtPath->setPalette(p);
    }
    pathCaption->setBuddy(txtPath);
    page->addWidget(nameCaption, 0, 0, 1, 2);
    page->addWidget(txtFolderName, 1, 0, 1, 2);
    page->addWidget(containCaption, 2, 0, 1, 2);
    page->addWidget(lblContain, 3, 0, 1, 2);
    page->addWidget(pathCaption, 4, 0);
    page->addWidget(lblOpenDestinationDestinationFolder, 4, 1, Qt::AlignRight);
    page->addWidget(txtPath, 5, 0, 1, 2);
    page->setRowStretch(6, 1);
    outer->addWidget(TabGeneral, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cmdOk = named(new QPushButton(QStringLiteral("OK"), this), "cmdOk");
    cmdOk->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);
    // Width is fixed at 420; the height comes from the layout's own size hint.
    resize(420, sizeHint().height());

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmDirProperties::Form_Load()
{
    SetFormIcon(this, QStringLiteral("document_music"), false);
    settingsui::paint(picTitle, QPalette::Window, appSettings().general.lAppColor);
    settingsui::paint(lblTitle, QPalette::WindowText, appSettings().general.lTextColor);
    settingsui::applyBackColor(this, {TabGeneral});
    settingsui::applySkinPictures({TabGeneral}, picTitle);
    // The only tab; nothing here switches pages, since TabGeneral is the one page.
    cTabControl1->addTab(QStringLiteral("Information"));
}

void frmDirProperties::fill(const QString& key, const QString& caption, const QString& summary)
{
    m_key = key;
    m_caption = caption;
    txtFolderName->setText(caption);
    lblContain->setText(summary);
    txtPath->setPlainText(key);
}

void frmDirProperties::cmdOk_Click()
{
    // With renaming off, OK only closes and nothing is renamed.
    if (!bEditFolderName) {
        close();
        return;
    }
    const QString typed = txtFolderName->text();
    // The outcome is decided from the held key and caption and the raw typed text. The box then
    // shows the text trimmed, unless trimming leaves it empty, in which case the typed text stays.
    const ListRename change = RenameListFromDialog(m_key, m_caption, typed);
    if (!typed.trimmed().isEmpty())
        txtFolderName->setText(typed.trimmed());
    switch (change.outcome) {
    case ListRename::Refused:
    case ListRename::Failed:
        // The user corrects the name and presses OK again; a failed rename changed nothing.
        platform::MsgBox(change.message, platform::vbInformation, QString(), this);
        txtFolderName->setFocus();
        // The message text is matched: one beginning with "Illegal" also runs FilterIllegalNameKey
        // on the name box with '?' as the key.
        if (change.message.startsWith(QLatin1String("Illegal"))) {
            int key = '?';
            FilterIllegalNameKey(txtFolderName, key);
        }
        return;
    case ListRename::Unchanged:
        close();
        return;
    case ListRename::Renamed:
    case ListRename::CaptionOnly: {
        // The old key is kept before m_key moves on, so the handler sees both the key the node had
        // and the change. CaptionOnly keeps m_key and takes only the new caption.
        const QString oldKey = m_key;
        if (change.outcome == ListRename::Renamed)
            m_key = change.newKey;
        m_caption = change.newCaption;
        // The handler may be empty; the dialog then just closes after updating its own key and
        // caption.
        if (m_onRenamed)
            m_onRenamed(oldKey, change);
        close();
        return;
    }
    }
}

void frmDirProperties::cmdCancel_Click()
{
    close();
}

void frmDirProperties::lblOpenDestinationDestinationFolder_Click()
{
    // The folder that holds the list file; a drive has none to open.
    if (IsListNode(m_key))
        ShellOpen(this, GetFolderPath(m_key));
}
