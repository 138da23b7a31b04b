// The main window's preview player: the panel it builds, the three actions, the end of an item
// and the move to the next marked row it asks for, the slider and the timers.

#include "mainwindow/PreviewPlayer.h"

#include "components/audio/DiscTrackSource.h"
#include "components/cSlider.h"
#include "components/cToolbar.h"
#include "components/cTreeView.h"
#include "components/media/cAudioGraph.h"
#include "components/media/cPlayer.h"
#include "core/WindowModes.h"
#include "platform/Presenter.h"
#include "settings/Settings.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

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

PreviewPlayer::PreviewPlayer(QWidget* window, QWidget* panel, cToolbar* buttons, Chooser choose)
    : QObject(window), m_window(window), tlbrPlayButtons(buttons), m_choose(std::move(choose))
{
    setObjectName(QStringLiteral("PreviewPlayer"));
    cPlayer1 = new cPlayer(this);
    cPlayer1->setObjectName(QStringLiteral("cPlayer1"));
    connect(cPlayer1, &cPlayer::PlayEnded, this, &PreviewPlayer::cPlayer1_PlayEnded);
    connect(cPlayer1, &cPlayer::Error, this, &PreviewPlayer::errorSaid);

    // The slider's place and width are the layout pass's; it is found there by its name.
    cSlider1 = new cSlider(panel);
    cSlider1->setObjectName(QStringLiteral("cSlider1"));
    cSlider1->setAccessibleName(QStringLiteral("Position"));
    cSlider1->setGeometry(0, TwipsToPixels(80), TwipsToPixels(3285), TwipsToPixels(390));
    connect(cSlider1, &cSlider::SlideStart, this, &PreviewPlayer::cSlider1_SlideStart);
    connect(cSlider1, &cSlider::SlideEnd, this, &PreviewPlayer::cSlider1_SlideEnd);

    picPlayTime = new QFrame(panel);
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

    cAudioGraphFreq = new cAudioGraph(cAudioGraph::Kind::Frequency, panel);
    cAudioGraphFreq->setObjectName(QStringLiteral("cAudioGraphFreq"));
    cAudioGraphFreq->setGeometry(TwipsToPixels(1560), TwipsToPixels(700), TwipsToPixels(1815),
                                 TwipsToPixels(360));
    cAudioGraphAmp = new cAudioGraph(cAudioGraph::Kind::Level, panel);
    cAudioGraphAmp->setObjectName(QStringLiteral("cAudioGraphAmp"));
    cAudioGraphAmp->setGeometry(TwipsToPixels(1800), TwipsToPixels(1560), TwipsToPixels(1695),
                                TwipsToPixels(360));
    cAudioGraphAmp->GraphColor3(appSettings().general.lAppColor);
    cAudioGraphAmp->GraphColor2(appSettings().general.lTextColor);
    cAudioGraphFreq->GraphColor3(appSettings().general.lAppColor);
    cAudioGraphFreq->GraphColor1(appSettings().general.lTextColor);

    tmSlider = makeTimer(this, "tmSlider", 200);
    connect(tmSlider, &QTimer::timeout, this, &PreviewPlayer::tmSlider_Timer);
    tmrAudioData = makeTimer(this, "tmrAudioData", 100);
    connect(tmrAudioData, &QTimer::timeout, this, &PreviewPlayer::tmrAudioData_Timer);
    tmrPlayer = makeTimer(this, "tmrPlayer", 200);
    connect(tmrPlayer, &QTimer::timeout, this, &PreviewPlayer::tmrPlayer_Timer);

    connect(tlbrPlayButtons, &cToolbar::ButtonClick, this,
            &PreviewPlayer::tlbrPlayButtons_ButtonClick);
}

// --- the three actions ---

void PreviewPlayer::StartPlay()
{
    const PreviewChoice chosen = m_choose();
    if (chosen.rows == 0)
        return;
    if (cPlayer1->IsPaused()) {
        cPlayer1->Resume();
        // The pressed "Pause" would otherwise make the next press a resume of a playing item.
        tlbrPlayButtons->ButtonChecked(QStringLiteral("Pause"), false);
        emit resumed();
        return;
    }
    if (!tmrPlayer->isActive() && cPlayer1->IsPlaying()) {
        // The panel is left as it is: the end handler resets it, and the timer plays again.
        cPlayer1->Stop();
        tmrPlayer->start();
        return;
    }
    if (chosen.row == 0)
        return;
    QString missing;
    if (const std::optional<DiscTrackName> track = discTrackOf(chosen.file)) {
        // A disc's track is there when its disc is: the reason names the drive and the track.
        checkDiscTrack(*track, missing);
    } else if (!QFileInfo(chosen.file).isFile()) {
        missing = chosen.file + QStringLiteral(" is not existed.");
    }
    if (!missing.isEmpty()) {
        platform::MsgBox(missing, platform::vbOKOnly | platform::vbInformation, QString(),
                         m_window);
        emit fileMissing();
        return;
    }
    const int32_t result = cPlayer1->Play(chosen.file, appSettings().general.lAudioDevice);
    if (result != 0) {
        cPlayer1->ShowError(result);
        return;
    }
    emit stateSaid(QStringLiteral("Playing"), kImagePlaying);
    const int32_t length = wholeSeconds(cPlayer1->Duration());
    cSlider1->Max(length <= 0 ? 1 : length);
    m_nodePlaying = chosen.node;
    cTreeView::PlayingMark(m_nodePlaying, true);
    lbTotalLengthSec->setText(cPlayer::FormatSeconds(length));
    tmSlider->start();
    tmrAudioData->start();
    emit playingRowChanged(chosen.row);
}

void PreviewPlayer::PausePlay(bool pressed)
{
    if (!cPlayer1->IsPlaying()) {
        tlbrPlayButtons->ButtonChecked(QStringLiteral("Pause"), false);
        return;
    }
    if (pressed)
        cPlayer1->Pause();
    else
        cPlayer1->Resume();
}

void PreviewPlayer::StopAction()
{
    if (cPlayer1->IsPaused())
        cPlayer1->Resume();
    if (cPlayer1->IsPlaying())
        StopPlay();
}

void PreviewPlayer::StopPlay()
{
    tlbrPlayButtons->ButtonEnabled(QStringLiteral("Play"), true);
    tlbrPlayButtons->ButtonChecked(QStringLiteral("Pause"), false);
    if (!cPlayer1->IsPlaying())
        return;
    tmrAudioData->stop();
    cPlayer1->Stop();
    cAudioGraphAmp->Clear();
    cAudioGraphFreq->Clear();
    // Cleared before the end arrives, so a stopped item never moves on to the next row.
    cTreeView::PlayingMark(m_nodePlaying, false);
    m_nodePlaying = nullptr;
    tmSlider->stop();
}

void PreviewPlayer::tlbrPlayButtons_ButtonClick(int index)
{
    const QString key = tlbrPlayButtons->ButtonKey(index);
    if (key == QLatin1String("Play"))
        StartPlay();
    else if (key == QLatin1String("Pause"))
        PausePlay(tlbrPlayButtons->ButtonChecked(index));
    else if (key == QLatin1String("Stop"))
        StopAction();
}

void PreviewPlayer::cPlayer1_PlayEnded()
{
    tmrAudioData->stop();
    tmSlider->stop();
    cSlider1->Value(0);
    cAudioGraphAmp->Clear();
    cAudioGraphFreq->Clear();
    lblCurrentPositionSec->setText(QStringLiteral("0:00:00"));
    emit playEnded();
    emit stateSaid(QStringLiteral("Ready."), kImageReady);
    emit playingRowChanged(0);
    if (!m_nodePlaying)
        return;
    cTreeView::PlayingMark(m_nodePlaying, false);
    // An item stopped to be played again is no end of the item.
    if (!appSettings().general.bGoToNextItem || tmrPlayer->isActive())
        return;
    emit nextMarkedWanted();
}

void PreviewPlayer::LoadSelectedIntoPlayer()
{
    const PreviewChoice chosen = m_choose();
    if (chosen.rows == 0)
        return;
    if (chosen.file.isEmpty() || cPlayer1->IsPlaying())
        return;
    // A selection reads no real drive's disc: the row already shows the track's length. An image's
    // track is read like a file.
    if (discTrackOf(chosen.file) ? readsAlone(chosen.file) : !QFileInfo(chosen.file).isFile())
        return;
    if (cPlayer1->OpenInfo(chosen.file) != 0)
        return;
    lbTotalLengthSec->setText(cPlayer::FormatSeconds(wholeSeconds(cPlayer1->Duration())));
    lblCurrentPositionSec->setText(QStringLiteral("0:00:00"));
}

void PreviewPlayer::ReleasePlayer()
{
    tmSlider->stop();
    tmrAudioData->stop();
    tmrPlayer->stop();
    cPlayer1->Close();
    cAudioGraphAmp->Close();
    cAudioGraphFreq->Close();
}

void PreviewPlayer::SetGraphsBackColor(int32_t vbColor)
{
    for (cAudioGraph* graph : {cAudioGraphAmp, cAudioGraphFreq})
        graph->GraphColor3(vbColor);
}

void PreviewPlayer::SetGraphsTextColor(int32_t vbColor)
{
    for (cAudioGraph* graph : {cAudioGraphAmp, cAudioGraphFreq})
        graph->GraphColor2(vbColor);
}

// --- the slider and the timers ---

void PreviewPlayer::cSlider1_SlideStart()
{
    if (cPlayer1->IsPlaying())
        tmSlider->stop();
}

void PreviewPlayer::cSlider1_SlideEnd()
{
    if (!cPlayer1->IsPlaying())
        return;
    cPlayer1->Seek(cSlider1->Value());
    tmSlider->start();
}

void PreviewPlayer::tmSlider_Timer()
{
    const int32_t position = wholeSeconds(cPlayer1->Position());
    cSlider1->Value(position);
    lblCurrentPositionSec->setText(cPlayer::FormatSeconds(position));
}

void PreviewPlayer::tmrAudioData_Timer()
{
    if (!cPlayer1->IsPlaying())
        return;
    // Fed whether they are shown or not.
    for (cAudioGraph* graph : {cAudioGraphAmp, cAudioGraphFreq}) {
        graph->FeedData(cPlayer1->AudioData());
        graph->Draw();
    }
}

void PreviewPlayer::tmrPlayer_Timer()
{
    tmrPlayer->stop();
    StartPlay();
}
