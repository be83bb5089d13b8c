#pragma once

#include "Core/Runtime/Observation.h"
#include "Core/Settings/DefaultsStore.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qelvane::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qelvane-settings-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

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
