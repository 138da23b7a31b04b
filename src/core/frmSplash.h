#pragma once
// The splash window shown while start-up loads the dialogs and the main window.
//
// Its fade runs on a timer: FadeIn starts it and returns, and start-up goes on from fadeEnded.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QCloseEvent;
class QFrame;
class QLabel;
class QTimer;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    QFrame* picTitle = nullptr;
    QLabel* lblAppTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblStat = nullptr;
    QFrame* Shape1 = nullptr;

    void Form_Load();
    // Starts the fade from alpha 0 to 255 and returns at once; fadeEnded follows.
    void FadeIn();
    void ShowStatus(const QString& text);

    // The tick counter the fade waits on (a steady clock in milliseconds that wraps like a
    // 32-bit counter). Each step lasts until it has moved on by more than 5. Tests replace it to
    // drive the fade.
    std::function<int32_t()> tickCount;

signals:
    void alphaSet(int alpha);
    void statusShown(const QString& text);
    // Once per fade: after alpha 255, or when the window closes or goes away during the fade.
    void fadeEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_DblClick();
    void beginFadeStep(int alpha);
    void fadeTick();
    void endFade();

    QTimer* m_fadeTimer = nullptr;
    bool m_fading = false;
    int m_alpha = 0;
    int32_t m_stepStart = 0;
};

// The splash window while it is up; null once it was unloaded (also by a double-click).
extern QPointer<frmSplash> g_frmSplash;

void ShowLoadingStatus(const QString& text);

// A millisecond tick counter since boot, as a signed 32-bit value that wraps.
int32_t GetTickCount();
