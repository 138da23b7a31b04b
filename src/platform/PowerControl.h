#pragma once
// Ending the session or turning the computer off, through systemd-logind on the system bus.
// Tests install a fake: no test may power anything off.

#include "platform/Result.h"

#include <QString>

namespace platform {

enum class SessionAction { LogOff, PowerOff, Reboot };

class PowerControl {
public:
    virtual ~PowerControl() = default;
    // Whether this user may ask for the action at all (perhaps after authenticating); when not,
    // the failure says why.
    virtual Result<> mayRequest(SessionAction action) = 0;
    // Asks for the action; a failure when the request was refused or failed.
    virtual Result<> request(SessionAction action) = 0;
};

class LogindPowerControl : public PowerControl {
public:
    Result<> mayRequest(SessionAction action) override;
    Result<> request(SessionAction action) override;
};

// The power control in force; logind's unless a test installed another. Not owned.
PowerControl& powerControl();
void setPowerControl(PowerControl* replacement); // nullptr restores logind's

} // namespace platform
