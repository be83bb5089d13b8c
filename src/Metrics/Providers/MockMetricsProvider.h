#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Core/Util/AppClock.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Metrics/Providers/MetricsProviding.h"
#include "Metrics/Providers/MockLiveModel.h"
#include "Metrics/Providers/MockOverrides.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace qelvane {

// The stand-in sampler for runs that must not read the machine: fixture mode hands out one fixture
// restamped with the current time; live mode animates the "normal" fixture from a seed. In both modes an
// override file (named by QELVANE_MOCK_OVERRIDES) can pin the CPU load, GPU load, CPU temperature or
// thermal state; it is re-read whenever its modification time changes.
class MockMetricsProvider final : public MetricsProviding {
public:
    struct Live {
        uint64_t seed;
    };
    using Mode = std::variant<Live, MetricsFixture>;

    // The override path as QELVANE_MOCK_OVERRIDES gives it; absent when the variable is unset.
    static std::optional<std::filesystem::path> overridesPathFromEnvironment();

    MockMetricsProvider(Mode mode, MainLoop& loop, const AppClock& clock,
        std::optional<std::filesystem::path> overridesPath = overridesPathFromEnvironment());

    // "mock-live", or "fixture:" and the fixture's name.
    std::string providerName() const override { return m_providerName; }

    // Every call returns every part (the kinds are not consulted) and, in live mode, advances the model.
    void sample(MetricKinds kinds, Completion completion) override;

    // The record sample() hands over, computed at once.
    MetricsSnapshot takeSample();

    const MockOverrides& overrides() const { return m_overrides; }

private:
    void reloadOverrides();

    Mode m_mode;
    MainLoop& m_loop;
    const AppClock& m_clock;
    std::string m_providerName;
    std::optional<MockLiveModel> m_live;
    MockOverrides m_overrides;
    std::optional<std::filesystem::path> m_overridesPath;
    // Modification time of the override file when last considered; absent stands for "none".
    std::optional<std::optional<std::filesystem::file_time_type>> m_overridesStamp;
};

} // namespace qelvane
