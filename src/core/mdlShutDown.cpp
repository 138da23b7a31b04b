#include "core/mdlShutDown.h"

#include "platform/PowerControl.h"

#include <cstring>

namespace {

ShutdownError g_lastError;

void raise(int32_t number, const QString& description)
{
    g_lastError.Number = number;
    g_lastError.Source = VbErr::sourceFor("mShutDown");
    g_lastError.Description = description;
}

platform::SessionAction actionFor(int32_t flags)
{
    if (flags & EWX_REBOOT)
        return platform::SessionAction::Reboot;
    if (flags & (EWX_SHUTDOWN | EWX_POWEROFF))
        return platform::SessionAction::PowerOff;
    return platform::SessionAction::LogOff;
}

bool enablePrivilegeFor(platform::SessionAction action)
{
    QString reason;
    if (platform::powerControl().mayRequest(action, &reason))
        return true;
    raise(kErrNoPrivilege, QStringLiteral("Can't enable shutdown: You do not have the privileges "
                                          "to shutdown this system. [") +
                               reason + QLatin1Char(']'));
    return false;
}

} // namespace

bool ShutdownSystem(int32_t flags)
{
    g_lastError = ShutdownError{};
    if (flags < 0 || flags > 31) {
        raise(kErrInvalidShutdownFlags,
              QStringLiteral("Invalid parameter to ShutdownSystem: ") + QString::number(flags));
        return false;
    }
    const platform::SessionAction action = actionFor(flags);
    if (IsWindowsNT() && !enablePrivilegeFor(action))
        return false;
    QString error;
    if (platform::powerControl().request(action, &error))
        return true;
    raise(kErrShutdownFailed, QStringLiteral("ShutdownSystem failed: ") + error);
    return false;
}

bool EnableShutdownPrivilege()
{
    g_lastError = ShutdownError{};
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

const ShutdownError& LastShutdownError()
{
    return g_lastError;
}
