#pragma once

#include "Core/Runtime/QaSwitches.h"
#include "Metrics/Providers/MetricsFixture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qelvane {

struct AppInfo;

// How parsing ended the run instead of giving options: the text for each stream and the exit status.
struct LaunchExit {
    int code = 0;
    std::string out;
    std::string err;

    bool operator==(const LaunchExit&) const = default;
};

// The parsed command line.
struct LaunchOptions {
    struct Snapshot {
        std::filesystem::path directory; // absolute, with "." and ".." resolved
        bool operator==(const Snapshot&) const = default;
    };
    struct BenchMetrics {
        std::int64_t iterations = 30;
        bool operator==(const BenchMetrics&) const = default;
    };
    struct MoveCheck {
        std::vector<std::string> paths;
        bool operator==(const MoveCheck&) const = default;
    };
    struct MoveCopy {
        std::string source;
        std::string folder;
        bool operator==(const MoveCopy&) const = default;
    };
    struct App {
        bool operator==(const App&) const = default;
    };
    struct ListScenes {
        bool operator==(const ListScenes&) const = default;
    };
    struct DumpMetrics {
        bool operator==(const DumpMetrics&) const = default;
    };
    struct SimulateNotifications {
        bool operator==(const SimulateNotifications&) const = default;
    };
    struct UpdatesCheck {
        bool operator==(const UpdatesCheck&) const = default;
    };
    using Mode = std::variant<Snapshot, BenchMetrics, MoveCheck, MoveCopy, App, ListScenes, DumpMetrics,
                              SimulateNotifications, UpdatesCheck>;

    enum class UpdateQA { Interactive, InstallNow };

    Mode mode = App{};
    std::optional<MetricsFixture> fixture;
    bool forceMock = false;
    bool openPanelAtLaunch = false;
    bool keepPanelOpen = false;
    std::optional<std::string> initialTab; // one of tabNames()
    std::optional<std::string> initialDetail; // one of detailNames()
    std::vector<std::string> sceneFilter;
    bool skipOnboarding = false;
    std::optional<double> idleSecondsOverride;
    std::optional<UpdateQA> updateQA;
    // The QELVANE_* switches, read from the environment at start-up (not from the command line).
    QaSwitches qa;

    bool operator==(const LaunchOptions&) const = default;
};

} // namespace qelvane
