#pragma once
// How the settings stores, which know no windows, let the user hear that a write failed (a full
// disk, a read-only store): the windows install a handler at start-up. A failing store is told
// once, not at every value of a dialog's worth of writes, and again only after a write of that
// file has succeeded in between.

#include <QString>

#include <functional>

namespace platform {

using SettingsWriteFailureHandler = std::function<void(const QString& file, const QString& reason)>;
// An empty handler stops the reports.
void setSettingsWriteFailureHandler(SettingsWriteFailureHandler handler);

// Called by a store after each write of `file`.
void noteSettingsWrite(const QString& file, bool written, const QString& reason = QString());

} // namespace platform
