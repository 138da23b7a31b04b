#include "app/SingleCopy.h"
#include "app/Startup.h"
#include "platform/AccessibleNames.h"
#include "platform/Folders.h"
#include "platform/ProcessEnd.h"

#include <QApplication>

namespace {
int run(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Closing the main window to the tray must not end the program; its unload ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installAccessibleNames();
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // One copy per data folder: a later start hands its command line to the one running.
    SingleCopy copy(platform::DataFolder());
    switch (ClaimDataFolder(copy, arguments)) {
    case StartClaim::Start:
        break;
    case StartClaim::HandedOver:
        return 0;
    case StartClaim::Refused:
        return 1;
    }
    if (!Main(arguments))
        return 1;
    return app.exec();
}
} // namespace

int main(int argc, char** argv)
{
    endProcess(run(argc, argv));
}
