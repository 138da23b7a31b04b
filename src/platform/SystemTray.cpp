/*
 * Reports whether a tray is available: the test override when one is set, else Qt's answer from
 * the desktop.
 */
#include "SystemTray.h"

#include <QSystemTrayIcon>

namespace platform {

namespace {
std::optional<bool> g_trayOverride;
}

bool SystemTrayAvailable()
{
    return g_trayOverride ? *g_trayOverride : QSystemTrayIcon::isSystemTrayAvailable();
}

void setSystemTrayAvailableOverride(std::optional<bool> available)
{
    g_trayOverride = available;
}

} // namespace platform
