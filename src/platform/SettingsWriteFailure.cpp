#include "platform/SettingsWriteFailure.h"

#include <QSet>

namespace platform {
namespace {
SettingsWriteFailureHandler g_handler;
QSet<QString> g_failing; // files whose failure was told and that have not been written since
} // namespace

void setSettingsWriteFailureHandler(SettingsWriteFailureHandler handler)
{
    g_handler = std::move(handler);
    g_failing.clear();
}

void noteSettingsWrite(const QString& file, bool written, const QString& reason)
{
    if (written) {
        g_failing.remove(file);
        return;
    }
    if (g_failing.contains(file))
        return;
    g_failing.insert(file);
    if (g_handler)
        g_handler(file, reason);
}

} // namespace platform
