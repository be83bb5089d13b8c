#include "Platform/Linux/LogindShutdown.h"

#include <QtCore/QTimer>

namespace qelvane {

LogindShutdown::LogindShutdown(std::function<void()> handler, QDBusConnection bus)
    : m_handler(std::move(handler)), m_receiver(std::make_unique<QTimer>())
{
    // The notice restarts a zero-delay timer: a plain QTimer slot is a receiver that needs no generated
    // meta-object, and the handler then runs on a fresh turn of the loop.
    m_receiver->setSingleShot(true);
    m_receiver->setInterval(0);
    QObject::connect(m_receiver.get(), &QTimer::timeout, [this] { m_handler(); });
    if (!bus.isConnected())
        return;
    m_watching = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForShutdown"),
                             m_receiver.get(), SLOT(start()));
}

LogindShutdown::~LogindShutdown() = default;

} // namespace qelvane
