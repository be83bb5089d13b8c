#pragma once

#include "Shop/Debug/ShopDemo.h"
#include "Shop/Persistence/ShopPersistence.h"
#include "Shop/State/MonotonicSource.h"
#include "Shop/State/Shop.h"
#include "Shop/State/UserActivitySource.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/AppClock.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <memory>

namespace qelvane {

// The frozen environment of the headless shop tools: a wall clock the caller fixes, a monotonic clock
// that stands one second after boot, twelve seconds of user idle time, and a loop on virtual time that
// nothing drives, so no shop timer ever runs.
class FixtureShop {
public:
    static constexpr std::uint64_t kMonotonicNanos = 1'000'000'000;
    static constexpr const char* kBootSession = "fixed";
    static constexpr double kIdleSeconds = 12.0;

    FixtureShop(std::unique_ptr<ShopPersistence> store, Date now);
    // A shop over an in-memory store holding the demo profile built at referenceDate(), whatever `now` is.
    static std::unique_ptr<FixtureShop> demo(ShopDemo profile, Date now);

    Shop& shop() { return *m_shop; }
    Shop* operator->() { return m_shop.get(); }

private:
    VirtualMainLoop m_loop;
    FixedClock m_clock;
    FixedMonotonicSource m_monotonic{kMonotonicNanos, kBootSession};
    FixedActivitySource m_activity{kIdleSeconds};
    std::unique_ptr<Shop> m_shop;
};

namespace ShopFixtures {
// 17 October 2026, 14:30 in the user's time zone: the date every demo state is anchored at.
Date referenceDate();
// The shop tools' printer: pretty, keys sorted, slashes escaped, one line feed after. On failure only
// "qelvane: could not encode JSON" on `err`; returns whether it printed.
bool printJSON(const nlohmann::json& value, std::ostream& out, std::ostream& err);
} // namespace ShopFixtures

} // namespace qelvane
