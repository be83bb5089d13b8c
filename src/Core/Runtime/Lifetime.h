#pragma once

#include <memory>
#include <utility>

namespace qelvane {

// Lets an object hand out callbacks that do nothing once the object is gone, whoever owns it.
// Hold one as the LAST data member (so it dies first) and wrap every callback given to a loop,
// executor, bus or store:
//
//     m_timer = m_loop.postAfter(1s, m_lifetime.guard([this] { save(); }));
//
// The check is made where the callback runs; the object must be destroyed on that same thread (the main
// thread for loop tasks), which holds for every main-thread object.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // A callable taking any arguments that calls `f` with them only while this Lifetime exists.
    template<class F>
    auto guard(F f) const
    {
        return [alive = std::weak_ptr<const char>(m_alive), f = std::move(f)](auto&&... args) mutable {
            if (!alive.expired())
                f(std::forward<decltype(args)>(args)...);
        };
    }

    // For objects that need to test liveness themselves.
    std::weak_ptr<const void> token() const { return m_alive; }

private:
    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
};

// The same guard for an object owned by a shared_ptr: `f` receives the object and runs only while it lives.
template<class T, class F>
auto guardedBy(const std::shared_ptr<T>& owner, F f)
{
    return [weak = std::weak_ptr<T>(owner), f = std::move(f)](auto&&... args) mutable {
        if (auto strong = weak.lock())
            f(*strong, std::forward<decltype(args)>(args)...);
    };
}

} // namespace qelvane
