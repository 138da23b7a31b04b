/*
 * Runs one CD-database lookup in a small dialog. GetFreeDB checks the server, points the cFreeDB1
 * component at the drive and starts its query; the component's signals then drive the window.
 * State and error texts go to the status label, the disc artist and title to the two labels, and
 * year and genre into members, and each track becomes a FreeDbTrack emitted as trackFound. Unload
 * is the single way out for Abort, the close box, Escape, a failed connection and a fatal error:
 * it drops the lookup, tells the owner through unloaded, hides the window and deletes it only once
 * the component has stopped querying.
 */
#include "mainwindow/frmFreeDB.h"

#include "components/cd/cFreeDB.h"
#include "core/AppModes.h"
#include "core/DialogLook.h"
#include "core/WindowModes.h"
#include "itemlists/ListNodes.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>

using namespace settingsui;

namespace {
constexpr int kFreeDBWidth = 5400;
constexpr int kFreeDBHeight = 2940;
// The body frame starts below the title strip and fills the rest: 2940 - 495 = 2445 twips high.
constexpr int kBodyTop = 495;

// The server is the public CD database unless the user's settings name another one (a mirror,
// or a server of the user's own).
constexpr int32_t kServerPort = 8880;
// Shared by every window of this kind; ConfigureServer reads it, so a change takes effect at the
// next lookup.
int32_t g_lookupTimeoutSeconds = 20;

// The name sent to the server as the client's host; "localhost" when the machine reports no host
// name.
QString clientHost()
{
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}
} // namespace

frmFreeDB::frmFreeDB(QWidget* owner) : QDialog(owner)
{
    setUpDialog(this, QStringLiteral("frmFreeDB"), QStringLiteral("FreeDB"), kFreeDBWidth,
                kFreeDBHeight);
    cFreeDB1 = new cFreeDB(this);
    cFreeDB1->setObjectName(QStringLiteral("cFreeDB1"));

    picTitle = makeTitleStrip(this, kFreeDBWidth);
    lblTitle = makeTitleLabel(picTitle, "lblTitle", QStringLiteral("FreeDB"), 120, 90);
    picMain = new QFrame(this);
    picMain->setObjectName(QStringLiteral("picMain"));
    place(picMain, 0, kBodyTop, kFreeDBWidth, kFreeDBHeight - kBodyTop);

    // The artist label also starts with the "Album Name" placeholder until DiscArtist replaces it.
    const struct {
        QLabel** label;
        const char* name;
        const char* text;
        int top;
        bool bold;
    } labels[] = {
        {&lblArtist, "lblArtist", "Album Name", 150, true},
        {&lblAlbumName, "lblAlbumName", "Album Name", 450, false},
        {&lblCurrentTrack, "lblCurrentTrack", "Ready.", 900, false},
    };
    for (const auto& l : labels) {
        *l.label = makeLabel(picMain, QString::fromLatin1(l.text), 240, l.top,
                             QString::fromLatin1(l.name));
        // Titles from the server can be long: the label keeps its width and cuts them.
        place(*l.label, 240, l.top, kFreeDBWidth - 480, 255);
        if (l.bold) {
            QFont f = (*l.label)->font();
            f.setBold(true);
            (*l.label)->setFont(f);
        }
    }
    prgCurrnet = new QProgressBar(picMain);
    prgCurrnet->setObjectName(QStringLiteral("prgCurrnet"));
    prgCurrnet->setTextVisible(false);
    place(prgCurrnet, 240, 1200, kFreeDBWidth - 480, 255);

    cmdAbort = new QPushButton(QStringLiteral("Abort"), picMain);
    cmdAbort->setObjectName(QStringLiteral("cmdAbort"));
    // Right edge at 5400 - 1455 + 1215 = 5160, the same 240-twip margin as the labels.
    place(cmdAbort, kFreeDBWidth - 1455, 1740, 1215, 375);
    connect(cmdAbort, &QPushButton::clicked, this, &frmFreeDB::cmdAbort_Click);

    connect(cFreeDB1, &cFreeDB::State, this, &frmFreeDB::cFreeDB1_State);
    connect(cFreeDB1, &cFreeDB::DiscArtist, this, &frmFreeDB::cFreeDB1_DiscArtist);
    connect(cFreeDB1, &cFreeDB::DiscTitle, this, &frmFreeDB::cFreeDB1_DiscTitle);
    connect(cFreeDB1, &cFreeDB::DiscYearGenre, this, &frmFreeDB::cFreeDB1_DiscYearGenre);
    connect(cFreeDB1, &cFreeDB::TrackInfo, this, &frmFreeDB::cFreeDB1_TrackInfo);
    connect(cFreeDB1, &cFreeDB::QueryDone, this, &frmFreeDB::cFreeDB1_QueryDone);
    connect(cFreeDB1, &cFreeDB::Error, this, &frmFreeDB::cFreeDB1_Error);
    // The disc ID is of no use to the user here.
}

frmFreeDB::~frmFreeDB() = default;

void frmFreeDB::Form_Load()
{
    SetFormIcon(this, QStringLiteral("cd_music"), true);
    paint(picTitle, QPalette::Window, appSettings().general.lAppColor);
    paint(lblTitle, QPalette::WindowText, appSettings().general.lTextColor);
    applyBackColor(this, {picMain});
    paint(prgCurrnet, QPalette::Highlight, appSettings().general.lAppColor);
    applySkinPictures({picMain}, picTitle);
}

void frmFreeDB::Form_Unload(bool& Cancel)
{
    // Close, then Abort, so the component's lookup is dropped whatever state it is in.
    Cancel = false;
    cFreeDB1->Close();
    cFreeDB1->Abort();
}

void frmFreeDB::Unload()
{
    // Abort, close, Escape and a fatal error can each reach here, possibly more than once; the
    // flag keeps unloaded emitted once and deletion scheduled once.
    if (m_unloaded)
        return;
    bool cancel = false;
    Form_Unload(cancel);
    m_unloaded = true;
    // Emitted before the hide and the deferred delete, so the owner can drop this window and load
    // a fresh one for the next lookup.
    emit unloaded();
    // Hiding a dialog also ends a running modal exec.
    hide();
    DeleteWhenIdle();
}

void frmFreeDB::DeleteWhenIdle()
{
    // A dropped lookup may still be waiting on the server (at most its time-out); deleting the
    // component before it ends would wait for it here, with the program frozen.
    if (cFreeDB1->isQuerying()) {
        // Checked again every 200 ms; with the default 20-second time-out, one wait for the server
        // spans about 100 checks.
        QTimer::singleShot(200, this, &frmFreeDB::DeleteWhenIdle);
        return;
    }
    // deleteLater frees the window only once control is back in the event loop, not inside the
    // handler that called Unload.
    deleteLater();
}

int32_t frmFreeDB::LookupTimeout()
{
    return g_lookupTimeoutSeconds;
}

void frmFreeDB::SetLookupTimeout(int32_t seconds)
{
    g_lookupTimeoutSeconds = seconds;
}

void frmFreeDB::ConfigureServer()
{
    cFreeDB1->Timeout(g_lookupTimeoutSeconds);
    const UserSettings stored(g_sProductName);
    // The host comes from the stored settings, with the component's current host as the default;
    // the port defaults to 8880.
    cFreeDB1->ServerHost(stored.cdDatabaseHost(cFreeDB1->ServerHost()));
    cFreeDB1->ServerPort(stored.cdDatabasePort(kServerPort));
}

bool frmFreeDB::GetFreeDB(const QString& driveKey)
{
    lblCurrentTrack->setText(QStringLiteral("Checking connection..."));
    // The check asks the server the lookup is going to use.
    ConfigureServer();
    // On failure the user is told and the window unloads; the caller gets false and must not use
    // the window afterwards, since it is already scheduled for deletion.
    if (!cFreeDB1->IsConnected()) {
        lblCurrentTrack->setText(QStringLiteral("No internet connection!"));
        platform::MsgBox(QStringLiteral("There is no internet connection.\r\n\r\nGetting the "
                                        "information about the Audio CD (using the 'FreeDB') "
                                        "has failed."),
                         platform::vbOKOnly | platform::vbInformation, QString(), this);
        Unload();
        return false;
    }
    lblCurrentTrack->setText(QStringLiteral("Connecting to ") + cFreeDB1->ServerHost() +
                             QStringLiteral("..."));
    cFreeDB1->SetDrive(GetCDNameNode(driveKey));
    ConfigureServer();
    cFreeDB1->UserName(QStringLiteral("clsCDDB"));
    cFreeDB1->ClientHost(clientHost());
    cFreeDB1->ClientName(QStringLiteral("clsCDDB"));
    cFreeDB1->ClientVersion(QStringLiteral("v0.5"));
    // Cleared because the window can serve another lookup; without this, a disc with no year or
    // genre would inherit the previous disc's values.
    m_year.clear();
    m_genre.clear();
    cFreeDB1->Query();
    return true;
}

void frmFreeDB::cmdAbort_Click()
{
    Unload();
}

void frmFreeDB::closeEvent(QCloseEvent* event)
{
    event->accept();
    Unload();
}

// Escape would otherwise only hide the dialog; routed here, it unloads like Abort.
void frmFreeDB::reject()
{
    Unload();
}

void frmFreeDB::cFreeDB1_State(const QString& text)
{
    // Joined without a space: the state text follows "FreeDB State:" directly.
    lblCurrentTrack->setText(QStringLiteral("FreeDB State:") + text);
}

void frmFreeDB::cFreeDB1_DiscArtist(const QString& text)
{
    lblArtist->setText(text);
}

void frmFreeDB::cFreeDB1_DiscTitle(const QString& text)
{
    lblAlbumName->setText(text);
}

void frmFreeDB::cFreeDB1_DiscYearGenre(const QString& year, const QString& genre)
{
    m_year = year;
    m_genre = genre;
}

void frmFreeDB::cFreeDB1_TrackInfo(const QString& artist, int16_t track, const QString& title)
{
    // Disc artist and album are read back from the two labels, holding whatever DiscArtist and
    // DiscTitle last set; year and genre come from the members filled by DiscYearGenre.
    emit trackFound(FreeDbTrack{track, artist, title, lblArtist->text(), lblAlbumName->text(),
                                m_year, m_genre});
}

void frmFreeDB::cFreeDB1_QueryDone()
{
    // Only hidden, not unloaded: the window stays loaded and serves the next lookup.
    hide();
}

void frmFreeDB::cFreeDB1_Error(int32_t code, const QString& text)
{
    // The code follows the text in brackets with no space, e.g. text "x" and code 5 give "x(5)".
    const QString shown = text + QLatin1Char('(') + QString::number(code) + QLatin1Char(')');
    lblCurrentTrack->setText(shown);
    // The message box handles events while it is open, so the window may be unloaded and deleted
    // before it returns; the guarded pointer is then null and the unload below is skipped.
    const QPointer<frmFreeDB> self(this);
    platform::MsgBox(shown, platform::vbOKOnly | platform::vbExclamation, QString(), this);
    // Only fdbFailed unloads; any other error leaves the window and the lookup as they are.
    if (self && code == fdbFailed)
        Unload();
}
