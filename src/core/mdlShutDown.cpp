/*
 * Turns an EWX_* flag word into a platform::SessionAction and asks platform::powerControl for it.
 * The Result's Failure carries one of the module's error numbers, a text with the platform's own
 * reason appended, and the source for "mShutDown". ShutdownSystem checks the flag range, then the
 * permission (IsWindowsNT always returns true), then makes the request.
 */
#include "core/mdlShutDown.h"

#include "platform/PowerControl.h"

#include <cstring>

namespace {

Failure failure(int32_t number, const QString& text)
{
    return Failure{number, text, FailureSource("mShutDown")};
}

platform::SessionAction actionFor(int32_t flags)
{
    // Reboot wins when both the reboot and the shutdown bits are set. Flags with none of the three
    // bits, 0 included, mean log off.
    if (flags & EWX_REBOOT)
        return platform::SessionAction::Reboot;
    if (flags & (EWX_SHUTDOWN | EWX_POWEROFF))
        return platform::SessionAction::PowerOff;
    return platform::SessionAction::LogOff;
}

Result<> enablePrivilegeFor(platform::SessionAction action)
{
    const Result<> allowed = platform::powerControl().mayRequest(action);
    if (allowed)
        return {};
    return failure(kErrNoPrivilege, QStringLiteral("Can't enable shutdown: You do not have the "
                                                   "privileges to shutdown this system. [") +
                                        allowed.failure().text + QLatin1Char(']'));
}

} // namespace

Result<> ShutdownSystem(int32_t flags)
{
    // Only 0..31 pass; 32, for example, fails with "32" in the text before anything is asked.
    if (flags < 0 || flags > 31)
        return failure(kErrInvalidShutdownFlags,
                       QStringLiteral("Invalid parameter to ShutdownSystem: ") +
                           QString::number(flags));
    const platform::SessionAction action = actionFor(flags);
    if (IsWindowsNT()) {
        // A missing permission fails with kErrNoPrivilege before any request is made.
        if (Result<> allowed = enablePrivilegeFor(action); !allowed)
            return allowed;
    }
    const Result<> requested = platform::powerControl().request(action);
    if (requested)
        return {};
    return failure(kErrShutdownFailed,
                   QStringLiteral("ShutdownSystem failed: ") + requested.failure().text);
}

Result<> EnableShutdownPrivilege()
{
    return enablePrivilegeFor(platform::SessionAction::PowerOff);
}

bool IsWindowsNT()
{
    return true;
}

QString GetSystemErrorText(int32_t code)
{
    return code == 0 ? QString() : QString::fromLocal8Bit(std::strerror(code));
}
