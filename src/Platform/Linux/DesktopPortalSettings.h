#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtDBus/QDBusConnection>

#include <optional>

class QObject;

namespace qelvane::DesktopPortalSettings {

// One setting of the desktop's settings portal (org.freedesktop.portal.Settings), e.g.
// "org.freedesktop.appearance" "color-scheme", blocking for at most a short while. Absent when the
// portal or the setting is missing.
std::optional<QVariant> read(QDBusConnection& bus, const QString& space, const QString& key);

// Calls `receiver`'s `slot` (no arguments) whenever the portal reports that a setting changed.
bool connectChanged(QDBusConnection& bus, QObject* receiver, const char* slot);
void disconnectChanged(QDBusConnection& bus, QObject* receiver, const char* slot);

} // namespace qelvane::DesktopPortalSettings
