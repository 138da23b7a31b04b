#include "platform/DesktopOpener.h"

#include <QDesktopServices>

namespace platform {
namespace {
std::function<bool(const QUrl&)> g_handler;
}  // namespace

bool openWithDesktop(const QUrl& url)
{
    if (g_handler)
        return g_handler(url);
    return QDesktopServices::openUrl(url);
}

void setDesktopOpenHandler(std::function<bool(const QUrl&)> handler)
{
    g_handler = std::move(handler);
}

}  // namespace platform
