#pragma once

#include "Core/Runtime/Log.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/AppClock.h"
#include "Metrics/Models/MetricKinds.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Metrics/Providers/MetricsProviding.h"
#include "Metrics/Store/MetricsStore.h"

#include <memory>
#include <string>
#include <vector>

namespace qelvane::test {

// A provider never asked: the store is loaded from a fixture and edited by hand.
class IdleProvider final : public MetricsProviding {
public:
    std::string providerName() const override { return "idle"; }
    void sample(MetricKinds, Completion) override {}
};

// A metrics store holding the "normal" fixture (a laptop with a battery, a GPU and a root volume).
struct OverviewMetrics {
    OverviewMetrics()
    {
        store = std::make_unique<MetricsStore>(MetricsStore::Dependencies{provider, loop, clock, nullptr, nullptr});
        store->load(MetricsFixture::normal);
    }

    // Applies the fixture's sample with `edit` made to it, for the kinds given.
    template<class Edit>
    void change(MetricKinds kinds, Edit edit)
    {
        MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::normal);
        edit(sample);
        store->apply(sample, kinds, false);
    }

    VirtualMainLoop loop;
    FixedClock clock{MetricsFixtures::referenceDate()};
    IdleProvider provider;
    std::unique_ptr<MetricsStore> store;
};

// The log lines written while it lives.
class CapturedLines final : public LogSink {
public:
    void write(const LogEntry& entry) override { lines.push_back(entry.message); }
    std::vector<std::string> lines;
};

} // namespace qelvane::test
