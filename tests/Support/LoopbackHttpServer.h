#pragma once

// A scripted HTTP/1.1 server on 127.0.0.1 for transport tests, optionally behind TLS with a self-signed
// certificate made at start-up (QELVANE_TEST_TLS builds only). Each connection is served on its own thread;
// every wait is bounded and ends when the server stops. A client that goes away mid-reply fails that write
// alone: the server's threads hold SIGPIPE, which would otherwise end the whole test binary.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef QELVANE_TEST_TLS
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#endif

namespace qelvane::test {

struct LoopbackReply {
    int status = 200;
    std::string reason = "OK";
    std::string body;
    std::vector<std::string> headers; // extra header lines, without line ends
    std::chrono::milliseconds delay{0}; // before anything is sent
    std::optional<std::size_t> stallAfterBytes; // send that much of the body, then hold the connection
    bool closeWithoutReply = false;
    // Announced instead of the body's real length (a reply cut short).
    std::optional<std::size_t> announcedLength;
};

class LoopbackHttpServer {
public:
    using Script = std::function<LoopbackReply(const std::string& request)>;

    // `allInterfaces` listens on every IPv4 address of the machine instead of 127.0.0.1 alone.
    explicit LoopbackHttpServer(Script script, bool tls = false, bool allInterfaces = false)
        : m_script(std::move(script))
    {
#ifdef QELVANE_TEST_TLS
        if (tls)
            makeTLSContext();
#else
        (void)tls;
#endif
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(allInterfaces ? INADDR_ANY : INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackHttpServer() { stop(); }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    static bool supportsTLS()
    {
#ifdef QELVANE_TEST_TLS
        return true;
#else
        return false;
#endif
    }

    int port() const { return m_port; }
    // The TLS certificate in PEM, for a client that is to trust this server alone.
    const std::string& certificatePEM() const { return m_certificatePEM; }
    std::string url(const std::string& path = "/", const char* scheme = "http") const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

    std::vector<std::string> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Connections currently open.
    int openConnections() const { return m_open.load(); }
    int peakConnections() const { return m_peak.load(); }

    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                return;
            m_stopped = true;
        }
        m_stopping.notify_all();
        if (m_listener >= 0)
            ::shutdown(m_listener, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(m_mutex);
            workers.swap(m_workers);
        }
        for (auto& worker : workers)
            worker.join();
        if (m_listener >= 0)
            ::close(m_listener);
#ifdef QELVANE_TEST_TLS
        if (m_context)
            SSL_CTX_free(m_context);
#endif
    }

private:
    struct Connection {
        int fd = -1;
#ifdef QELVANE_TEST_TLS
        SSL* ssl = nullptr;
#endif
        bool send(const std::string& bytes) const
        {
#ifdef QELVANE_TEST_TLS
            if (ssl)
                return bytes.empty() || SSL_write(ssl, bytes.data(), int(bytes.size())) > 0;
#endif
            std::size_t sent = 0;
            while (sent < bytes.size()) {
                const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    return false;
                sent += std::size_t(n);
            }
            return true;
        }
        ssize_t receive(char* buffer, std::size_t size) const
        {
#ifdef QELVANE_TEST_TLS
            if (ssl)
                return SSL_read(ssl, buffer, int(size));
#endif
            return ::recv(fd, buffer, size, 0);
        }
    };

    bool waitForStop(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        return m_stopping.wait_for(lock, limit, [this] { return m_stopped; });
    }

    // A write to a peer that has gone raises SIGPIPE in the writing thread; held there, the write just fails.
    // TLS writes go through OpenSSL's own send(), which cannot pass MSG_NOSIGNAL.
    static void holdBrokenPipes()
    {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    }

    void acceptLoop()
    {
        holdBrokenPipes();
        for (;;) {
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            std::lock_guard lock(m_mutex);
            if (m_stopped) {
                ::close(fd);
                return;
            }
            m_workers.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd)
    {
        holdBrokenPipes();
        const int open = ++m_open;
        for (int peak = m_peak.load(); open > peak && !m_peak.compare_exchange_weak(peak, open);) {}
        Connection connection{fd};
        bool ready = true;
#ifdef QELVANE_TEST_TLS
        if (m_context) {
            connection.ssl = SSL_new(m_context);
            SSL_set_fd(connection.ssl, fd);
            ready = SSL_accept(connection.ssl) == 1;
        }
#endif
        if (ready)
            answer(connection);
#ifdef QELVANE_TEST_TLS
        if (connection.ssl)
            SSL_free(connection.ssl);
#endif
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        --m_open;
    }

    void answer(const Connection& connection)
    {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd waiting{connection.fd, POLLIN, 0};
            if (::poll(&waiting, 1, 5000) <= 0)
                return;
            const ssize_t n = connection.receive(buffer, sizeof buffer);
            if (n <= 0)
                return;
            request.append(buffer, std::size_t(n));
        }
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        const LoopbackReply reply = m_script(request);
        if (reply.delay.count() > 0 && waitForStop(reply.delay))
            return;
        if (reply.closeWithoutReply)
            return;
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        head += "Content-Length: " + std::to_string(reply.announcedLength.value_or(reply.body.size())) +
            "\r\nConnection: close\r\n";
        for (const auto& header : reply.headers)
            head += header + "\r\n";
        head += "\r\n";
        if (!reply.stallAfterBytes) {
            connection.send(head + reply.body);
            return;
        }
        connection.send(head + reply.body.substr(0, *reply.stallAfterBytes));
        waitForStop(std::chrono::seconds(30));
    }

#ifdef QELVANE_TEST_TLS
    void makeTLSContext()
    {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* certificate = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificate, name);
        // Its own authority, valid for the loopback address, so a client may trust it as a CA file.
        for (const auto& [nid, value] :
             {std::pair{NID_basic_constraints, "critical,CA:TRUE"}, std::pair{NID_subject_alt_name, "IP:127.0.0.1"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, nullptr, nid, value);
            X509_add_ext(certificate, extension, -1);
            X509_EXTENSION_free(extension);
        }
        X509_sign(certificate, key, EVP_sha256());
        BIO* pem = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(pem, certificate);
        char* bytes = nullptr;
        const long size = BIO_get_mem_data(pem, &bytes);
        m_certificatePEM.assign(bytes, std::size_t(size));
        BIO_free(pem);
        m_context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(m_context, certificate);
        SSL_CTX_use_PrivateKey(m_context, key);
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    SSL_CTX* m_context = nullptr;
#endif

    Script m_script;
    std::string m_certificatePEM;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    std::vector<std::thread> m_workers;
    std::vector<std::string> m_requests;
    std::atomic<int> m_open{0};
    std::atomic<int> m_peak{0};
};

} // namespace qelvane::test
