#pragma once

#include <functional>
#include <memory>

namespace qelvane {

namespace detail {
struct ObservationCore;
struct TrackingState;
} // namespace detail

// The change point of one observable property. Observable<T> wraps one; types holding data changed in
// place (a chart history) keep a registrar themselves and call access() in their readers and
// didChange() after each modification.
//
// Observable state belongs to the main thread. didChange() calls the interested parties on the calling
// thread; they are expected to do no more than post work to the main loop.
class ObservationRegistrar {
public:
    ObservationRegistrar();
    ~ObservationRegistrar();
    ObservationRegistrar(const ObservationRegistrar&) = delete;
    ObservationRegistrar& operator=(const ObservationRegistrar&) = delete;

    // Records a read in the innermost tracking scope of this thread, if any. Cheap without one.
    void access() const;
    // Announces a change: every tracking that read this property fires its change callback, once.
    void didChange();

private:
    std::shared_ptr<detail::ObservationCore> m_core;
};

// The interest registered by one withObservationTracking() call.
class ObservationTracking {
public:
    ObservationTracking() = default;
    explicit ObservationTracking(std::shared_ptr<detail::TrackingState> state) : m_state(std::move(state)) {}
    // Withdraws the interest; the change callback will not be called any more. Dropping the handle
    // without cancelling keeps the interest until the first change.
    void cancel();

private:
    std::shared_ptr<detail::TrackingState> m_state;
};

// Runs `apply` and records every observable property it reads (nested scopes record into the innermost
// one only). The first change of any of them afterwards calls `onChange` once, on the thread making the
// change, after the new value is stored; later changes call nothing. A read-nothing `apply` never fires.
ObservationTracking withObservationTracking(const std::function<void()>& apply, std::function<void()> onChange);

} // namespace qelvane
