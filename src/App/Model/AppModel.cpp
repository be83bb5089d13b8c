#include "App/Model/AppModel.h"

#include "Core/Runtime/LoopExecutor.h"
#include "Metrics/Providers/MockMetricsProvider.h"

namespace qelvane {

AppModel::AppModel(Parts parts)
    : m_clock(std::move(parts.clock))
    , m_samplingWorker(std::move(parts.samplingWorker))
    , m_provider(parts.makeProvider(*m_samplingWorker, parts.loop, *m_clock))
    , m_actions(parts.actions ? std::move(parts.actions) : std::make_unique<AppActions>())
    , m_settings(std::move(parts.store))
    , m_metrics(MetricsStore::Dependencies{*m_provider, parts.loop, *m_clock, &m_settings.monitoring, nullptr})
{
}

std::unique_ptr<AppModel> AppModel::snapshot(MetricsFixture fixture, MainLoop& loop,
                                             std::span<const std::string> launchArguments)
{
    auto model = std::make_unique<AppModel>(Parts{
        .loop = loop,
        .store = DefaultsStore::ephemeral(launchArguments),
        .clock = std::make_unique<FixedClock>(MetricsFixtures::referenceDate()),
        // Jobs would run as loop tasks, but nobody asks: the model is never started.
        .samplingWorker = std::make_unique<LoopExecutor>(loop),
        .makeProvider =
            [fixture](Executor& worker, MainLoop& mainLoop, const AppClock& clock) {
                return std::make_unique<MockMetricsProvider>(fixture, worker, mainLoop, clock);
            },
        .actions = nullptr,
    });
    // Announces the sample to the store's observers, as a first live sample would.
    model->metrics().load(fixture);
    // Once the mascot animator exists: settle it on the fixture's sample at the reference date. Once the
    // update status exists: up to date, last checked two hours before the reference date.
    return model;
}

} // namespace qelvane
