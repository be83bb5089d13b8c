#include "Platform/Shell/LocalSocketInstanceChannel.h"

#include "Support/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qelvane {
namespace {

using Address = LocalSocketInstanceChannel::Address;

TEST(LocalSocketInstanceChannel, TheAddressAlwaysFitsASocketAndIsNamedAfterTheFolder)
{
    const std::string longFolder = "/tmp/" + std::string(120, 'l') + "/Qelvane";
    const std::string longRuntime = "/run/" + std::string(100, 'r');
    struct Case {
        const char* what;
        std::string folder;
        const char* runtime;
        bool abstract;
    };
    const Case cases[] = {
        {"a short folder and a runtime folder", "/home/ann/.local/share/Qelvane", "/run/user/1000", false},
        {"a folder too long for a socket file in it", longFolder, "/run/user/1000", false},
        {"no runtime folder", longFolder, nullptr, true},
        {"a relative runtime folder", longFolder, "run/user", true},
        {"a runtime folder too long for the name", longFolder, longRuntime.c_str(), true},
    };
    for (const Case& c : cases) {
        const Address at = LocalSocketInstanceChannel::address(c.folder, c.runtime, 1000);
        EXPECT_EQ(at.abstract, c.abstract) << c.what;
        EXPECT_LE(at.name.size() + (at.abstract ? 1 : 0), LocalSocketInstanceChannel::kMaxPathBytes) << c.what;
        if (at.abstract) {
            EXPECT_EQ(at.name.rfind("qelvane-1000-", 0), 0u) << c.what << ": " << at.name;
        } else {
            EXPECT_EQ(at.name.rfind(std::string(c.runtime) + "/qelvane-", 0), 0u) << c.what << ": " << at.name;
        }
        // Every copy on the same folder finds the same address; another folder or user gets another.
        EXPECT_EQ(LocalSocketInstanceChannel::address(c.folder, c.runtime, 1000), at) << c.what;
        EXPECT_NE(LocalSocketInstanceChannel::address(c.folder + "2", c.runtime, 1000), at) << c.what;
        if (at.abstract) {
            EXPECT_NE(LocalSocketInstanceChannel::address(c.folder, c.runtime, 1001), at) << c.what;
        }
    }
}

TEST(LocalSocketInstanceChannel, ARequestAlsoTriesTheOlderBuildsSocketInTheFolderWhenItFits)
{
    const auto shortOnes = LocalSocketInstanceChannel::sendAddresses("/home/ann/.local/share/Qelvane", "/run/user/1000",
                                                                     1000);
    ASSERT_EQ(shortOnes.size(), 2u);
    EXPECT_EQ(shortOnes[0],
              LocalSocketInstanceChannel::address("/home/ann/.local/share/Qelvane", "/run/user/1000", 1000));
    EXPECT_EQ(shortOnes[1], (Address{"/home/ann/.local/share/Qelvane/.qelvane.socket", false}));

    const std::string longFolder = "/tmp/" + std::string(120, 'l') + "/Qelvane";
    EXPECT_EQ(LocalSocketInstanceChannel::sendAddresses(longFolder, nullptr, 1000).size(), 1u);
}

// XDG_RUNTIME_DIR as a case needs it, put back afterwards.
class ScopedRuntimeDirectory {
public:
    explicit ScopedRuntimeDirectory(const char* value)
    {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            m_old = old;
        if (value)
            ::setenv("XDG_RUNTIME_DIR", value, 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    ~ScopedRuntimeDirectory()
    {
        if (m_old)
            ::setenv("XDG_RUNTIME_DIR", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

private:
    std::optional<std::string> m_old;
};

// Runs the Qt loop until `done()` or five seconds pass.
bool runLoopUntil(const std::function<bool()>& done)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return done();
}

TEST(LocalSocketInstanceChannel, RequestsReachTheListenerOverAFileOrAnAbstractSocket)
{
    int argc = 1;
    char name[] = "shell-tests";
    char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> app; // unless an earlier test left one
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    test::TempFolder temp;
    const std::string runtime = (temp.path() / "run").string();
    std::filesystem::create_directory(runtime);
    for (const char* runtimeDirectory : {runtime.c_str(), static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(runtimeDirectory ? "a socket file" : "an abstract socket");
        const ScopedRuntimeDirectory environment(runtimeDirectory);
        const auto folder = temp.path() / (runtimeDirectory ? "file" : "abstract");
        LocalSocketInstanceChannel listener;
        std::vector<InstanceRequest> received;
        ASSERT_TRUE(listener.listen(folder, [&](InstanceRequest r) { received.push_back(r); })) << listener.lastError();
        const auto at = LocalSocketInstanceChannel::address(folder, runtimeDirectory, ::getuid());
        if (!at.abstract) {
            struct stat info {};
            ASSERT_EQ(::stat(at.name.c_str(), &info), 0);
            EXPECT_TRUE(S_ISSOCK(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0600u); // only the user may connect
        }
        for (const InstanceRequest request : {InstanceRequest::openPanel, InstanceRequest::quit}) {
            // The sender waits for the answer, which the listener gives from the loop.
            auto sent = std::async(std::launch::async, [&] {
                LocalSocketInstanceChannel sender;
                return sender.send(folder, request);
            });
            ASSERT_TRUE(
                runLoopUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
            EXPECT_TRUE(sent.get());
        }
        EXPECT_EQ(received, (std::vector{InstanceRequest::openPanel, InstanceRequest::quit}));

        // A line that never ends, and one that is not a request, ask for nothing.
        for (const std::string& line : {std::string("open-pa"), std::string("reboot\n")}) {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + (at.abstract ? 1 : 0), at.name.data(), at.name.size());
            // A file path with its terminating zero, an abstract name after its leading one.
            const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + at.name.size() + 1);
            ASSERT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), length), 0);
            ASSERT_EQ(::send(socket, line.data(), line.size(), MSG_NOSIGNAL), ssize_t(line.size()));
            // The listener answers a whole line and drops an unfinished one after its timeout: either way
            // the connection ends.
            std::string answer;
            bool ended = false;
            ASSERT_TRUE(runLoopUntil([&] {
                char bytes[8];
                const ssize_t got = ::recv(socket, bytes, sizeof bytes, MSG_DONTWAIT);
                if (got > 0)
                    answer.append(bytes, std::size_t(got));
                ended = ended || got == 0;
                return ended;
            }));
            EXPECT_EQ(answer, line.ends_with('\n') ? "ok\n" : "") << line;
            ::close(socket);
        }
        for (int i = 0; i < 5; ++i) // let the loop look once more
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(received.size(), 2u);
    }
}

TEST(LocalSocketInstanceChannel, ARequestNobodyListensForFailsNamingWhereItAsked)
{
    test::TempFolder temp;
    const ScopedRuntimeDirectory environment(temp.path().c_str());
    LocalSocketInstanceChannel sender;
    EXPECT_FALSE(sender.send(temp.path() / "nobody", InstanceRequest::openPanel));
    const auto at = LocalSocketInstanceChannel::address(temp.path() / "nobody", temp.path().c_str(), ::getuid());
    EXPECT_NE(sender.lastError().find(at.name), std::string::npos) << sender.lastError();
}

} // namespace
} // namespace qelvane
