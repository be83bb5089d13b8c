#include "Core/Net/HttpTransport.h"
#include "Platform/Net/CurlHttpTransport.h"
#include "Platform/Net/CurlLibrary.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <mutex>

namespace qelvane {

// The portable codes are libcurl's own numbers.
static_assert(int(HttpErrorCode::unsupportedProtocol) == CURLE_UNSUPPORTED_PROTOCOL);
static_assert(int(HttpErrorCode::malformedURL) == CURLE_URL_MALFORMAT);
static_assert(int(HttpErrorCode::couldNotResolveProxy) == CURLE_COULDNT_RESOLVE_PROXY);
static_assert(int(HttpErrorCode::couldNotResolveHost) == CURLE_COULDNT_RESOLVE_HOST);
static_assert(int(HttpErrorCode::couldNotConnect) == CURLE_COULDNT_CONNECT);
static_assert(int(HttpErrorCode::weirdServerReply) == CURLE_WEIRD_SERVER_REPLY);
static_assert(int(HttpErrorCode::http2) == CURLE_HTTP2);
static_assert(int(HttpErrorCode::partialFile) == CURLE_PARTIAL_FILE);
static_assert(int(HttpErrorCode::writeError) == CURLE_WRITE_ERROR);
static_assert(int(HttpErrorCode::readError) == CURLE_READ_ERROR);
static_assert(int(HttpErrorCode::outOfMemory) == CURLE_OUT_OF_MEMORY);
static_assert(int(HttpErrorCode::operationTimedOut) == CURLE_OPERATION_TIMEDOUT);
static_assert(int(HttpErrorCode::sslConnectError) == CURLE_SSL_CONNECT_ERROR);
static_assert(int(HttpErrorCode::abortedByCallback) == CURLE_ABORTED_BY_CALLBACK);
static_assert(int(HttpErrorCode::interfaceFailed) == CURLE_INTERFACE_FAILED);
static_assert(int(HttpErrorCode::tooManyRedirects) == CURLE_TOO_MANY_REDIRECTS);
static_assert(int(HttpErrorCode::gotNothing) == CURLE_GOT_NOTHING);
static_assert(int(HttpErrorCode::sslEngineNotFound) == CURLE_SSL_ENGINE_NOTFOUND);
static_assert(int(HttpErrorCode::sslEngineSetFailed) == CURLE_SSL_ENGINE_SETFAILED);
static_assert(int(HttpErrorCode::sendError) == CURLE_SEND_ERROR);
static_assert(int(HttpErrorCode::receiveError) == CURLE_RECV_ERROR);
static_assert(int(HttpErrorCode::sslCertProblem) == CURLE_SSL_CERTPROBLEM);
static_assert(int(HttpErrorCode::sslCipher) == CURLE_SSL_CIPHER);
static_assert(int(HttpErrorCode::peerFailedVerification) == CURLE_PEER_FAILED_VERIFICATION);
static_assert(int(HttpErrorCode::badContentEncoding) == CURLE_BAD_CONTENT_ENCODING);
static_assert(int(HttpErrorCode::fileSizeExceeded) == CURLE_FILESIZE_EXCEEDED);
static_assert(int(HttpErrorCode::useSSLFailed) == CURLE_USE_SSL_FAILED);
static_assert(int(HttpErrorCode::sslEngineInitFailed) == CURLE_SSL_ENGINE_INITFAILED);
static_assert(int(HttpErrorCode::sslCACertBadFile) == CURLE_SSL_CACERT_BADFILE);
static_assert(int(HttpErrorCode::sslShutdownFailed) == CURLE_SSL_SHUTDOWN_FAILED);
static_assert(int(HttpErrorCode::again) == CURLE_AGAIN);
static_assert(int(HttpErrorCode::sslCRLBadFile) == CURLE_SSL_CRL_BADFILE);
static_assert(int(HttpErrorCode::sslIssuerError) == CURLE_SSL_ISSUER_ERROR);
static_assert(int(HttpErrorCode::http2Stream) == CURLE_HTTP2_STREAM);
static_assert(int(HttpErrorCode::http3) == CURLE_HTTP3);
static_assert(int(HttpErrorCode::quicConnectError) == CURLE_QUIC_CONNECT_ERROR);
static_assert(int(HttpErrorCode::proxy) == CURLE_PROXY);
static_assert(int(HttpErrorCode::sslClientCert) == CURLE_SSL_CLIENTCERT);

namespace {

constexpr long kMaximumRedirects = 10;
// How often the worker looks for cancelled requests while transfers run.
constexpr long kCancelCheckMilliseconds = 50;

CURLM* multiOf(void* multi) { return static_cast<CURLM*>(multi); }

long milliseconds(Duration duration)
{
    return long(std::max<std::int64_t>(1, std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()));
}

bool isLoopbackAddress(const char* ip)
{
    return ip &&
        (std::strncmp(ip, "127.", 4) == 0 || std::strcmp(ip, "::1") == 0 || ::strncasecmp(ip, "::ffff:127.", 11) == 0);
}

bool isInformational(long status) { return status >= 100 && status < 200; }

// How libcurl ends an exchange whose last status was informational when the server sends no final one
// (the bytes after it read as an HTTP/0.9 answer, which is refused).
bool endsAbruptly(int curlCode)
{
    return curlCode == CURLE_UNSUPPORTED_PROTOCOL || curlCode == CURLE_WEIRD_SERVER_REPLY ||
        curlCode == CURLE_GOT_NOTHING || curlCode == CURLE_PARTIAL_FILE || curlCode == CURLE_RECV_ERROR;
}

} // namespace

struct CurlHttpTransport::Transfer {
    const CurlLibrary* curl = nullptr;
    CURL* easy = nullptr;
    HttpRequest request;
    Completion completion;
    std::shared_ptr<HttpCallState> state;
    std::string body;
    bool overLimit = false;
    bool refusedPlainHttp = false;
    long lastStatus = 0; // of the latest status line, informational ones included
    bool stalled = false;
    std::chrono::steady_clock::time_point lastData = std::chrono::steady_clock::now();
    curl_off_t received = 0;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        if (easy)
            curl->easy_cleanup(easy);
    }

    static size_t write(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (self->body.size() + bytes > self->request.bodyLimit) {
            self->overLimit = true;
            return 0; // stops the transfer
        }
        self->body.append(data, bytes);
        self->lastData = std::chrono::steady_clock::now();
        return bytes;
    }

    static size_t header(char* data, size_t size, size_t count, void* user)
    {
        const std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            const auto space = line.find(' ');
            long status = 0;
            if (space != std::string_view::npos)
                std::from_chars(line.data() + space + 1, line.data() + line.size(), status);
            static_cast<Transfer*>(user)->lastStatus = status;
        }
        static_cast<Transfer*>(user)->lastData = std::chrono::steady_clock::now();
        return size * count;
    }

    // Also ends a transfer that received nothing for its stall time: libcurl's low-speed check averages
    // over several seconds, so an answer that stops after a burst would run on for longer.
    static int progress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t)
    {
        auto* self = static_cast<Transfer*>(user);
        if (self->state->isCancelled())
            return 1;
        const auto now = std::chrono::steady_clock::now();
        if (downloaded != self->received) {
            self->received = downloaded;
            self->lastData = now;
        }
        if (now - self->lastData > self->request.stallTimeout) {
            self->stalled = true;
            return 1;
        }
        return 0;
    }

    // Every connection, redirects included: plain http only to this machine.
    static int beforeRequest(void* user, char* remoteIP, char*, int, int)
    {
        auto* self = static_cast<Transfer*>(user);
        const char* scheme = nullptr;
        self->curl->easy_getinfo(self->easy, CURLINFO_SCHEME, &scheme);
        const bool plain = scheme && ::strcasecmp(scheme, "http") == 0;
        if (plain && !isLoopbackAddress(remoteIP)) {
            self->refusedPlainHttp = true;
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
    }
};

CurlHttpTransport::CurlHttpTransport(MainLoop& loop, std::string userAgent)
    : CurlHttpTransport(loop, std::move(userAgent), CurlLibrary::defaultName)
{}

CurlHttpTransport::CurlHttpTransport(MainLoop& loop, std::string userAgent, std::string library)
    : m_loop(loop), m_userAgent(std::move(userAgent)), m_library(std::move(library))
{}

bool CurlHttpTransport::startWorker()
{
    std::call_once(m_workerOnce, [this] {
        m_curl = CurlLibrary::load(m_library, &m_startError);
        if (!m_curl)
            return;
        m_multi = m_curl->multi_init();
        if (m_multi)
            m_thread = std::thread([this] { work(); });
        else
            m_startError = "no HTTP worker";
    });
    return m_multi != nullptr;
}

CurlHttpTransport::~CurlHttpTransport()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    if (m_multi)
        m_curl->multi_wakeup(multiOf(m_multi));
    if (m_thread.joinable())
        m_thread.join();
    for (auto& transfer : m_running)
        m_curl->multi_remove_handle(multiOf(m_multi), transfer->easy);
    m_running.clear();
    m_incoming.clear();
    if (m_multi)
        m_curl->multi_cleanup(multiOf(m_multi));
}

HttpCall CurlHttpTransport::get(HttpRequest request, Completion completion)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->completion = std::move(completion);
    transfer->state = std::make_shared<HttpCallState>(transfer->request.parent);
    HttpCall call(transfer->state);
    if (!startWorker()) {
        m_loop.post([completion = std::move(transfer->completion), reason = m_startError] {
            completion(HttpError{HttpErrorCode::internal, 0, reason});
        });
        return call;
    }
    transfer->curl = m_curl;
    {
        std::lock_guard lock(m_mutex);
        m_incoming.push_back(std::move(transfer));
    }
    m_curl->multi_wakeup(multiOf(m_multi));
    return call;
}

void CurlHttpTransport::start(std::unique_ptr<Transfer> transfer)
{
    Transfer* t = transfer.get();
    t->easy = m_curl->easy_init();
    if (!t->easy) {
        finish(t, CURLE_OUT_OF_MEMORY);
        return;
    }
    CURL* easy = t->easy;
    const auto setopt = m_curl->easy_setopt;
    const HttpRequest& r = t->request;
    const char* protocols = r.allowLoopbackHttp ? "http,https" : "https";
    const long stallSeconds = long(std::max(1.0, std::ceil(secondsFromDuration(r.stallTimeout))));
    setopt(easy, CURLOPT_URL, r.url.c_str());
    setopt(easy, CURLOPT_HTTPGET, 1L);
    setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
    setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    setopt(easy, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    setopt(easy, CURLOPT_MAXREDIRS, kMaximumRedirects);
    setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(r.totalTimeout));
    setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(r.stallTimeout));
    setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    setopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    setopt(easy, CURLOPT_USERAGENT, m_userAgent.c_str());
    setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    setopt(easy, CURLOPT_NOSIGNAL, 1L);
    setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.bodyLimit));
    setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
    setopt(easy, CURLOPT_WRITEDATA, t);
    setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::header);
    setopt(easy, CURLOPT_HEADERDATA, t);
    setopt(easy, CURLOPT_NOPROGRESS, 0L);
    setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
    setopt(easy, CURLOPT_XFERINFODATA, t);
    setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::beforeRequest);
    setopt(easy, CURLOPT_PREREQDATA, t);
    setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    setopt(easy, CURLOPT_PRIVATE, t);
    if (m_curl->multi_add_handle(multiOf(m_multi), easy) != CURLM_OK) {
        finish(t, CURLE_OUT_OF_MEMORY);
        return;
    }
    m_running.push_back(std::move(transfer));
}

void CurlHttpTransport::finish(Transfer* transfer, int curlCode)
{
    HttpResult result;
    if (transfer->overLimit) {
        result = HttpError{HttpErrorCode::fileSizeExceeded, 0, "body over the size limit"};
    } else if (transfer->stalled && !transfer->state->isCancelled()) {
        result = HttpError{HttpErrorCode::operationTimedOut, 0, "no data within the stall time"};
    } else if (transfer->refusedPlainHttp) {
        result = HttpError{HttpErrorCode::unsupportedProtocol, 0, "plain http to another machine"};
    } else if (curlCode != CURLE_OK && isInformational(transfer->lastStatus) && endsAbruptly(curlCode)) {
        // An informational status the server then stopped after is its answer.
        result = HttpResponse{transfer->lastStatus, {}};
    } else if (curlCode != CURLE_OK) {
        long osErrno = 0;
        if (transfer->easy)
            m_curl->easy_getinfo(transfer->easy, CURLINFO_OS_ERRNO, &osErrno);
        const char* text = transfer->errorText[0] ? transfer->errorText : m_curl->easy_strerror(CURLcode(curlCode));
        result = HttpError{HttpErrorCode(curlCode), int(osErrno), text};
    } else {
        long status = 0;
        m_curl->easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        result = HttpResponse{status, std::move(transfer->body)};
    }
    m_loop.post(
        [state = transfer->state, completion = std::move(transfer->completion), result = std::move(result)]() mutable {
            if (state->isCancelled())
                completion(HttpError{HttpErrorCode::abortedByCallback, 0, "cancelled"});
            else
                completion(std::move(result));
        });
    if (transfer->easy)
        m_curl->multi_remove_handle(multiOf(m_multi), transfer->easy);
    std::erase_if(m_running, [transfer](const auto& running) { return running.get() == transfer; });
}

void CurlHttpTransport::work()
{
    CURLM* multi = multiOf(m_multi);
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            incoming.swap(m_incoming);
        }
        for (auto& transfer : incoming)
            start(std::move(transfer));

        int running = 0;
        m_curl->multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = m_curl->multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfer* transfer = nullptr;
            m_curl->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            const int code = message->data.result;
            if (transfer)
                finish(transfer, code);
        }
        // Sleep until a socket is ready, a request arrives, or it is time to look for cancellations.
        const int timeout = m_running.empty() ? 60'000 : int(kCancelCheckMilliseconds);
        m_curl->multi_poll(multi, nullptr, 0, timeout, nullptr);
    }
}

} // namespace qelvane
