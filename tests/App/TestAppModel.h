/*
 * Builds an app model for tests with a virtual loop, a fixed clock, and settings and shop kept in
 * memory. The sampling worker posts to the same loop as the model, so a test drives both by
 * running that one loop.
 */
#pragma once

#include "Model/AppModel.h"
#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"
#include "Shop/State/MonotonicSource.h"

#include <memory>

namespace qelvane::testing {

// A root model over an empty in-memory shop and a mock provider, unstarted, on a virtual loop.
struct TestAppModel {
    // Declared before the model, which is built with references to it, so it outlives the model.
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model = std::make_unique<AppModel>(AppModel::Parts{
        .loop = loop,
        .store = DefaultsStore::ephemeral({}),
        .clock = std::make_unique<FixedClock>(Date::fromUnixSeconds(1'800'000'000)),
        .samplingWorker = std::make_unique<LoopExecutor>(loop),
        .makeProvider =
            [](Executor& worker, MainLoop& l, const AppClock& clock) {
                return std::make_unique<MockMetricsProvider>(MetricsFixture::normal, worker, l, clock);
            },
        .shopPersistence = std::make_unique<InMemoryShopPersistence>(),
        .monotonic = std::make_unique<FixedMonotonicSource>(),
    });
};

} // namespace qelvane::testing
