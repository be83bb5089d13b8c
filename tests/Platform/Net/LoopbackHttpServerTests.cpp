#include "Support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace qelvane {
namespace loopback_http_server_test {

using test::LoopbackHttpServer;
using test::LoopbackReply;

// Connects to the server, sends one request and goes away before the reply, over TLS or plain.
void askAndLeave(const LoopbackHttpServer& server, bool tls)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(server.port()));
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        std::_Exit(3);
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
#ifdef QELVANE_TEST_TLS
    if (tls) {
        SSL_CTX* context = SSL_CTX_new(TLS_client_method());
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        if (SSL_connect(ssl) != 1 || SSL_write(ssl, request.data(), int(request.size())) <= 0)
            std::_Exit(4);
        SSL_free(ssl);
        SSL_CTX_free(context);
    }
#endif
    if (!tls && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) <= 0)
        std::_Exit(4);
    // Leaves politely: a FIN, and nothing left unread (TLS 1.3 tickets), which would make the close a reset.
    // The server's next write then meets a closed peer and fails with EPIPE, the case that raises SIGPIPE.
    ::shutdown(fd, SHUT_WR);
    char sink[4096];
    for (pollfd waiting{fd, POLLIN, 0}; ::poll(&waiting, 1, 100) > 0 && ::recv(fd, sink, sizeof sink, 0) > 0;) {}
    ::close(fd);
}

// The server writes a long reply to a client that has closed: the writes fail, the test binary lives on.
void serveAClientThatLeft(bool tls)
{
    std::signal(SIGPIPE, SIG_DFL); // as a test binary starts, whatever its parent ignores
    LoopbackHttpServer server(
        [](const std::string&) {
            LoopbackReply reply;
            reply.body.assign(std::size_t(8) << 20, 'x');
            reply.delay = std::chrono::milliseconds(200); // the client has closed by then
            return reply;
        },
        tls);
    askAndLeave(server, tls);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.requests().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // past the delay and the failed writes
    server.stop();
    std::_Exit(server.requests().size() == 1 ? 0 : 5);
}

TEST(LoopbackHttpServer, AClientThatLeavesMidReplyNeverEndsTheTestBinary)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(serveAClientThatLeft(false), testing::ExitedWithCode(0), "") << "plain";
    if (!LoopbackHttpServer::supportsTLS())
        GTEST_SKIP() << "built without OpenSSL for the test server";
    EXPECT_EXIT(serveAClientThatLeft(true), testing::ExitedWithCode(0), "") << "TLS";
}

} // namespace loopback_http_server_test
} // namespace qelvane
