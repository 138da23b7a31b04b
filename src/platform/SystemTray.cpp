#include "SystemTray.h"

#include <QSystemTrayIcon>

namespace platform {

namespace {
std::optional<bool> g_override;
}

bool SystemTrayAvailable()
{
    return g_override ? *g_override : QSystemTrayIcon::isSystemTrayAvailable();
}

void setSystemTrayAvailableOverride(std::optional<bool> available)
{
    g_override = available;
}

} // namespace platform
