#pragma once
// The main window's preview player: the player panel's slider, time labels and level graphs, the
// hosted player with its three timers, and the panel's Play, Pause and Stop buttons. The window
// says what would be played; the player tells it what to show of the playing: the status text,
// the bold playing row, and when to move on to the next marked row.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QTimer;
class QTreeWidgetItem;
class QWidget;
class cAudioGraph;
class cPlayer;
class cSlider;
class cToolbar;

// What the window offers for playing: the current row of the rows shown.
struct PreviewChoice {
    // The rows shown; with none nothing plays, not even a paused item resumes.
    int rows = 0;
    // The current row (from 1) and its file; 0 when there is no current row.
    int row = 0;
    QString file;
    // The list's node the rows come from; it carries the playing mark while its item plays.
    QTreeWidgetItem* node = nullptr;
};

class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    using Chooser = std::function<PreviewChoice()>;
    // The controls go into `panel`, beside its `buttons`; `window` owns the player and the
    // messages it shows, and is asked through `choose` at each start.
    PreviewPlayer(QWidget* window, QWidget* panel, cToolbar* buttons, Chooser choose);

    // Play: resumes a paused item, plays the current one again when one is playing, or starts
    // the current row's file.
    void StartPlay();
    void StopPlay();
    void PausePlay(bool pressed);
    // Stop as the button does: a paused item is resumed first, so that it stops as a playing one.
    void StopAction();
    // The current file's length shown before it is played; nothing changes while one plays.
    void LoadSelectedIntoPlayer();
    // At unload: the timers stop, the player and the graphs are closed.
    void ReleasePlayer();
    // The graphs follow the title strip's colours.
    void SetGraphsBackColor(int32_t vbColor);
    void SetGraphsTextColor(int32_t vbColor);

signals:
    // The main status panel's text and picture.
    void stateSaid(const QString& text, int image);
    // The player's own report of a failed start: the main status text only.
    void errorSaid(const QString& text);
    // The row shown bold while it plays; 0: none.
    void playingRowChanged(int row);
    // The current row's file is gone (the message was shown): the list is read again.
    void fileMissing();
    // A paused item resumed by Play: every pressed "Pause" is released.
    void resumed();
    // An item ended, played through or stopped; the panel is back at its start.
    void playEnded();
    // An item played to its end, and the settings ask for the next marked row to follow.
    void nextMarkedWanted();

private:
    void cPlayer1_PlayEnded();
    void tlbrPlayButtons_ButtonClick(int index);
    void cSlider1_SlideStart();
    void cSlider1_SlideEnd();
    void tmSlider_Timer();
    void tmrAudioData_Timer();
    void tmrPlayer_Timer();

    QWidget* m_window;
    cToolbar* tlbrPlayButtons;
    Chooser m_choose;
    cPlayer* cPlayer1 = nullptr;
    cAudioGraph* cAudioGraphAmp = nullptr;
    cAudioGraph* cAudioGraphFreq = nullptr;
    cSlider* cSlider1 = nullptr;
    QFrame* picPlayTime = nullptr;
    QLabel* lblCurrentPositionSec = nullptr;
    QLabel* lbTotalLengthSec = nullptr;
    QTimer* tmSlider = nullptr;
    QTimer* tmrAudioData = nullptr;
    // Plays the current row again after the playing item was stopped for it.
    QTimer* tmrPlayer = nullptr;
    // The node selected when playback started; it carries the playing mark while set.
    QTreeWidgetItem* m_nodePlaying = nullptr;
};
