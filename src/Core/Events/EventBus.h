#pragma once

#include "Core/Events/AppEvent.h"
#include "Core/Identifiers/Uuid.h"
#include "Core/Runtime/Observable.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace qelvane {

// Carries app events: post() records the event as lastEvent (observable; an equal event re-posted is
// stored silently) and then calls every subscribed handler at once, in no defined order. One bus per
// process, owned by the root app model. Main thread only.
class EventBus {
public:
    // The key under which one handler is stored.
    struct Token {
        Uuid id;
        bool operator==(const Token&) const = default;
    };
    using Handler = std::function<void(const AppEvent&)>;

    EventBus() = default;
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    // Delivery is synchronous: when post() returns, every handler has run. A handler subscribed during
    // delivery first hears the next event; an event posted by a handler is delivered completely before
    // delivery of the outer one resumes.
    void post(AppEvent event);

    // Subscribes until the bus ends or the token is unsubscribed; dropping the token keeps the
    // subscription. Handlers should capture their owner weakly (Lifetime::guard).
    Token subscribe(Handler handler);
    // Ends a subscription; a handler removed during delivery is not called for the rest of it.
    // Returns whether the token was subscribed.
    bool unsubscribe(const Token& token);

    // The most recent event, absent before the first post. Reading it inside a tracking scope watches it.
    const std::optional<AppEvent>& lastEvent() const { return m_lastEvent.get(); }

private:
    struct Subscription {
        Handler handler;
        bool active = true;
    };
    Observable<std::optional<AppEvent>> m_lastEvent;
    std::map<Uuid, std::shared_ptr<Subscription>> m_handlers;
};

} // namespace qelvane

template<>
struct std::hash<qelvane::EventBus::Token> {
    std::size_t operator()(const qelvane::EventBus::Token& token) const noexcept
    {
        return std::hash<qelvane::Uuid>{}(token.id);
    }
};
