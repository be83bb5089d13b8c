#include "Platform/Linux/DesktopPortalSettings.h"

#include "Platform/Linux/DBusProperty.h"

#include <QtDBus/QDBusVariant>

namespace qelvane {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

} // namespace

std::optional<QVariant> DesktopPortalSettings::read(QDBusConnection& bus, const QString& space, const QString& key)
{
    if (!bus.isConnected())
        return std::nullopt;
    // ReadOne answers the value itself; the older Read wraps it in one more variant.
    if (auto value = DBusProperty::call(bus, kPortal, kPortalPath, kSettings, QStringLiteral("ReadOne"), {space, key}))
        return value->value<QDBusVariant>().variant();
    if (auto value = DBusProperty::call(bus, kPortal, kPortalPath, kSettings, QStringLiteral("Read"), {space, key})) {
        QVariant inner = value->value<QDBusVariant>().variant();
        if (inner.canConvert<QDBusVariant>())
            inner = inner.value<QDBusVariant>().variant();
        return inner;
    }
    return std::nullopt;
}

bool DesktopPortalSettings::connectChanged(QDBusConnection& bus, QObject* receiver, const char* slot)
{
    return bus.connect(kPortal, kPortalPath, kSettings, QStringLiteral("SettingChanged"), receiver, slot);
}

void DesktopPortalSettings::disconnectChanged(QDBusConnection& bus, QObject* receiver, const char* slot)
{
    bus.disconnect(kPortal, kPortalPath, kSettings, QStringLiteral("SettingChanged"), receiver, slot);
}

} // namespace qelvane
