// The CD drives under the tree's "Audio CDs" root: a drive node shows the tracks of its disc in
// the items grid, to be marked and handed to the CD ripper like the items of a list. A poll
// follows discs arriving in and leaving the drive shown. The rows are kept nowhere: a drive has no
// list file. After the real drives come the audio CDs the image drive wrote, each a drive of its
// own, so that a machine without a drive can read what it burned.

#include "mainwindow/frmMain.h"

#include "components/cGrid.h"
#include "components/cStatusBar.h"
#include "components/cTreeView.h"
#include "components/cd/CdDrives.h"
#include "components/cd/DiscPoll.h"
#include "components/cd/cAudioCDRipper.h"
#include "itemlists/ItemsListFile.h"
#include "itemlists/ItemsListModel.h"
#include "itemlists/ListNodes.h"
#include "itemlists/ListSession.h"
#include "mainwindow/WaitPointer.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {
const char kInsertPrompt[] = "Insert an Audio CD to the CD drive.";
// CD audio: 44100 Hz, 16 bits, two channels.
constexpr int64_t kCDBitsPerSecond = 1411200;

// Track i of the selected disc as a row of the grid. The track file is the one the drive's root
// folder would show for it; where there is none, it was "created" now.
ListItem AudioCDTrackRow(const cAudioCDRipper& ripper, int32_t track, const QString& drive,
                         const AudioTags& tags)
{
    ListItem row;
    const bool audio = ripper.TrackType(track) == 1;
    row.inc = audio ? kImageMarked : kImageUnmarked;
    row.type = audio ? TypeToIcon(QStringLiteral("Audio")) : TypeToIcon(QStringLiteral("Data"));
    const QString name = QStringLiteral("Track%1.cda").arg(track, 2, 10, QLatin1Char('0'));
    row.name = name;
    const int64_t seconds = ripper.TrackLength(track);
    const int64_t bytes = seconds * kCDBitsPerSecond / 8;
    row.lengthMs = seconds * 1000;
    row.sizeText = FormatBytes(double(bytes));
    row.path = drive + QLatin1Char('/') + name;
    DateValue created = GetFileCreationDate(row.path);
    if (created == 0)
        created = DateTimeToDate(QDateTime::currentDateTime());
    row.createdText = CreatedText(created);
    row.setWholeFile();
    row.bytes = bytes;
    row.tags = tags;
    return row;
}

} // namespace

void frmMain::BuildAudioCDs()
{
    cAudioCDRipper1 = new cAudioCDRipper(this);
    cAudioCDRipper1->setObjectName(QStringLiteral("cAudioCDRipper1"));
    connect(cAudioCDRipper1, &cAudioCDRipper::Error, this, &frmMain::cAudioCDRipper1_Error);
    tmrCDs = new QTimer(this);
    tmrCDs->setObjectName(QStringLiteral("tmrCDs"));
    tmrCDs->setInterval(5000);
    connect(tmrCDs, &QTimer::timeout, this, &frmMain::tmrCDs_Timer);
    m_discPoll = new DiscPoll(this);
    m_discPoll->setObjectName(QStringLiteral("discPoll"));
    connect(m_discPoll, &DiscPoll::polled, this, &frmMain::ApplyDiscPoll);
}

void frmMain::AddAudioCDNodes()
{
    if (!cAudioCDRipper1)
        return;
    g_oAudioCDsNode =
        cTreeView1->AddNode(nullptr, AudioCDsRootKey(), QStringLiteral("Audio CDs"), 71, 71);
    AddNewAudioCDNodes();
    g_oAudioCDsNode->setExpanded(true);
}

void frmMain::AddNewAudioCDNodes()
{
    if (!g_oAudioCDsNode || !cAudioCDRipper1)
        return;
    cddrives::findImages();
    // Child i stands for device i - 1: the poll and the first-disc search rely on that order.
    // Images found later come after the others, so the nodes there keep their devices.
    const QVector<CdDrive> drives = cddrives::list();
    for (qsizetype i = g_oAudioCDsNode->childCount(); i < drives.size(); ++i)
        cTreeView1->AddNode(g_oAudioCDsNode, CDNodeKey(drives[i].name()), drives[i].letter, 25, 25);
}

bool frmMain::HasAudioCDDrives() const
{
    return g_oAudioCDsNode && g_oAudioCDsNode->childCount() > 0;
}

void frmMain::SayNoAudioCD()
{
    // With a drive the disc is missing; without one, where the images would be read from.
    const QString text =
        HasAudioCDDrives()
            ? QString::fromLatin1(kInsertPrompt)
            : QStringLiteral("There is no CD drive, and no audio CD image in \"%1\".\r\n\r\nAn "
                             "audio CD that the Audio CD Maker burns to the image drive is "
                             "read from there.")
                  .arg(QDir::toNativeSeparators(platform::ImagesFolder()));
    platform::MsgBox(text, platform::vbOKOnly | platform::vbInformation, QString(), this);
}

void frmMain::ShowAudioCDNode(QTreeWidgetItem* node)
{
    // Whatever list was shown or being read is no longer where a save could reach it.
    m_list->showNoList();
    tmrCDs->start();
    LoadAudioCDTracks(GetCDNameNode(cTreeView::Key(node)));
    GetFileInfoToGridInfo();
}

void frmMain::LoadAudioCDTracks(const QString& drive)
{
    m_bLoadingCD = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int32_t device = FindCDDriveIndex();
    m_items->Clear();
    cGrid1->Redraw(false);
    if (cAudioCDRipper1->SelectDevice(device) && cAudioCDRipper1->IsAudioCD()) {
        const int32_t count = cAudioCDRipper1->TrackCount();
        const AudioTags tags = DefaultTags();
        prgStatus->setMaximum(count);
        prgStatus->show();
        for (int32_t i = 1; i <= count; ++i) {
            prgStatus->setValue(i);
            m_items->appendRows({AudioCDTrackRow(*cAudioCDRipper1, i, drive, tags)});
        }
    }
    // Painting comes back on every way out, so rows added later are drawn.
    cGrid1->Redraw(true);
    if (m_items->Rows() > 0) {
        picEmptyMsg->hide();
        cGrid1->SelectedRow(appSettings().general.bSelectTheLastItem ? m_items->Rows() : 1);
        cStatusBar1->PanelText(QStringLiteral("Main"), QStringLiteral("Ready."));
        DisplayGridInfoStatusBar();
        if (appSettings().general.bAutoFreeDB)
            RunCommand(QStringLiteral("FreeDB"));
    } else {
        lblAddorDrag->setText(QString::fromLatin1(kInsertPrompt));
        picEmptyMsg->show();
        picEmptyMsg->raise();
    }
    DisplayGridInfoStatusBar();
    prgStatus->hide();
    QApplication::restoreOverrideCursor();
    m_bLoadingCD = false;
}

int32_t frmMain::FindCDDriveIndex()
{
    // The drive whose whole name the node holds; failing that (the drives moved since the tree
    // was built), the last one of the node's letter; the first drive when none has it.
    const QString key = SelectedNodeKey();
    const QString drive = GetCDNameNode(key);
    const QVector<CdDrive> drives = cddrives::list();
    int32_t found = 0;
    for (qsizetype i = 0; i < drives.size(); ++i) {
        if (CDNodeKey(drives[i].name()) == key)
            return int32_t(i);
        if (drives[i].letter == drive)
            found = int32_t(i);
    }
    return found;
}

void frmMain::tmrCDs_Timer()
{
    if (!g_oAudioCDsNode || m_bLoadingCD)
        return;
    // The discs are read on a worker; a poll still reading is not started twice.
    m_discPoll->start();
}

void frmMain::ApplyDiscPoll(const QVector<DiscState>& discs)
{
    if (!g_oAudioCDsNode || m_bLoadingCD)
        return;
    QHash<QString, DiscState> byKey;
    for (const DiscState& disc : discs)
        byKey.insert(CDNodeKey(disc.name), disc);
    // Loading a drive runs the node click, which may show boxes: the nodes are looked up again
    // each time round.
    for (int i = 0; g_oAudioCDsNode && i < g_oAudioCDsNode->childCount(); ++i) {
        QTreeWidgetItem* drive = g_oAudioCDsNode->child(i);
        const QString key = cTreeView::Key(drive);
        const auto found = byKey.constFind(key);
        // A drive that cannot be read is left as it was; an image whose sheet went is empty.
        if (found == byKey.constEnd() || (!found->readable && !found->takenOut))
            continue;
        const bool shown = SelectedNodeKey() == key;
        if (found->readable && found->tracks >= 1) {
            if (shown && m_items->Rows() == 0)
                cTreeView1_NodeClick(drive);
            continue;
        }
        if (shown && m_items->Rows() > 0)
            cTreeView1_NodeClick(drive);
        // A name the CD database gave the drive goes with the disc.
        if (g_oAudioCDsNode && i < g_oAudioCDsNode->childCount())
            g_oAudioCDsNode->child(i)->setText(0, GetCDNameNode(key));
    }
}

void frmMain::SelectFirstAudioCD()
{
    if (!g_oAudioCDsNode || !cAudioCDRipper1)
        return;
    int first = -1;
    {
        // Each disc's table of contents is read here, on the window's thread: the hourglass
        // shows while drives spin up.
        const WaitPointer wait;
        for (int i = 0; i < g_oAudioCDsNode->childCount() && first < 0; ++i) {
            // Only tracks are asked for: a data disc is opened too, and shows the insert prompt.
            if (cAudioCDRipper1->SelectDevice(i) && cAudioCDRipper1->TrackCount() >= 1)
                first = i;
        }
    }
    if (first >= 0)
        cTreeView1_NodeClick(g_oAudioCDsNode->child(first));
    else
        SayNoAudioCD();
}

void frmMain::cAudioCDRipper1_Error(int32_t code, const QString& text)
{
    platform::MsgBox(text + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')'),
                     platform::vbOKOnly, QString(), this);
}
