#pragma once

#include "Core/Runtime/Observation.h"
#include "Core/Settings/DefaultsStore.h"
#include "Support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qelvane::test {

// An in-memory store seeded from "-key value" pairs.
inline std::shared_ptr<DefaultsStore> memoryStore(std::vector<std::string> arguments = {})
{
    return DefaultsStore::ephemeral(arguments);
}

// An in-memory store holding exactly `key` = `value`.
inline std::shared_ptr<DefaultsStore> storeWith(const std::string& key, const DefaultsValue& value)
{
    auto store = memoryStore();
    store->set(key, value);
    return store;
}

// Whether running `action` announces a change of anything `read` reads.
inline bool notifies(const std::function<void()>& read, const std::function<void()>& action)
{
    bool fired = false;
    auto tracking = withObservationTracking(read, [&fired] { fired = true; });
    action();
    tracking.cancel();
    return fired;
}

} // namespace qelvane::test
