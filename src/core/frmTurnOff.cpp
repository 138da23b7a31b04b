/*
 * A countdown dialog shown before the computer is powered off. StartTurnOffCountdown creates it,
 * calls StartShutDown and runs it modally. Timer1 then shows the remaining seconds each second and
 * counts down until a tick finds zero and calls ShutDown. ShutDown asks ShutdownSystem for
 * EWX_SHUTDOWN, reports a refusal, unloads the dialog and queues the registered main-window
 * unloader. Cancel, Escape and the close box all pass through done to cmdCancel_Click and Unload.
 */
#include "core/frmTurnOff.h"

#include "core/AppModes.h"
#include "core/mdlShutDown.h"
#include "platform/Presenter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

QPointer<frmTurnOff> g_frmTurnOff;

namespace {
// Stays empty until SetMainWindowUnloader is called; ShutDown then skips the main-window step.
std::function<void()> g_unloadMainWindow;
} // namespace

frmTurnOff::frmTurnOff(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTurnOff"));
    setWindowTitle(QStringLiteral("Turn Off Computer"));
    // Kept above every other window. It takes the keyboard when shown, so that Enter cancels.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    lblApplInfo = new QLabel(this);
    lblApplInfo->setObjectName(QStringLiteral("lblApplInfo"));
    picIcon = new QLabel(this);
    picIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    lblShutdownIn = new QLabel(QStringLiteral("Computer will shutdown in"), this);
    lblSecToShutDown = new QLabel(this);
    lblSecToShutDown->setObjectName(QStringLiteral("lblSecToShutDown"));
    QFont big = lblSecToShutDown->font();
    big.setBold(true);
    lblSecToShutDown->setFont(big);
    lblSeconds = new QLabel(QStringLiteral("Seconds"), this);
    cmdTurnOffNow = new QPushButton(QStringLiteral("Shutdown Now"), this);
    cmdTurnOffNow->setObjectName(QStringLiteral("cmdTurnOffNow"));
    cmdTurnOffNow->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // As the default button, Cancel is what Enter presses.
    cmdCancel->setDefault(true);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);

    auto* count = new QHBoxLayout;
    count->addWidget(lblShutdownIn);
    count->addWidget(lblSecToShutDown);
    count->addWidget(lblSeconds);
    count->addStretch();
    auto* text = new QVBoxLayout;
    text->addWidget(lblApplInfo);
    text->addLayout(count);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdTurnOffNow);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(Timer1, &QTimer::timeout, this, &frmTurnOff::Timer1_Timer);
    connect(cmdTurnOffNow, &QPushButton::clicked, this, &frmTurnOff::cmdTurnOffNow_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTurnOff::cmdCancel_Click);
    Form_Load();
}

void frmTurnOff::Form_Load()
{
    lblApplInfo->setText(g_sProductName + QLatin1Char(' ') + g_sVersion);
    Timer1->stop();
}

void frmTurnOff::StartShutDown(int32_t lNumOfSec)
{
    lNumOfSecToShutDown = lNumOfSec;
    lblSecToShutDown->setText(QString::number(lNumOfSec));
    Timer1->start();
    // The first tick runs at once. With 30, it shows 30 and leaves 29; later ticks show 29 down to
    // 0, and the tick that shows 0 shuts down, 30 seconds in. With 0 or less, this call shuts down
    // immediately.
    Timer1_Timer();
}

void frmTurnOff::Timer1_Timer()
{
    lblSecToShutDown->setText(QString::number(lNumOfSecToShutDown));
    if (lNumOfSecToShutDown > 0) {
        --lNumOfSecToShutDown;
    } else {
        Timer1->stop();
        ShutDown();
    }
}

void frmTurnOff::cmdTurnOffNow_Click()
{
    Timer1->stop();
    lNumOfSecToShutDown = 0;
    lblSecToShutDown->setText(QStringLiteral("0"));
    ShutDown();
}

void frmTurnOff::cmdCancel_Click()
{
    Timer1->stop();
    Unload();
}

void frmTurnOff::ShutDown()
{
    // A second call does nothing, so the system is asked at most once per dialog.
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    // A failed request still unloads the dialog and queues the main window's unload after the
    // message.
    if (const Result<> off = ShutdownSystem(EWX_SHUTDOWN); !off) {
        // The computer stays on: say so, rather than closing as if it were turning off.
        platform::MsgBox(off.failure().text, platform::vbExclamation, QString(), this);
    }
    Unload();
    // The main window goes through its own unload once this window's handler has returned.
    if (g_unloadMainWindow)
        QTimer::singleShot(0, qApp, g_unloadMainWindow);
}

void frmTurnOff::Unload()
{
    m_bUnloaded = true;
    Timer1->stop();
    // Calls QDialog::done directly, past this class's override, which would otherwise send the
    // call back into cmdCancel_Click and Unload.
    QDialog::done(m_bShutDown ? QDialog::Accepted : QDialog::Rejected);
}

void frmTurnOff::done(int result)
{
    // Escape and the close box end the countdown as "Cancel" does.
    Q_UNUSED(result);
    // Whatever result is asked for, closing always counts as Cancel; the accepted result comes
    // only from Unload after ShutDown.
    cmdCancel_Click();
}

void StartTurnOffCountdown(int32_t seconds)
{
    // Created without a parent and deleted below once the modal run returns, at which point
    // g_frmTurnOff becomes null.
    auto* window = new frmTurnOff;
    g_frmTurnOff = window;
    window->StartShutDown(seconds);
    // A countdown that ended on its first tick has nothing left to show.
    if (!window->IsUnloaded())
        platform::presenter().execModal(window);
    // Also reached when the first tick already unloaded the window, so the window is always freed.
    delete window;
}

void SetMainWindowUnloader(std::function<void()> unload)
{
    // Replaces any earlier unloader; an empty function turns the main-window step off.
    g_unloadMainWindow = std::move(unload);
}
