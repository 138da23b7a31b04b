#include "mainwindow/frmNotes.h"

#include "core/AppModes.h"
#include "core/WindowModes.h"
#include "mainwindow/NotesFile.h"
#include "mainwindow/frmMain.h"
#include "platform/Presenter.h"

#include <QCloseEvent>
#include <QPlainTextEdit>

frmNotes* g_frmNotes = nullptr;

namespace {
// The box shows line ends as its own paragraph breaks; the file keeps CR LF.
QString toBox(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
QString fromBox(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}
} // namespace

frmNotes::frmNotes(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmNotes"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Notes"));
    SetFormIcon(this, QStringLiteral("AAA"), false);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Notes"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    resize(TwipsToPixels(6000), TwipsToPixels(4500));
}

frmNotes::~frmNotes()
{
    if (g_frmNotes == this)
        g_frmNotes = nullptr;
}

void frmNotes::Form_Load()
{
    Text1->move(0, 0);
    const Result<LoadedNotes> loaded = LoadNotes(NotesFilePath());
    if (!loaded) {
        // Whatever was typed here could not be saved without losing the unread notes.
        m_bLoadFailed = true;
        Text1->setReadOnly(true);
        platform::MsgBox(QStringLiteral("The notes cannot be read: ") + loaded.failure().text +
                             QStringLiteral(". They are left as they are."),
                         platform::vbInformation, QString(), this);
        return;
    }
    Text1->setPlainText(toBox(loaded.value().text));
}

void frmNotes::Form_Resize()
{
    const QSize outer = frameGeometry().size();
    const int width = PixelsToTwips(outer.width()) - 100;
    const int height = PixelsToTwips(outer.height()) - 500;
    // A window too small for the box leaves the box as it was.
    if (width >= 0)
        Text1->resize(TwipsToPixels(width), Text1->height());
    if (height >= 0)
        Text1->resize(Text1->width(), TwipsToPixels(height));
}

bool frmNotes::Form_Unload()
{
    if (!m_bLoadFailed) {
        const Result<> saved = SaveNotes(NotesFilePath(), fromBox(Text1->toPlainText()));
        if (!saved) {
            const QString prompt =
                QStringLiteral("The notes cannot be saved: ") + saved.failure().text;
            // While the program ends the window goes all the same; otherwise it stays open with
            // its text, so nothing is lost.
            if (g_bExiting) {
                platform::MsgBox(prompt, platform::vbInformation, QString(), this);
            } else {
                platform::MsgBox(prompt + QStringLiteral(". The window stays open."),
                                 platform::vbInformation, QString(), this);
                return false;
            }
        }
    }
    if (g_frmMain)
        g_frmMain->RefreshNotesStatus();
    return true;
}

void frmNotes::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmNotes::closeEvent(QCloseEvent* event)
{
    if (!m_bUnloaded && !Form_Unload()) {
        event->ignore();
        return;
    }
    m_bUnloaded = true;
    event->accept();
}

void ShowNotes()
{
    if (!g_frmNotes) {
        // Owned by the main window: no task-bar entry of its own, opened over it.
        g_frmNotes = new frmNotes(g_frmMain);
        g_frmNotes->Form_Load();
        if (g_frmMain)
            g_frmNotes->move(g_frmMain->geometry().center() - g_frmNotes->rect().center());
    }
    g_frmNotes->show();
    g_frmNotes->raise();
    g_frmNotes->activateWindow();
}
