#pragma once

#include "Core/Net/HttpError.h"
#include "Core/Net/HttpRequest.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace qelvane {

using HttpResult = std::variant<HttpResponse, HttpError>;

// The shared state of one request, held by its transport and its caller.
class HttpCallState {
public:
    HttpCallState() = default;
    // A request that also counts as cancelled once `parent` is (a search and the requests it makes).
    explicit HttpCallState(std::shared_ptr<const HttpCallState> parent) : m_parent(std::move(parent)) {}

    // Safe from any thread. The request stops as soon as the transport notices; its completion then
    // reports abortedByCallback, even when the whole answer had already arrived.
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load() || (m_parent && m_parent->isCancelled()); }

private:
    std::atomic<bool> m_cancelled{false};
    std::shared_ptr<const HttpCallState> m_parent;
};

// A handle to a request in flight. Dropping it does not cancel the request.
class HttpCall {
public:
    HttpCall() = default;
    explicit HttpCall(std::shared_ptr<HttpCallState> state) : m_state(std::move(state)) {}
    // A call for work made of several requests: cancelling it cancels every request made with
    // HttpRequest::parent set to state().
    static HttpCall group(std::shared_ptr<const HttpCallState> parent = {})
    {
        return HttpCall(std::make_shared<HttpCallState>(std::move(parent)));
    }
    const std::shared_ptr<HttpCallState>& state() const { return m_state; }
    void cancel() const
    {
        if (m_state)
            m_state->cancel();
    }
    bool isCancelled() const { return m_state && m_state->isCancelled(); }

private:
    std::shared_ptr<HttpCallState> m_state;
};

// HTTP GETs for the app's online features. Live: CurlHttpTransport (src/Platform/Net); fake:
// ScriptedHttpTransport. Requests share the transport and may run in parallel; each sends the transport's
// User-Agent, keeps no cookies and uses no cache, and always checks the TLS peer and host name.
class HttpTransport {
public:
    // Runs on the main loop, exactly once per request.
    using Completion = std::function<void(HttpResult)>;

    virtual ~HttpTransport() = default;
    // Safe from the main loop's thread.
    virtual HttpCall get(HttpRequest request, Completion completion) = 0;

    // "Qelvane/<version> (Linux tray app)", with "0.0.0" for an empty version.
    static std::string userAgent(std::string_view appVersion);
};

} // namespace qelvane
