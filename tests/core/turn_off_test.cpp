// The turn-off countdown and the power-off request, against a fake power control.

#include "core/frmTurnOff.h"
#include "core/mdlShutDown.h"

#include "core/AppModes.h"
#include "platform/PowerControl.h"

#include "ScriptedPresenter.h"
#include "Widgets.h"
#include "core_test_files.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>

using testwidgets::child;

namespace {

class FakePowerControl : public platform::PowerControl {
public:
    Result<> mayRequest(platform::SessionAction) override
    {
        if (!allowed)
            return Failure{EACCES, QStringLiteral("not allowed here"), QString()};
        return {};
    }
    Result<> request(platform::SessionAction action) override
    {
        requests << action;
        if (!accept)
            return Failure{EACCES, QStringLiteral("Access denied"), QString()};
        return {};
    }
    bool allowed = true;
    bool accept = true;
    QList<platform::SessionAction> requests;
};

class TurnOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitAppModes();
        platform::setPowerControl(&power);
        presenter().reset();
        SetMainWindowUnloader([this] { ++mainWindowUnloads; });
    }
    void TearDown() override
    {
        QCoreApplication::processEvents(); // nothing queued may outlive the test
        platform::setPowerControl(nullptr);
        SetMainWindowUnloader({});
        presenter().reset();
    }
    static ScriptedPresenter& presenter() { return ScriptedPresenter::instance(); }

    // Runs the countdown on a fast clock: the modal window gets a 5 ms tick, every label shown
    // is recorded, and `act` may step in after a given number of ticks.
    void runCountdown(int32_t seconds, int actAfterTicks = -1,
                      std::function<void(frmTurnOff*)> act = {})
    {
        presenter().onModal = [&](QDialog* dialog) {
            auto* window = qobject_cast<frmTurnOff*>(dialog);
            EXPECT_NE(window, nullptr);
            EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
            // The offscreen platform activates whatever it shows; a desktop would keep the
            // keyboard from a window shown without activating, and Enter would not cancel.
            EXPECT_FALSE(window->testAttribute(Qt::WA_ShowWithoutActivating));
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Turn Off Computer"));
            EXPECT_EQ(child<QLabel>(window, "lblApplInfo")->text(), QStringLiteral("Korvane 3.1"));
            labels
                << child<QLabel>(window, "lblSecToShutDown")->text(); // what the first tick showed
            int ticks = 0;
            QObject::connect(window->Timer1, &QTimer::timeout, window, [&, window] {
                labels << child<QLabel>(window, "lblSecToShutDown")->text();
                if (++ticks == actAfterTicks && act)
                    act(window);
            });
            // The clock runs once the window has come up and taken the keyboard, which a busy
            // machine may take longer for than a few fast ticks.
            window->Timer1->stop();
            window->setAttribute(Qt::WA_ShowModal);
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            window->Timer1->start(5);
            return coretest::execUntilFinished(window);
        };
        StartTurnOffCountdown(seconds);
        QCoreApplication::processEvents(); // the main window's unload is queued
    }

    FakePowerControl power;
    QStringList labels;
    int mainWindowUnloads = 0;
};

QStringList countdown(int from)
{
    QStringList expected;
    for (int i = from; i >= 0; --i)
        expected << QString::number(i);
    return expected;
}

} // namespace

TEST_F(TurnOffTest, CountsDownOncePerTickThenTurnsOffAndClosesTheMainWindow)
{
    runCountdown(30);
    EXPECT_EQ(labels, countdown(30)); // 30 at once, then 29 ... 0; the tick showing 0 turns off
    EXPECT_EQ(power.requests, QList<platform::SessionAction>{platform::SessionAction::PowerOff});
    EXPECT_EQ(mainWindowUnloads, 1);
    EXPECT_TRUE(presenter().messages.isEmpty());
    EXPECT_EQ(g_frmTurnOff, nullptr);
}

TEST_F(TurnOffTest, CancelMakesNoRequestAndTheProgramGoesOn)
{
    runCountdown(30, 3, [](frmTurnOff* w) { QTest::mouseClick(w->cmdCancel, Qt::LeftButton); });
    EXPECT_EQ(labels, (QStringList{"30", "29", "28", "27"}));
    EXPECT_TRUE(power.requests.isEmpty());
    EXPECT_EQ(mainWindowUnloads, 0);

    // Enter presses the default button, "Cancel", even with "Shutdown Now" tabbed to; Escape
    // cancels too. The keys go where the user's keys go: to the focus of the active window,
    // which the modal countdown must have taken.
    auto typeAtTheFocus = [](Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
    };
    const std::pair<Qt::Key, bool> keys[] = {{Qt::Key_Return, false},
                                             {Qt::Key_Enter, false},
                                             {Qt::Key_Return, true},
                                             {Qt::Key_Escape, false}};
    for (const auto& [key, onShutdownNow] : keys) {
        labels.clear();
        runCountdown(30, 1, [&, key = key, onShutdownNow = onShutdownNow](frmTurnOff* w) {
            EXPECT_EQ(QApplication::activeWindow(), w);
            EXPECT_EQ(QApplication::focusWidget(), w->cmdCancel);
            if (onShutdownNow) {
                typeAtTheFocus(Qt::Key_Backtab);
                EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(w, "cmdTurnOffNow"));
            }
            typeAtTheFocus(key);
        });
        EXPECT_EQ(labels, (QStringList{"30", "29"})) << key;
        EXPECT_TRUE(power.requests.isEmpty()) << key;
        EXPECT_EQ(mainWindowUnloads, 0);
    }
}

TEST_F(TurnOffTest, ShutdownNowRequestsAtOnce)
{
    QString shownWhenAsked;
    runCountdown(30, 2, [&](frmTurnOff* w) {
        QTest::mouseClick(child<QPushButton>(w, "cmdTurnOffNow"), Qt::LeftButton);
        shownWhenAsked = child<QLabel>(w, "lblSecToShutDown")->text();
        EXPECT_EQ(power.requests.size(), 1);
    });
    EXPECT_EQ(shownWhenAsked, QStringLiteral("0"));
    EXPECT_EQ(labels, (QStringList{"30", "29", "28"}));
    EXPECT_EQ(power.requests.size(), 1);
    EXPECT_EQ(mainWindowUnloads, 1);
}

TEST_F(TurnOffTest, ZeroOrNegativeStartTurnsOffOnTheFirstTick)
{
    for (int32_t start : {0, -5}) {
        power.requests.clear();
        presenter().modalCount = 0;
        auto* probe = new frmTurnOff;
        probe->StartShutDown(start);
        EXPECT_EQ(child<QLabel>(probe, "lblSecToShutDown")->text(), QString::number(start));
        EXPECT_TRUE(probe->IsUnloaded());
        EXPECT_EQ(power.requests.size(), 1);
        delete probe;
        QCoreApplication::processEvents();

        power.requests.clear();
        mainWindowUnloads = 0;
        StartTurnOffCountdown(start);
        EXPECT_EQ(power.requests.size(), 1);
        EXPECT_EQ(presenter().modalCount, 0); // nothing left to show: no window that never closes
        QCoreApplication::processEvents();
        EXPECT_EQ(mainWindowUnloads, 1);
    }
}

TEST_F(TurnOffTest, ARefusedPowerOffIsReportedNotShownAsDone)
{
    power.accept = false;
    runCountdown(2);
    EXPECT_EQ(power.requests.size(), 1);
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text, QStringLiteral("ShutdownSystem failed: Access denied"));
    EXPECT_EQ(presenter().messages[0].title, QStringLiteral("Korvane 3.1"));
    // The program still closes, through the main window's own exit sequence.
    EXPECT_EQ(mainWindowUnloads, 1);

    presenter().reset();
    power.allowed = false;
    power.requests.clear();
    runCountdown(0);
    EXPECT_TRUE(power.requests.isEmpty()); // not allowed: not even asked
    ASSERT_EQ(presenter().messages.size(), 1);
    EXPECT_EQ(presenter().messages[0].text,
              QStringLiteral("Can't enable shutdown: You do not have the privileges to shutdown "
                             "this system. [not allowed here]"));
}

TEST(ShutdownSystem, FlagsAndErrors)
{
    FakePowerControl power;
    platform::setPowerControl(&power);
    for (int32_t flags : {32, -1}) {
        const Result<> refused = ShutdownSystem(flags);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.failure().code, int32_t(0x8004062F));
        EXPECT_EQ(refused.failure().text,
                  QStringLiteral("Invalid parameter to ShutdownSystem: ") + QString::number(flags));
        EXPECT_TRUE(refused.failure().source.endsWith(QStringLiteral(".mShutDown")));
    }
    EXPECT_TRUE(power.requests.isEmpty());

    EXPECT_TRUE(ShutdownSystem(EWX_SHUTDOWN).ok());
    EXPECT_TRUE(ShutdownSystem(EWX_REBOOT | EWX_FORCE));
    EXPECT_TRUE(ShutdownSystem(EWX_LOGOFF));
    EXPECT_TRUE(ShutdownSystem(EWX_POWEROFF));
    using A = platform::SessionAction;
    EXPECT_EQ(power.requests, (QList<A>{A::PowerOff, A::Reboot, A::LogOff, A::PowerOff}));

    power.allowed = false;
    const Result<> notAllowed = EnableShutdownPrivilege();
    ASSERT_FALSE(notAllowed);
    EXPECT_EQ(notAllowed.failure().code, kErrNoPrivilege);
    EXPECT_EQ(ShutdownSystem(EWX_REBOOT).failure().code, kErrNoPrivilege);
    EXPECT_TRUE(IsWindowsNT());
    EXPECT_EQ(GetSystemErrorText(2), QStringLiteral("No such file or directory"));
    platform::setPowerControl(nullptr);
}
