#pragma once

// Kept apart from FreedesktopNotifications.h, which moc cannot read: it needs only Qt's own headers.

#include <QtCore/QObject>
#include <QtCore/QString>

namespace qelvane {

class FreedesktopNotifications;

// Hands the notification server's signals to the center; Qt D-Bus delivers signal arguments to slots only.
class FreedesktopNotificationsReceiver final : public QObject {
    Q_OBJECT
public:
    explicit FreedesktopNotificationsReceiver(FreedesktopNotifications& center) : m_center(center) {}

public Q_SLOTS:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    FreedesktopNotifications& m_center;
};

} // namespace qelvane
