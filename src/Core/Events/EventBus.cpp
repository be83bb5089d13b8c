#include "Core/Events/EventBus.h"

#include <vector>

namespace qelvane {

void EventBus::post(AppEvent event)
{
    m_lastEvent.set(event);
    // A snapshot, so handlers may subscribe or unsubscribe while being called.
    std::vector<std::shared_ptr<Subscription>> snapshot;
    snapshot.reserve(m_handlers.size());
    for (const auto& [id, subscription] : m_handlers)
        snapshot.push_back(subscription);
    for (const auto& subscription : snapshot) {
        if (subscription->active)
            subscription->handler(event);
    }
}

EventBus::Token EventBus::subscribe(Handler handler)
{
    Token token{Uuid::random()};
    m_handlers.emplace(token.id, std::make_shared<Subscription>(Subscription{std::move(handler), true}));
    return token;
}

bool EventBus::unsubscribe(const Token& token)
{
    const auto it = m_handlers.find(token.id);
    if (it == m_handlers.end())
        return false;
    it->second->active = false;
    m_handlers.erase(it);
    return true;
}

} // namespace qelvane
