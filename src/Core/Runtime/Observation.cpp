#include "Core/Runtime/Observation.h"
#include "Core/Runtime/ObservationScope.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace qelvane::detail {

struct ObservationCore {
    std::mutex mutex;
    std::vector<std::shared_ptr<TrackingState>> trackings;
};

struct TrackingState {
    std::atomic<bool> done{false};
    std::function<void()> onChange;
    std::vector<std::weak_ptr<ObservationCore>> cores;

    // Removes this tracking from every property it watches.
    void detach()
    {
        for (const auto& weak : cores) {
            if (auto core = weak.lock()) {
                std::lock_guard lock(core->mutex);
                std::erase_if(core->trackings, [this](const auto& t) { return t.get() == this; });
            }
        }
    }
};

// The cores read so far in one tracking scope.
struct Scope {
    std::vector<std::shared_ptr<ObservationCore>> cores;
    Scope* outer = nullptr;
};

thread_local Scope* t_scope = nullptr;

Scope* observationScope() { return t_scope; }

Scope* exchangeObservationScope(Scope* scope)
{
    Scope* const previous = t_scope;
    t_scope = scope;
    return previous;
}

} // namespace qelvane::detail

namespace qelvane {

using detail::ObservationCore;
using detail::TrackingState;

ObservationRegistrar::ObservationRegistrar() : m_core(std::make_shared<ObservationCore>()) {}
ObservationRegistrar::~ObservationRegistrar() = default;

void ObservationRegistrar::access() const
{
    detail::Scope* scope = detail::t_scope;
    if (!scope)
        return;
    if (std::find(scope->cores.begin(), scope->cores.end(), m_core) == scope->cores.end())
        scope->cores.push_back(m_core);
}

void ObservationRegistrar::didChange()
{
    std::vector<std::shared_ptr<TrackingState>> fired;
    {
        std::lock_guard lock(m_core->mutex);
        fired.swap(m_core->trackings);
    }
    for (const auto& tracking : fired) {
        if (tracking->done.exchange(true))
            continue;
        tracking->detach();
        if (tracking->onChange)
            tracking->onChange();
    }
}

void ObservationTracking::cancel()
{
    if (m_state && !m_state->done.exchange(true))
        m_state->detach();
    m_state.reset();
}

ObservationTracking withObservationTracking(const std::function<void()>& apply, std::function<void()> onChange)
{
    detail::Scope scope;
    scope.outer = detail::t_scope;
    detail::t_scope = &scope;
    struct Restore {
        detail::Scope* outer;
        ~Restore() { detail::t_scope = outer; }
    } restore{scope.outer};
    apply();
    detail::t_scope = scope.outer;

    auto state = std::make_shared<TrackingState>();
    state->onChange = std::move(onChange);
    for (const auto& core : scope.cores) {
        state->cores.push_back(core);
        std::lock_guard lock(core->mutex);
        core->trackings.push_back(state);
    }
    return ObservationTracking(std::move(state));
}

} // namespace qelvane
