#include "Platform/Linux/BusReachability.h"

#include "Core/Runtime/DesktopSession.h"
#include "Core/Util/XdgBaseDirectories.h"
#include "Core/Runtime/Log.h"
#include "Core/Util/FileDescriptor.h"
#include "Core/Util/HexDigit.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qelvane::BusReachability {

namespace {

using Clock = std::chrono::steady_clock;

std::optional<std::string> unescaped(std::string_view value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            text += value[i];
            continue;
        }
        if (i + 2 >= value.size())
            return std::nullopt;
        const int high = hexDigitValue(value[i + 1]);
        const int low = hexDigitValue(value[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        text += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return text;
}

// Milliseconds left before `deadline`, never negative.
int remaining(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool waitFor(int fd, short events, Clock::time_point deadline)
{
    while (true) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, remaining(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

std::string defaultAddress(bool session)
{
    if (session) {
        const auto runtime = XdgBaseDirectories::process().runtimeDir();
        if (!runtime)
            return {};
        const std::string path = (*runtime / "bus").string();
        return ::access(path.c_str(), F_OK) == 0 ? "unix:path=" + path : std::string();
    }
    return "unix:path=/var/run/dbus/system_bus_socket";
}

} // namespace

std::optional<std::string> socketOf(std::string_view address)
{
    while (!address.empty()) {
        const std::size_t end = std::min(address.find(';'), address.size());
        std::string_view entry = address.substr(0, end);
        address.remove_prefix(std::min(end + 1, address.size()));
        if (!entry.starts_with("unix:"))
            continue;
        entry.remove_prefix(5);
        while (!entry.empty()) {
            const std::size_t comma = std::min(entry.find(','), entry.size());
            const std::string_view pair = entry.substr(0, comma);
            entry.remove_prefix(std::min(comma + 1, entry.size()));
            const std::size_t equals = pair.find('=');
            if (equals == std::string_view::npos)
                continue;
            const std::string_view key = pair.substr(0, equals);
            const auto value = unescaped(pair.substr(equals + 1));
            if (!value || value->empty())
                continue;
            if (key == "path")
                return *value;
            if (key == "abstract")
                return std::string(1, '\0') + *value;
        }
    }
    return std::nullopt;
}

Answer ask(std::string_view address, std::chrono::milliseconds limit)
{
    const auto socketPath = socketOf(address);
    if (!socketPath)
        return Answer::unknown;
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    if (socketPath->size() >= sizeof where.sun_path)
        return Answer::unknown;
    std::memcpy(where.sun_path, socketPath->data(), socketPath->size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketPath->size() +
                                               ((*socketPath)[0] == '\0' ? 0 : 1));
    const auto deadline = Clock::now() + limit;
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        return Answer::unknown;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&where), length) != 0) {
        // A full backlog (a daemon that stopped accepting) says EAGAIN; wait for room like a client would.
        if (errno != EINPROGRESS && errno != EAGAIN)
            return Answer::absent;
        if (errno == EAGAIN) {
            while (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&where), length) != 0) {
                if (errno != EAGAIN)
                    return errno == EISCONN ? Answer::answers : Answer::absent;
                if (remaining(deadline) == 0)
                    return Answer::mute;
                ::usleep(20000);
            }
        } else if (!waitFor(fd.get(), POLLOUT, deadline)) {
            return Answer::mute;
        }
    }
    // The client's first byte and the start of the authentication; any line back means the daemon reads.
    std::string hello(1, '\0');
    hello += "AUTH EXTERNAL ";
    for (const char c : std::to_string(::getuid())) {
        static constexpr char kHex[] = "0123456789abcdef";
        hello += kHex[(c >> 4) & 0xf];
        hello += kHex[c & 0xf];
    }
    hello += "\r\n";
    if (::send(fd.get(), hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size()))
        return Answer::mute;
    char reply[256];
    while (waitFor(fd.get(), POLLIN, deadline)) {
        const ssize_t count = ::recv(fd.get(), reply, sizeof reply, 0);
        if (count > 0)
            return Answer::answers;
        if (count == 0)
            return Answer::absent; // hung up: a connection fails at once
        if (errno != EINTR && errno != EAGAIN)
            return Answer::absent;
    }
    return Answer::mute;
}

void dropMuteBuses(std::chrono::milliseconds limit)
{
    struct Bus {
        const char* variable;
        bool session;
        std::string address;
        std::future<Answer> answer;
    };
    Bus buses[] = {{"DBUS_SESSION_BUS_ADDRESS", true, {}, {}}, {"DBUS_SYSTEM_BUS_ADDRESS", false, {}, {}}};
    for (Bus& bus : buses) {
        bus.address = DesktopSession::process().busAddress(bus.session).value_or(defaultAddress(bus.session));
        if (!bus.address.empty())
            bus.answer = std::async(std::launch::async, [address = bus.address, limit] { return ask(address, limit); });
    }
    for (Bus& bus : buses) {
        if (!bus.answer.valid() || bus.answer.get() != Answer::mute)
            continue;
        Log::shell(std::string(bus.session ? "the session" : "the system") + " bus at " + bus.address +
                   " does not answer: going on without it");
        // Refused at once by every connection of this run, Qt's own included.
        ::setenv(bus.variable, "unix:path=/dev/null", 1);
    }
}

} // namespace qelvane::BusReachability
