// The shared main of every test executable: a QApplication on the offscreen platform, a private
// home, the C.UTF-8 locale, and the scripted presenter installed so no modal window can block.

#include "ScriptedPresenter.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    testenv::root();
    testenv::freshUserFolders();
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ScriptedPresenter presenter;
    platform::setPresenter(&presenter);
    const int result = RUN_ALL_TESTS();
    platform::setPresenter(nullptr);
    return result;
}
