#pragma once
// The splash window shown while start-up loads the dialogs and the main window.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QFrame;
class QLabel;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QFrame* picTitle = nullptr;
    QLabel* lblAppTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblStat = nullptr;
    QFrame* Shape1 = nullptr;

    void Form_Load();
    void FadeIn();
    void ShowStatus(const QString& text);

    // The tick counter the fade waits on (milliseconds, wraps like a 32-bit counter). Tests
    // replace it to drive the fade.
    std::function<int32_t()> tickCount;

signals:
    void alphaSet(int alpha);
    void statusShown(const QString& text);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_DblClick();
};

// The splash window while it is up; null once it was unloaded (also by a double-click).
extern QPointer<frmSplash> g_frmSplash;

void ShowLoadingStatus(const QString& text);

// A millisecond tick counter since boot, as a signed 32-bit value that wraps.
int32_t GetTickCount();
