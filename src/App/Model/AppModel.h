#pragma once

#include "Core/Events/EventBus.h"
#include "Core/Navigation/AppActions.h"
#include "Core/Navigation/PanelNavigation.h"
#include "Core/Runtime/Executor.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Util/AppClock.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Metrics/Providers/MetricsProviding.h"
#include "Metrics/Store/MetricsStore.h"

#include <functional>
#include <memory>
#include <span>
#include <string>

namespace qelvane {

// The root object: settings, metrics, navigation, the clock and the shell's actions, built over the parts
// it is given and wired together. Building it starts nothing. Main thread only.
//
// Still to join as their subsystems land, each built here in this order and wired like the metrics:
// the mascot animator (after the metrics store, fed by its per-sample observer), the shop over its
// persistence and this clock, the weather store over its client and cache, the update status and the
// shell status.
class AppModel {
public:
    // Makes the metrics provider; it samples on `worker` and hands its records to `loop`.
    using ProviderFactory =
        std::function<std::unique_ptr<MetricsProviding>(Executor& worker, MainLoop& loop, const AppClock& clock)>;

    struct Parts {
        MainLoop& loop;
        std::shared_ptr<DefaultsStore> store;
        std::unique_ptr<AppClock> clock;
        std::unique_ptr<Executor> samplingWorker;
        ProviderFactory makeProvider;
        std::unique_ptr<AppActions> actions; // none: every action does nothing
    };

    explicit AppModel(Parts parts);
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    // A model for headless rendering, independent of every other call: settings in memory, seeded only
    // from the launch arguments' settings keys ("-general.hasCompletedOnboarding true"); a mock provider
    // fixed on the fixture, never asked while the model is not started; the metrics store loaded with
    // the fixture's sample and chart histories; a clock fixed at the fixtures' reference date. Nothing is
    // read from or written to the user's files. `loop` must outlive the model.
    static std::unique_ptr<AppModel> snapshot(MetricsFixture fixture, MainLoop& loop,
                                              std::span<const std::string> launchArguments);

    AppSettings& settings() { return m_settings; }
    MetricsStore& metrics() { return m_metrics; }
    PanelNavigation& navigation() { return m_navigation; }
    EventBus& events() { return m_events; }
    const AppClock& clock() const { return *m_clock; }
    AppActions& actions() { return *m_actions; }
    const MetricsProviding& provider() const { return *m_provider; }

private:
    std::unique_ptr<AppClock> m_clock;
    std::unique_ptr<Executor> m_samplingWorker;
    std::unique_ptr<MetricsProviding> m_provider;
    std::unique_ptr<AppActions> m_actions;
    AppSettings m_settings;
    EventBus m_events;
    PanelNavigation m_navigation;
    MetricsStore m_metrics;
};

} // namespace qelvane
