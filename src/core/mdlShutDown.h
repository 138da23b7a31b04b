#pragma once
// Asking the system to end the session, turn the computer off or restart it. Each call returns
// its outcome; a failure carries the module's number and the text to report.

#include "platform/Result.h"

#include <QString>

#include <cstdint>

// The flags of the request, as the old platform numbered them.
constexpr int32_t EWX_LOGOFF = 0;
constexpr int32_t EWX_SHUTDOWN = 1;
constexpr int32_t EWX_REBOOT = 2;
constexpr int32_t EWX_FORCE = 4;
constexpr int32_t EWX_POWEROFF = 8;

// The module's error numbers.
constexpr int32_t kErrShutdownFailed = int32_t(0x8004062Bu);
constexpr int32_t kErrNoPrivilegeValue = int32_t(0x8004062Cu);
constexpr int32_t kErrNoProcess = int32_t(0x8004062Du);
constexpr int32_t kErrNoPrivilege = int32_t(0x8004062Eu);
constexpr int32_t kErrInvalidShutdownFlags = int32_t(0x8004062Fu);

// Success when the request was accepted. Flags outside 0..31 are refused. A failure's source is
// "<program>.mShutDown".
Result<> ShutdownSystem(int32_t flags);
// Success when this user may turn the computer off.
Result<> EnableShutdownPrivilege();
// The privilege step always applies here.
bool IsWindowsNT();
// The system's text for an error number.
QString GetSystemErrorText(int32_t code);
