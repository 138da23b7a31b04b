// The preview player of the main window: the player panel with its slider, time labels, buttons
// and level graphs; the three timers; the status text, the bold playing row and the playing mark
// on the list's node; and the move to the next marked row when an item has played to its end.

#include "mainwindow/frmMain.h"

#include "components/cGrid.h"
#include "components/cSlider.h"
#include "components/cStatusBar.h"
#include "components/cToolbar.h"
#include "components/cTreeView.h"
#include "components/media/cAudioGraph.h"
#include "components/media/cPlayer.h"
#include "core/WindowModes.h"
#include "itemlists/ItemsListModel.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr int kImagePlaying = 38;
constexpr int kImageReady = 47;

// Seconds to a whole number: to the nearest, halves to the even one.
int32_t wholeSeconds(double seconds)
{
    return int32_t(std::nearbyint(seconds));
}

QTimer* makeTimer(QObject* owner, const char* name, int interval)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    return t;
}

QLabel* makeTimeLabel(QWidget* parent, const char* name, const QString& text, QRect twips)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(TwipsToPixels(twips.x()), TwipsToPixels(twips.y()), TwipsToPixels(twips.width()),
                   TwipsToPixels(twips.height()));
    return l;
}

// The designed strip was measured for a smaller font than the desktop's: each label grows to its
// widest text, the labels stay side by side, and the strip keeps its right edge inside the panel.
struct StripLabel {
    QLabel* label;
    const char* widest;
};

void FitTimeStrip(QFrame* strip, std::initializer_list<StripLabel> labels)
{
    int x = TwipsToPixels(120);
    int height = TwipsToPixels(180);
    for (const StripLabel& l : labels) {
        const QFontMetrics metrics(l.label->font());
        const int width = std::max(l.label->width(),
                                   metrics.horizontalAdvance(QString::fromLatin1(l.widest)) + 2);
        l.label->setGeometry(x, 0, width, std::max(l.label->height(), metrics.height()));
        x += width + TwipsToPixels(30);
        height = std::max(height, l.label->height());
    }
    const int width = std::max(TwipsToPixels(1575), x);
    const int right = TwipsToPixels(1880 + 1575);
    strip->setGeometry(std::min(TwipsToPixels(1880), right - width), TwipsToPixels(480), width,
                       height);
}

} // namespace

void frmMain::BuildPlayer()
{
    cPlayer1 = new cPlayer(this);
    cPlayer1->setObjectName(QStringLiteral("cPlayer1"));
    connect(cPlayer1, &cPlayer::PlayEnded, this, &frmMain::cPlayer1_PlayEnded);
    // The player's own report of a failed start goes where the window says what it does.
    connect(cPlayer1, &cPlayer::Error, this, [this](const QString& text) {
        if (cStatusBar1)
            cStatusBar1->PanelText(QStringLiteral("Main"), text);
    });

    // The slider's place and width are the layout pass's; it is found there by its name.
    cSlider1 = new cSlider(picPlayer);
    cSlider1->setObjectName(QStringLiteral("cSlider1"));
    cSlider1->setAccessibleName(QStringLiteral("Position"));
    cSlider1->setGeometry(0, TwipsToPixels(80), TwipsToPixels(3285), TwipsToPixels(390));
    connect(cSlider1, &cSlider::SlideStart, this, &frmMain::cSlider1_SlideStart);
    connect(cSlider1, &cSlider::SlideEnd, this, &frmMain::cSlider1_SlideEnd);

    picPlayTime = new QFrame(picPlayer);
    picPlayTime->setObjectName(QStringLiteral("picPlayTime"));
    lblCurrentPositionSec = makeTimeLabel(picPlayTime, "lblCurrentPositionSec",
                                          QStringLiteral("0:00:00"), QRect(120, 0, 615, 165));
    QLabel* dash =
        makeTimeLabel(picPlayTime, "lblTimeSeparator", QStringLiteral("-"), QRect(760, 0, 45, 165));
    lbTotalLengthSec = makeTimeLabel(picPlayTime, "lbTotalLengthSec", QStringLiteral("0:00:00"),
                                     QRect(840, 0, 615, 165));
    // The position keeps to the dash, as the length does on its other side.
    lblCurrentPositionSec->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FitTimeStrip(
        picPlayTime,
        {{lblCurrentPositionSec, "00:00:00"}, {dash, "-"}, {lbTotalLengthSec, "00:00:00"}});

    cAudioGraphFreq = new cAudioGraph(cAudioGraph::Kind::Frequency, picPlayer);
    cAudioGraphFreq->setObjectName(QStringLiteral("cAudioGraphFreq"));
    cAudioGraphFreq->setGeometry(TwipsToPixels(1560), TwipsToPixels(700), TwipsToPixels(1815),
                                 TwipsToPixels(360));
    cAudioGraphAmp = new cAudioGraph(cAudioGraph::Kind::Level, picPlayer);
    cAudioGraphAmp->setObjectName(QStringLiteral("cAudioGraphAmp"));
    cAudioGraphAmp->setGeometry(TwipsToPixels(1800), TwipsToPixels(1560), TwipsToPixels(1695),
                                TwipsToPixels(360));
    cAudioGraphAmp->GraphColor3(appSettings().general.lAppColor);
    cAudioGraphAmp->GraphColor2(appSettings().general.lTextColor);
    cAudioGraphFreq->GraphColor3(appSettings().general.lAppColor);
    cAudioGraphFreq->GraphColor1(appSettings().general.lTextColor);

    tmSlider = makeTimer(this, "tmSlider", 200);
    connect(tmSlider, &QTimer::timeout, this, &frmMain::tmSlider_Timer);
    tmrAudioData = makeTimer(this, "tmrAudioData", 100);
    connect(tmrAudioData, &QTimer::timeout, this, &frmMain::tmrAudioData_Timer);
    tmrPlayer = makeTimer(this, "tmrPlayer", 200);
    connect(tmrPlayer, &QTimer::timeout, this, &frmMain::tmrPlayer_Timer);

    connect(tlbrPlayButtons, &cToolbar::ButtonClick, this, &frmMain::tlbrPlayButtons_ButtonClick);
}

// --- the three actions ---

void frmMain::StartPlay()
{
    if (!cPlayer1 || m_items->Rows() == 0)
        return;
    if (cPlayer1->IsPaused()) {
        cPlayer1->Resume();
        // The pressed "Pause" would otherwise make the next press a resume of a playing item.
        tlbrPlayButtons->ButtonChecked(QStringLiteral("Pause"), false);
        if (tlbrRecorder)
            tlbrRecorder->ButtonChecked(QStringLiteral("Pause"), false);
        return;
    }
    if (!tmrPlayer->isActive() && cPlayer1->IsPlaying()) {
        // The panel is left as it is: the end handler resets it, and the timer plays again.
        cPlayer1->Stop();
        tmrPlayer->start();
        return;
    }
    const int row = cGrid1->SelectedRow();
    if (!m_items->isRow(row))
        return;
    const QString file = m_items->text(row, ciFile);
    if (!QFileInfo(file).isFile()) {
        platform::MsgBox(file + QStringLiteral(" is not existed."),
                         platform::vbOKOnly | platform::vbInformation, QString(), this);
        // The list is read again from its file.
        if (QTreeWidgetItem* node = cTreeView1->SelectedItem())
            cTreeView1_NodeClick(node);
        return;
    }
    const int32_t result = cPlayer1->Play(file, appSettings().general.lAudioDevice);
    if (result != 0) {
        cPlayer1->ShowError(result);
        return;
    }
    cStatusBar1->PanelText(QStringLiteral("Main"), QStringLiteral("Playing"));
    cStatusBar1->PanelIcon(QStringLiteral("Main"), kImagePlaying);
    const int32_t length = wholeSeconds(cPlayer1->Duration());
    cSlider1->Max(length <= 0 ? 1 : length);
    m_nodePlaying = cTreeView1->SelectedItem();
    cTreeView::PlayingMark(m_nodePlaying, true);
    lbTotalLengthSec->setText(cPlayer::FormatSeconds(length));
    tmSlider->start();
    tmrAudioData->start();
    m_items->SetRowBold(row, true);
}

void frmMain::PausePlay(bool pressed)
{
    if (!cPlayer1 || !cPlayer1->IsPlaying()) {
        tlbrPlayButtons->ButtonChecked(QStringLiteral("Pause"), false);
        return;
    }
    if (pressed)
        cPlayer1->Pause();
    else
        cPlayer1->Resume();
}

void frmMain::StopAction()
{
    if (!cPlayer1)
        return;
    if (cPlayer1->IsPaused())
        cPlayer1->Resume();
    if (cPlayer1->IsPlaying())
        StopPlay();
}

void frmMain::StopPreview()
{
    // A stop made for a command is the Stop action: it clears the playing node first, so the end
    // that follows never moves the selection to another row (which a removal would then take).
    StopAction();
}

void frmMain::StopPlay()
{
    if (!cPlayer1)
        return;
    tlbrPlayButtons->ButtonEnabled(QStringLiteral("Play"), true);
    tlbrPlayButtons->ButtonChecked(QStringLiteral("Pause"), false);
    if (!cPlayer1->IsPlaying())
        return;
    tmrAudioData->stop();
    cPlayer1->Stop();
    cAudioGraphAmp->Clear();
    cAudioGraphFreq->Clear();
    cTreeView::PlayingMark(m_nodePlaying, false);
    m_nodePlaying = nullptr;
    tmSlider->stop();
}

void frmMain::tlbrPlayButtons_ButtonClick(int index)
{
    const QString key = tlbrPlayButtons->ButtonKey(index);
    if (key == QLatin1String("Play"))
        StartPlay();
    else if (key == QLatin1String("Pause"))
        PausePlay(tlbrPlayButtons->ButtonChecked(index));
    else if (key == QLatin1String("Stop"))
        StopAction();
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

void frmMain::cPlayer1_PlayEnded()
{
    tmrAudioData->stop();
    tmSlider->stop();
    cSlider1->Value(0);
    cAudioGraphAmp->Clear();
    cAudioGraphFreq->Clear();
    lblCurrentPositionSec->setText(QStringLiteral("0:00:00"));
    PressToolsButton("Stop");
    cStatusBar1->PanelText(QStringLiteral("Main"), QStringLiteral("Ready."));
    cStatusBar1->PanelIcon(QStringLiteral("Main"), kImageReady);
    m_items->SetRowUnBold();
    if (!m_nodePlaying)
        return;
    cTreeView::PlayingMark(m_nodePlaying, false);
    if (!appSettings().general.bGoToNextItem || tmrPlayer->isActive())
        return;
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

void frmMain::LoadSelectedIntoPlayer()
{
    if (!cPlayer1 || m_items->Rows() == 0)
        return;
    const int row = cGrid1->SelectedRow();
    const QString file = m_items->isRow(row) ? m_items->text(row, ciFile) : QString();
    if (file.isEmpty() || cPlayer1->IsPlaying() || !QFileInfo(file).isFile())
        return;
    if (cPlayer1->OpenInfo(file) != 0)
        return;
    lbTotalLengthSec->setText(cPlayer::FormatSeconds(wholeSeconds(cPlayer1->Duration())));
    lblCurrentPositionSec->setText(QStringLiteral("0:00:00"));
}

void frmMain::ReleasePlayer()
{
    if (!cPlayer1)
        return;
    tmSlider->stop();
    tmrAudioData->stop();
    tmrPlayer->stop();
    cPlayer1->Close();
    cAudioGraphAmp->Close();
    cAudioGraphFreq->Close();
}

// --- the slider and the timers ---

void frmMain::cSlider1_SlideStart()
{
    if (cPlayer1->IsPlaying())
        tmSlider->stop();
}

void frmMain::cSlider1_SlideEnd()
{
    if (!cPlayer1->IsPlaying())
        return;
    cPlayer1->Seek(cSlider1->Value());
    tmSlider->start();
}

void frmMain::tmSlider_Timer()
{
    const int32_t position = wholeSeconds(cPlayer1->Position());
    cSlider1->Value(position);
    lblCurrentPositionSec->setText(cPlayer::FormatSeconds(position));
}

void frmMain::tmrAudioData_Timer()
{
    if (!cPlayer1->IsPlaying())
        return;
    // Fed whether they are shown or not.
    for (cAudioGraph* graph : {cAudioGraphAmp, cAudioGraphFreq}) {
        graph->FeedData(cPlayer1->AudioData());
        graph->Draw();
    }
}

void frmMain::tmrPlayer_Timer()
{
    tmrPlayer->stop();
    StartPlay();
}
