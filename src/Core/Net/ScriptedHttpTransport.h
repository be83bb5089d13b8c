#pragma once

#include "Core/Net/HttpTransport.h"
#include "Core/Runtime/MainLoop.h"

#include <deque>
#include <vector>

namespace qelvane {

// A transport that answers from a script, on a main loop (virtual time in tests). Answers are taken in
// request order from the queue, or from the responder when one is set; with neither, a request fails as
// couldNotConnect. A request cancelled before its answer is due completes with abortedByCallback.
class ScriptedHttpTransport final : public HttpTransport {
public:
    struct Answer {
        HttpResult result;
        Duration delay{}; // after the request
    };
    using Responder = std::function<Answer(const HttpRequest&)>;

    explicit ScriptedHttpTransport(MainLoop& loop) : m_loop(loop) {}

    static Answer ok(std::string body, long status = 200, Duration delay = {})
    {
        return {HttpResponse{status, std::move(body)}, delay};
    }
    static Answer failure(HttpErrorCode code, Duration delay = {}) { return {HttpError{code, 0, {}}, delay}; }

    void enqueue(Answer answer) { m_queue.push_back(std::move(answer)); }
    void setResponder(Responder responder) { m_responder = std::move(responder); }

    HttpCall get(HttpRequest request, Completion completion) override;

    // Every request in the order it was made.
    const std::vector<HttpRequest>& requests() const { return m_requests; }

private:
    MainLoop& m_loop;
    std::deque<Answer> m_queue;
    Responder m_responder;
    std::vector<HttpRequest> m_requests;
};

} // namespace qelvane
