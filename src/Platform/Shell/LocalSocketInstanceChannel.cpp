#include "Platform/Shell/LocalSocketInstanceChannel.h"

#include "Core/Util/XdgBaseDirectories.h"
#include "Core/Util/FileDescriptor.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qelvane {

namespace {

std::string requestLine(InstanceRequest request)
{
    return request == InstanceRequest::quit ? "quit\n" : "open-panel\n";
}

// Only the same user may ask, and be asked: an abstract name is open to every user of the machine.
bool peerIsSameUser(int socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// A file path, or an abstract name after a zero byte and counted without a terminating one, as older
// builds bound it.
socklen_t socketAddress(const LocalSocketInstanceChannel::Address& at, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const std::size_t offset = at.abstract ? 1 : 0;
    const std::size_t length = std::min(at.name.size(), sizeof address.sun_path - offset - 1);
    std::memcpy(address.sun_path + offset, at.name.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + length + (at.abstract ? 0 : 1));
}

std::string systemError() { return std::strerror(errno); }

// Waits up to `timeoutMs` for `events` on `socket`; false on a timeout or an error.
bool await(int socket, short events, int timeoutMs)
{
    pollfd entry{socket, events, 0};
    int ready = 0;
    do
        ready = ::poll(&entry, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR));
}

// FNV-1a: the same folder gives the same name in every build and every run.
std::string folderHash(const std::filesystem::path& directory)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::weakly_canonical(directory, error);
    if (error)
        folder = directory.lexically_normal();
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char byte : folder.string()) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace

LocalSocketInstanceChannel::LocalSocketInstanceChannel() = default;
LocalSocketInstanceChannel::~LocalSocketInstanceChannel() = default;

LocalSocketInstanceChannel::Address LocalSocketInstanceChannel::address(const std::filesystem::path& directory,
                                                                        const char* runtimeDirectory, unsigned uid)
{
    const std::string hash = folderHash(directory);
    if (runtimeDirectory && runtimeDirectory[0] == '/') {
        const std::string path = (std::filesystem::path(runtimeDirectory) / ("qelvane-" + hash + ".socket")).string();
        if (path.size() <= kMaxPathBytes)
            return {path, false};
    }
    return {"qelvane-" + std::to_string(uid) + "-" + hash, true};
}

std::vector<LocalSocketInstanceChannel::Address> LocalSocketInstanceChannel::sendAddresses(
    const std::filesystem::path& directory, const char* runtimeDirectory, unsigned uid)
{
    std::vector<Address> addresses{address(directory, runtimeDirectory, uid)};
    const std::string older = (directory / ".qelvane.socket").string();
    if (older.size() <= kMaxPathBytes)
        addresses.push_back({older, false});
    return addresses;
}

// One accepted connection: its first line within the timeout, answered with "ok".
struct Connection {
    FileDescriptor socket{-1};
    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QTimer> deadline;
    std::string line;
};

struct LocalSocketInstanceChannel::Listener {
    FileDescriptor socket{-1};
    std::unique_ptr<QSocketNotifier> acceptable;
    std::list<Connection> connections;
};

namespace {

// XDG_RUNTIME_DIR as the address functions take it (null when it does not count).
std::string runtimeDirectory()
{
    const auto folder = XdgBaseDirectories::process().runtimeDir();
    return folder ? folder->string() : std::string();
}

const char* orNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

} // namespace

bool LocalSocketInstanceChannel::listen(const std::filesystem::path& directory, Handler handler)
{
    m_handler = std::move(handler);
    m_listener.reset();
    const std::string runtime = runtimeDirectory();
    const Address at = address(directory, orNull(runtime), ::getuid());
    const std::string where = (at.abstract ? "@" : "") + at.name;
    auto listener = std::make_unique<Listener>();
    listener->socket = FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (listener->socket.get() < 0) {
        m_lastError = where + ": " + systemError();
        return false;
    }
    sockaddr_un socketAt;
    const socklen_t length = socketAddress(at, socketAt);
    if (!at.abstract) {
        // The file takes the socket's mode when it is bound: only the user may connect.
        ::fchmod(listener->socket.get(), S_IRUSR | S_IWUSR);
        // Whoever listens holds the folder's lock, so a socket file left here is a crashed copy's.
        ::unlink(at.name.c_str());
    }
    if (::bind(listener->socket.get(), reinterpret_cast<const sockaddr*>(&socketAt), length) != 0 ||
        ::listen(listener->socket.get(), 16) != 0) {
        m_lastError = where + ": " + systemError();
        return false;
    }
    if (!at.abstract)
        ::chmod(at.name.c_str(), S_IRUSR | S_IWUSR);
    listener->acceptable = std::make_unique<QSocketNotifier>(listener->socket.get(), QSocketNotifier::Read);
    Listener* self = listener.get();
    QObject::connect(listener->acceptable.get(), &QSocketNotifier::activated, [this, self] {
        for (;;) {
            FileDescriptor accepted(::accept4(self->socket.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (accepted.get() < 0)
                return;
            if (!peerIsSameUser(accepted.get()))
                continue; // closed at once
            auto& connection = self->connections.emplace_back();
            const auto it = std::prev(self->connections.end());
            connection.socket = std::move(accepted);
            // Runs inside the notifier's or the timer's own signal: they go later, the socket now.
            const auto drop = [self, it] {
                it->readable->setEnabled(false);
                it->readable.release()->deleteLater();
                it->deadline->stop();
                it->deadline.release()->deleteLater();
                self->connections.erase(it);
            };
            // A peer that never finishes its line is dropped.
            connection.deadline = std::make_unique<QTimer>();
            connection.deadline->setSingleShot(true);
            QObject::connect(connection.deadline.get(), &QTimer::timeout, drop);
            connection.deadline->start(kTimeoutMs);
            connection.readable = std::make_unique<QSocketNotifier>(connection.socket.get(), QSocketNotifier::Read);
            QObject::connect(connection.readable.get(), &QSocketNotifier::activated, [this, self, it, drop] {
                char bytes[64];
                const ssize_t got = ::read(it->socket.get(), bytes, sizeof bytes);
                if (got < 0 && (errno == EAGAIN || errno == EINTR))
                    return;
                if (got <= 0) {
                    drop();
                    return;
                }
                it->line.append(bytes, std::size_t(got));
                const auto end = it->line.find('\n');
                if (end == std::string::npos) {
                    if (it->line.size() >= 64)
                        drop();
                    return;
                }
                const std::string line = it->line.substr(0, end + 1);
                (void)!::send(it->socket.get(), "ok\n", 3, MSG_NOSIGNAL);
                // The handler may quit the loop: the connection is gone first.
                drop();
                if (line == "open-panel\n")
                    m_handler(InstanceRequest::openPanel);
                else if (line == "quit\n")
                    m_handler(InstanceRequest::quit);
            });
        }
    });
    m_listener = std::move(listener);
    return true;
}

bool LocalSocketInstanceChannel::send(const std::filesystem::path& directory, InstanceRequest request)
{
    m_lastError.clear();
    const std::string runtime = runtimeDirectory();
    for (const Address& at : sendAddresses(directory, orNull(runtime), ::getuid())) {
        if (sendTo(at, request))
            return true;
    }
    return false;
}

bool LocalSocketInstanceChannel::sendTo(const Address& at, InstanceRequest request)
{
    const std::string where = (at.abstract ? "@" : "") + at.name;
    const auto fail = [&](const std::string& why) {
        m_lastError += (m_lastError.empty() ? "" : "; ") + where + ": " + why;
        return false;
    };
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return fail(systemError());
    sockaddr_un socketAt;
    const socklen_t length = socketAddress(at, socketAt);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&socketAt), length) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN)
            return fail(systemError());
        int error = 0;
        socklen_t size = sizeof error;
        if (!await(socket.get(), POLLOUT, kTimeoutMs))
            return fail("no connection");
        if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return fail(std::strerror(error ? error : errno));
    }
    if (!peerIsSameUser(socket.get()))
        return fail("owned by another user");
    const std::string line = requestLine(request);
    if (::send(socket.get(), line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return fail(systemError());
    std::string answer;
    while (answer.find('\n') == std::string::npos && answer.size() < 16) {
        if (!await(socket.get(), POLLIN, kTimeoutMs))
            return fail("no answer");
        char bytes[16];
        const ssize_t got = ::read(socket.get(), bytes, sizeof bytes);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got <= 0)
            return fail("no answer");
        answer.append(bytes, std::size_t(got));
    }
    return answer.starts_with("ok\n") || fail("refused");
}

} // namespace qelvane
