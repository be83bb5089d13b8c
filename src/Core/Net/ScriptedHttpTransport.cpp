#include "Core/Net/ScriptedHttpTransport.h"

namespace qelvane {

HttpCall ScriptedHttpTransport::get(HttpRequest request, Completion completion)
{
    Answer answer{HttpError{HttpErrorCode::couldNotConnect, 0, "no scripted answer"}, {}};
    if (m_responder) {
        answer = m_responder(request);
    } else if (!m_queue.empty()) {
        answer = std::move(m_queue.front());
        m_queue.pop_front();
    }
    auto state = std::make_shared<HttpCallState>(request.parent);
    m_requests.push_back(std::move(request));
    auto deliver = [state, result = std::move(answer.result), completion = std::move(completion)]() mutable {
        if (state->isCancelled())
            completion(HttpError{HttpErrorCode::abortedByCallback, 0, "cancelled"});
        else
            completion(std::move(result));
    };
    if (answer.delay > Duration::zero())
        m_loop.postAfter(answer.delay, std::move(deliver));
    else
        m_loop.post(std::move(deliver));
    return HttpCall(state);
}

} // namespace qelvane
