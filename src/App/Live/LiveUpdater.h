#pragma once

#include "Model/Updates/AppUpdater.h"
#include "Model/Updates/FeedUpdater.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qelvane {

class LiveShell;

// Which updater the running copy gets. Only a copy in the per-user install updates itself: the package
// manager brings a system copy its updates, and a build tree or an unpacked archive elsewhere has no
// version folders to add to. A build without a feed or a public key never updates either.
struct LiveUpdater {
    // The build's settings (CMake: QELVANE_UPDATE_FEED_URL, QELVANE_UPDATE_FALLBACK_FEED_URL,
    // QELVANE_UPDATE_PUBLIC_KEY, QELVANE_APP_IDENTIFIER).
    static std::string primaryFeed();
    static std::optional<std::string> fallbackFeed();
    static std::string publicKey();
    static std::string identifier();

    enum class Copy { perUser, packaged, elsewhere };
    // Pure: where `executable` sits, for a user whose home is `home`.
    static Copy classify(const std::filesystem::path& executable, const std::filesystem::path& home);
    // ~/.local/opt/qelvane
    static std::filesystem::path installRoot(const std::filesystem::path& home);

    std::unique_ptr<UpdaterBackend> backend;
    // The backend when it is the real updater (it lives as long as the AppUpdater that owns it).
    FeedUpdater* feed = nullptr;
    Copy copy = Copy::elsewhere;

    static LiveUpdater make(LiveShell& shell, std::shared_ptr<DefaultsStore> defaults,
                            const std::filesystem::path& executable, std::function<void()> quit);
};

} // namespace qelvane
