/*
 * Sends desktop-open and program-start requests to the handler a test installed, when one is set,
 * and otherwise to QDesktopServices or a detached QProcess.
 */
#include "platform/DesktopOpener.h"

#include <QDesktopServices>
#include <QProcess>

namespace platform {
namespace {
// Empty until a setter stores a function; storing an empty one again restores the real behaviour.
std::function<bool(const QUrl&)> g_handler;
std::function<bool(const QString&, const QStringList&)> g_startHandler;
} // namespace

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

bool startProgram(const QString& program, const QStringList& arguments)
{
    if (g_startHandler)
        return g_startHandler(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void setProgramStartHandler(std::function<bool(const QString&, const QStringList&)> handler)
{
    g_startHandler = std::move(handler);
}

} // namespace platform
