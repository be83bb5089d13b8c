/*
 * Checks how the panel's sky reads the metrics and logs its weather. Samples are applied to the
 * harness model, the mounted panel picks them up as harness time passes, and the outcome is read
 * from captured shell log lines.
 */
#include "../PanelRootHarness.h"

#include "Core/Runtime/Log.h"
#include "Metrics/Store/MetricsStore.h"
#include "UI/Sky/SkyConditions.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qelvane;
using namespace std::chrono_literals;

namespace {

struct ShellLines final : LogSink {
    std::vector<std::string> lines;
    void write(const LogEntry& entry) override
    {
        if (entry.category == "shell" && entry.message.starts_with("sky weather"))
            lines.push_back(entry.message);
    }
};

void setHeat(AppModel& model, double celsius)
{
    // Starts from the current sample and leaves the CPU reading as the one temperature set here:
    // the nominal state and the cleared maximum and SoC values keep them from deciding the level.
    MetricsSnapshot sample = model.metrics().snapshot();
    sample.thermal.state = ThermalState::nominal;
    sample.thermal.cpuC = celsius;
    sample.thermal.cpuMaxC.reset();
    sample.thermal.socC.reset();
    model.metrics().apply(sample, MetricKinds::sensors, true);
}

} // namespace

TEST(SkyInputsTest, CopiesTheFourPartsTheSkyReads)
{
    uitest::PanelHarness h;
    MetricsSnapshot sample = h.model->metrics().snapshot();
    sample.memory = MemoryMetrics{};
    sample.memory->pressure = MemoryPressure::critical;
    sample.network.online = false;
    sample.battery = BatteryMetrics{};
    sample.battery->percent = 12;
    h.model->metrics().apply(sample, MetricKinds::all, true);

    const MetricsSnapshot sky = skyInputs(h.model->metrics());
    EXPECT_EQ(sky.memory, h.model->metrics().memory());
    EXPECT_EQ(sky.network, h.model->metrics().network());
    EXPECT_EQ(sky.battery, h.model->metrics().battery());
    EXPECT_EQ(sky.thermal, h.model->metrics().thermal());
    // Parts the sky does not read stay at the empty defaults, so a change in them alone leaves
    // this value equal.
    EXPECT_EQ(sky.cpu, MetricsSnapshot::empty().cpu);
    EXPECT_EQ(sky.processes, MetricsSnapshot::empty().processes);
    EXPECT_EQ(sky.timestamp, MetricsSnapshot::empty().timestamp);

    const auto reading = SkyWeatherProbe::reading(h.model->metrics(), h.model->mascot());
    EXPECT_TRUE(reading.memoryCritical);
    EXPECT_TRUE(reading.offline);
}

TEST(SkyWeatherPanelTest, TheLivePanelGatesTheComputersHeat)
{
    ShellLines log;
    ScopedLogSink scope(log);
    uitest::PanelHarness h;
    setHeat(*h.model, 40);
    h.mountAt(PanelRootView{}, {376, 600}, h.env());
    h.pass(6s);
    setHeat(*h.model, 95);
    h.pass(1s);
    EXPECT_TRUE(log.lines.empty()); // the first level shows for 20 s before a worse one
    // Makes 6 + 1 + 14 = 21 s since mounting, just past the 20 s, and the change is logged once.
    h.pass(14s);
    EXPECT_EQ(log.lines, std::vector<std::string>{"sky weather clear -> heat 1"});
}

TEST(SkyWeatherPanelTest, CapturesHaveNoFeed)
{
    ShellLines log;
    ScopedLogSink scope(log);
    uitest::PanelHarness h;
    setHeat(*h.model, 40);
    h.mountAt(PanelRootView{}, {376, 600}, h.env(true));
    setHeat(*h.model, 95);
    // Longer than the 20 s after which a live panel would have logged the change.
    h.pass(30s);
    EXPECT_TRUE(log.lines.empty());
}
