#include "Platform/Shell/LocalSocketInstanceChannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace qelvane {

namespace {

QByteArray requestLine(InstanceRequest request)
{
    return request == InstanceRequest::quit ? "quit\n" : "open-panel\n";
}

// Only the same user may ask: the folder is private, but the check costs nothing.
bool peerIsSameUser(QLocalSocket& socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace

LocalSocketInstanceChannel::LocalSocketInstanceChannel() = default;
LocalSocketInstanceChannel::~LocalSocketInstanceChannel() = default;

std::filesystem::path LocalSocketInstanceChannel::socketPath(const std::filesystem::path& directory)
{
    return directory / ".qelvane.socket";
}

bool LocalSocketInstanceChannel::listen(const std::filesystem::path& directory, Handler handler)
{
    m_handler = std::move(handler);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = QString::fromStdString(socketPath(directory).string());
    // Whoever listens holds the folder's lock, so a socket file left here is a crashed copy's.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path))
        return false;
    QObject::connect(m_server.get(), &QLocalServer::newConnection, [this] { serveNext(); });
    return true;
}

void LocalSocketInstanceChannel::serveNext()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(*socket)) {
            socket->disconnectFromServer();
            continue;
        }
        // A peer that never finishes its line is dropped.
        QTimer::singleShot(kTimeoutMs, socket, [socket] { socket->abort(); });
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(64);
            socket->write("ok\n");
            socket->flush();
            if (line == "open-panel\n")
                m_handler(InstanceRequest::openPanel);
            else if (line == "quit\n")
                m_handler(InstanceRequest::quit);
        });
    }
}

bool LocalSocketInstanceChannel::send(const std::filesystem::path& directory, InstanceRequest request)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath(directory).string()));
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    socket.write(requestLine(request));
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kTimeoutMs))
            return false;
    }
    return socket.readLine(16) == "ok\n";
}

} // namespace qelvane
