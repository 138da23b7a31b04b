/*
 * Asks the login manager on the system bus whether the user may log off, power off or reboot, and
 * requests those actions there. Tests can install another PowerControl in its place. Each bus
 * error becomes an EACCES failure whose text is the error's message, or its name when the message
 * is empty. powerControl() returns the installed override when there is one, else a logind
 * instance kept for the process.
 */
#include "platform/PowerControl.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

#include <cerrno>

namespace platform {
namespace {

PowerControl* g_override = nullptr;

QDBusInterface* manager()
{
    // Built on first use and then shared by every call for the rest of the process.
    static QDBusInterface iface(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    return &iface;
}

Failure refusal(const QString& text)
{
    return Failure{EACCES, text, FailureSource("PowerControl")};
}

Failure busFailure(const QDBusError& error)
{
    return refusal(error.message().isEmpty() ? error.name() : error.message());
}

} // namespace

Result<> LogindPowerControl::mayRequest(SessionAction action)
{
    if (action == SessionAction::LogOff)
        return {}; // one's own session may always be ended
    // Any action other than LogOff or Reboot is treated as PowerOff.
    const QString method = action == SessionAction::Reboot ? QStringLiteral("CanReboot")
                                                           : QStringLiteral("CanPowerOff");
    const QDBusReply<QString> reply = manager()->call(method);
    if (!reply.isValid())
        return busFailure(reply.error());
    // "challenge": allowed after the user authenticates, which logind arranges.
    if (reply.value() == QLatin1String("yes") || reply.value() == QLatin1String("challenge"))
        return {};
    return refusal(QStringLiteral("The login manager answers \"%1\".").arg(reply.value()));
}

Result<> LogindPowerControl::request(SessionAction action)
{
    QDBusMessage reply;
    switch (action) {
    case SessionAction::PowerOff:
        // The true argument lets logind ask the user to authenticate, which matches the
        // "challenge" answer that mayRequest accepts.
        reply = manager()->call(QStringLiteral("PowerOff"), true);
        break;
    case SessionAction::Reboot:
        reply = manager()->call(QStringLiteral("Reboot"), true);
        break;
    case SessionAction::LogOff: {
        const QString session = qEnvironmentVariable("XDG_SESSION_ID");
        // A missing session id is refused before any bus call is made.
        if (session.isEmpty())
            return refusal(QStringLiteral("This program does not run in a login session."));
        reply = manager()->call(QStringLiteral("TerminateSession"), session);
        break;
    }
    }
    if (reply.type() == QDBusMessage::ErrorMessage)
        return busFailure(QDBusError(reply));
    return {};
}

PowerControl& powerControl()
{
    static LogindPowerControl logind;
    // The override is not owned, so whoever installs it must keep it alive until
    // setPowerControl(nullptr).
    return g_override ? *g_override : logind;
}

void setPowerControl(PowerControl* replacement)
{
    g_override = replacement;
}

} // namespace platform
