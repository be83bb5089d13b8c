#pragma once

#include "Core/Runtime/Date.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qelvane {

class DefaultsStore;
class UpdateStatus;
struct LaunchOptions;

// The launch step of What's New: decides once per launch whether to offer the running version's notes,
// stores the new release state at once, and hands the content to the update status.
struct WhatsNewLaunch {
    struct World {
        std::shared_ptr<DefaultsStore> defaults;
        Date now;
        // An environment variable's value; none when unset.
        std::function<std::optional<std::string>(const char*)> environment;
    };

    // `existingUser`: the save file existed before this start, or onboarding is complete.
    static void run(UpdateStatus& status, const LaunchOptions& options, bool existingUser, const World& world);
};

} // namespace qelvane
