#include "app/Startup.h"
#include "platform/AccessibleNames.h"
#include "platform/ProcessEnd.h"

#include <QApplication>

namespace {
int run(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Closing the main window to the tray must not end the program; its unload ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installAccessibleNames();
    if (!Main(QCoreApplication::arguments().mid(1)))
        return 1;
    return app.exec();
}
} // namespace

int main(int argc, char** argv)
{
    endProcess(run(argc, argv));
}
