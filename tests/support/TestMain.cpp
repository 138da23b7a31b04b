// The shared main of every test executable: a QApplication on the offscreen platform, a private
// home, the C.UTF-8 locale, and the scripted presenter installed so no modal window can block.

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include "platform/AccessibleNames.h"
#include "platform/PowerControl.h"

#include <QApplication>

#include <cerrno>

#include <gtest/gtest.h>

namespace {
// The safety net: whatever a test does, the machine running it is never turned off. Tests of the
// shut-down path install a fake of their own.
struct NeverPowerOff : platform::PowerControl {
    Result<> mayRequest(platform::SessionAction) override { return refused(); }
    Result<> request(platform::SessionAction) override { return refused(); }
    static Failure refused()
    {
        return Failure{EACCES, QStringLiteral("tests never end the session"), QString()};
    }
};

int run(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Windows are named for assistive technology as the program names them.
    platform::installAccessibleNames();
    ::testing::InitGoogleTest(&argc, argv);
    ScriptedPresenter presenter;
    platform::setPresenter(&presenter);
    NeverPowerOff neverPowerOff;
    platform::setPowerControl(&neverPowerOff);
    const int result = RUN_ALL_TESTS();
    platform::setPresenter(nullptr);
    platform::setPowerControl(nullptr);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testenv::prepareProcess();
    testenv::endProcess(run(argc, argv));
}
