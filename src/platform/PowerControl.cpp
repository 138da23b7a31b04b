#include "platform/PowerControl.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace platform {
namespace {

PowerControl* g_override = nullptr;

QDBusInterface* manager()
{
    static QDBusInterface iface(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    return &iface;
}

QString busError(const QDBusError& error)
{
    return error.message().isEmpty() ? error.name() : error.message();
}

} // namespace

bool LogindPowerControl::mayRequest(SessionAction action, QString* reason)
{
    if (action == SessionAction::LogOff)
        return true; // one's own session may always be ended
    const QString method = action == SessionAction::Reboot ? QStringLiteral("CanReboot")
                                                           : QStringLiteral("CanPowerOff");
    const QDBusReply<QString> reply = manager()->call(method);
    if (!reply.isValid()) {
        if (reason)
            *reason = busError(reply.error());
        return false;
    }
    // "challenge": allowed after the user authenticates, which logind arranges.
    if (reply.value() == QLatin1String("yes") || reply.value() == QLatin1String("challenge"))
        return true;
    if (reason)
        *reason = QStringLiteral("The login manager answers \"%1\".").arg(reply.value());
    return false;
}

bool LogindPowerControl::request(SessionAction action, QString* error)
{
    QDBusMessage reply;
    switch (action) {
    case SessionAction::PowerOff:
        reply = manager()->call(QStringLiteral("PowerOff"), true);
        break;
    case SessionAction::Reboot:
        reply = manager()->call(QStringLiteral("Reboot"), true);
        break;
    case SessionAction::LogOff: {
        const QString session = qEnvironmentVariable("XDG_SESSION_ID");
        if (session.isEmpty()) {
            if (error)
                *error = QStringLiteral("This program does not run in a login session.");
            return false;
        }
        reply = manager()->call(QStringLiteral("TerminateSession"), session);
        break;
    }
    }
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (error)
            *error = busError(QDBusError(reply));
        return false;
    }
    return true;
}

PowerControl& powerControl()
{
    static LogindPowerControl logind;
    return g_override ? *g_override : logind;
}

void setPowerControl(PowerControl* replacement)
{
    g_override = replacement;
}

} // namespace platform
