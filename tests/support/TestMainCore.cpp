// The main of the test executables for libraries without widgets: a QCoreApplication, a private
// home and the C.UTF-8 locale. No presenter is needed: those libraries show nothing.

#include "TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {
int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
} // namespace

int main(int argc, char** argv)
{
    testenv::prepareProcess();
    testenv::endProcess(run(argc, argv));
}
