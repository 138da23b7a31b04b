#pragma once
// Whether the desktop shows tray icons. Windows that would hide in the tray stay minimised where
// it does not, or they could never be brought back.

#include <optional>

namespace platform {

bool SystemTrayAvailable();
// Tests pretend a tray (true), none (false), or go back to asking the desktop (nullopt).
void setSystemTrayAvailableOverride(std::optional<bool> available);

} // namespace platform
