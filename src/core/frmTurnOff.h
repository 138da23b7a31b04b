#pragma once
// The countdown window shown before the computer is turned off at the end of a job: 30 seconds
// on top of everything, with "Shutdown Now" and "Cancel" (the default button).

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

class frmTurnOff : public QDialog {
    Q_OBJECT
public:
    explicit frmTurnOff(QWidget* parent = nullptr);

    int32_t lNumOfSecToShutDown = 0;

    QLabel* lblApplInfo = nullptr;
    QLabel* picIcon = nullptr;
    QLabel* lblShutdownIn = nullptr;
    QLabel* lblSecToShutDown = nullptr;
    QLabel* lblSeconds = nullptr;
    QPushButton* cmdTurnOffNow = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* Timer1 = nullptr; // 1000 ms; tests may shorten it

    void Form_Load();
    void StartShutDown(int32_t lNumOfSec);
    // Asks for the power-off (a refusal is reported), closes this window and then the main window.
    void ShutDown();
    // True once the window was unloaded (cancelled or shut down).
    bool IsUnloaded() const { return m_bUnloaded; }
    bool ShutDownRequested() const { return m_bShutDown; }

    void done(int result) override;

private:
    void Timer1_Timer();
    void cmdTurnOffNow_Click();
    void cmdCancel_Click();
    void Unload();

    bool m_bUnloaded = false;
    bool m_bShutDown = false;
};

// The countdown window while it is loaded.
extern QPointer<frmTurnOff> g_frmTurnOff;

// Loads the countdown window, starts it from the given seconds and shows it modally; returns
// when it has closed.
void StartTurnOffCountdown(int32_t seconds);

// How the countdown closes the main window: through the main window's own unload sequence (its
// exit question included). The main window registers this when it loads; the call is made from
// the event loop after the countdown window has closed.
void SetMainWindowUnloader(std::function<void()> unload);
