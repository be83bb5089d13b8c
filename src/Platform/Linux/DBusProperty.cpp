#include "Platform/Linux/DBusProperty.h"

#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

namespace qelvane {

std::optional<QVariant> DBusProperty::call(QDBusConnection& bus, const QString& service, const QString& path,
                                           const QString& interface, const QString& method,
                                           const QVariantList& arguments, int timeoutMs)
{
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst();
}

std::optional<QVariant> DBusProperty::get(QDBusConnection& bus, const QString& service, const QString& path,
                                          const QString& interface, const QString& name, int timeoutMs)
{
    const auto reply = call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("Get"), {interface, name}, timeoutMs);
    if (!reply)
        return std::nullopt;
    return reply->value<QDBusVariant>().variant();
}

} // namespace qelvane
