// The main window's side of the preview player: what it offers for playing, and what it shows of
// the playing in the status bar, the items grid and the tools toolbar.

#include "mainwindow/frmMain.h"

#include "components/cGrid.h"
#include "components/cStatusBar.h"
#include "components/cToolbar.h"
#include "components/cTreeView.h"
#include "itemlists/ItemsListModel.h"
#include "mainwindow/PreviewPlayer.h"

void frmMain::BuildPlayer()
{
    const auto choose = [this] {
        PreviewChoice chosen;
        chosen.rows = m_items->Rows();
        if (const int row = cGrid1->SelectedRow(); m_items->isRow(row)) {
            chosen.row = row;
            chosen.file = m_items->text(row, ciFile);
        }
        chosen.node = cTreeView1->SelectedItem();
        return chosen;
    };
    m_player = new PreviewPlayer(this, picPlayer, tlbrPlayButtons, choose);
    connect(m_player, &PreviewPlayer::stateSaid, this, [this](const QString& text, int image) {
        cStatusBar1->PanelText(QStringLiteral("Main"), text);
        cStatusBar1->PanelIcon(QStringLiteral("Main"), image);
    });
    connect(m_player, &PreviewPlayer::errorSaid, this, [this](const QString& text) {
        if (cStatusBar1)
            cStatusBar1->PanelText(QStringLiteral("Main"), text);
    });
    connect(m_player, &PreviewPlayer::playingRowChanged, this, [this](int row) {
        if (row > 0)
            m_items->SetRowBold(row, true);
        else
            m_items->SetRowUnBold();
    });
    // The list is read again from its file.
    connect(m_player, &PreviewPlayer::fileMissing, this, [this] {
        if (QTreeWidgetItem* node = cTreeView1->SelectedItem())
            cTreeView1_NodeClick(node);
    });
    connect(m_player, &PreviewPlayer::resumed, this, [this] {
        if (tlbrRecorder)
            tlbrRecorder->ButtonChecked(QStringLiteral("Pause"), false);
    });
    connect(m_player, &PreviewPlayer::playEnded, this, [this] { PressToolsButton("Stop"); });
    connect(m_player, &PreviewPlayer::nextMarkedWanted, this, &frmMain::PlayNextMarkedRow);
}

void frmMain::PlayNextMarkedRow()
{
    const int current = cGrid1->SelectedRow();
    const int last = m_items->Rows();
    if (current < 1 || current >= last)
        return;
    for (int row = current + 1; row <= last; ++row) {
        if (m_items->image(row, ciInc) == kImageMarked) {
            cGrid1->SelectedRow(row);
            PressToolsButton("Play");
            return;
        }
    }
}

void frmMain::StopPreview()
{
    // A stop made for a command is the Stop action: it clears the playing node first, so the end
    // that follows never moves the selection to another row (which a removal would then take).
    if (m_player)
        m_player->StopAction();
}

void frmMain::tlbrPlayButtons_ButtonDropDown(int index)
{
    if (tlbrPlayButtons->ButtonKey(index) == QLatin1String("Play"))
        ShowPopupUnder(tlbrPlayButtons, index, QStringLiteral("Open Default Player"));
}

void frmMain::PressToolsButton(const char* key)
{
    // The tools toolbar of this build carries no player keys: such a press finds no button.
    if (!tlbrRecorder)
        return;
    const int index = tlbrRecorder->ButtonIndex(QString::fromLatin1(key));
    if (index >= 0)
        tlbrRecorder_ButtonClick(index);
}
