#pragma once
// Ending the session or turning the computer off, through systemd-logind on the system bus.
// Tests install a fake: no test may power anything off.

#include <QString>

namespace platform {

enum class SessionAction { LogOff, PowerOff, Reboot };

class PowerControl {
public:
    virtual ~PowerControl() = default;
    // Whether this user may ask for the action at all (perhaps after authenticating); when not,
    // *reason says why.
    virtual bool mayRequest(SessionAction action, QString* reason) = 0;
    // Asks for the action; false with *error when the request was refused or failed.
    virtual bool request(SessionAction action, QString* error) = 0;
};

class LogindPowerControl : public PowerControl {
public:
    bool mayRequest(SessionAction action, QString* reason) override;
    bool request(SessionAction action, QString* error) override;
};

// The power control in force; logind's unless a test installed another. Not owned.
PowerControl& powerControl();
void setPowerControl(PowerControl* replacement); // nullptr restores logind's

} // namespace platform
