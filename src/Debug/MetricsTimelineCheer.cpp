#include "Model/AppModel.h"
#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Debug/MetricsTimeline.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Metrics/Store/MetricsStore.h"

#include <ostream>

namespace qelvane {

namespace metrics_timeline_cheer {

struct Phase {
    const char* name;
    int first;
    int last;
    double cpu;
    const char* process;
    double cpuPercent;
};

constexpr Phase kPhases[] = {
    {"idle", 1, 30, 0.08, "nautilus", 64},
    {"60 s spike", 31, 90, 0.92, "rustc", 736},
    {"calm after spike (no cheer: too short)", 91, 130, 0.06, "nautilus", 48},
    {"build 1 (150 s)", 131, 280, 0.90, "cc1plus", 720},
    {"calm after build 1 (cheer)", 281, 310, 0.08, "nautilus", 64},
    {"build 2 inside cooldown", 311, 450, 0.88, "cc1plus", 704},
    {"calm after build 2 (no cheer: cooldown)", 451, 480, 0.08, "nautilus", 64},
    {"quiet", 481, 880, 0.05, "nautilus", 40},
    {"build 3 (200 s)", 881, 1080, 0.95, "cargo", 760},
    {"calm after build 3 (cheer)", 1081, 1110, 0.10, "nautilus", 80},
};

constexpr int kSeconds = 1110;

} // namespace metrics_timeline_cheer

std::vector<MetricsTimeline::CheerRow> MetricsTimeline::cheerRows()
{
    using namespace metrics_timeline_cheer;
    VirtualMainLoop loop; // never run: every step is synchronous
    auto clock = std::make_unique<ManualClock>(MetricsFixtures::referenceDate());
    ManualClock* manual = clock.get();
    AppModel model(AppModel::Parts{
        .loop = loop,
        .store = DefaultsStore::ephemeral({}),
        .clock = std::move(clock),
        .samplingWorker = std::make_unique<LoopExecutor>(loop),
        .makeProvider =
            [](Executor& worker, MainLoop& l, const AppClock& c) {
                return std::make_unique<MockMetricsProvider>(MetricsFixture::normal, worker, l, c, std::nullopt);
            },
    });
    const MetricsSnapshot base = MetricsFixtures::snapshot(MetricsFixture::normal);
    std::vector<CheerRow> rows;
    std::optional<Date> recorded;
    for (const Phase& phase : kPhases)
        for (int t = phase.first; t <= phase.last; ++t) {
            manual->set(MetricsFixtures::referenceDate().addingSeconds(t));
            MetricsSnapshot sample = base;
            sample.timestamp = manual->now();
            sample.cpu.total = phase.cpu;
            if (!base.processes.topCPU.empty()) {
                ProcessRow row = base.processes.topCPU.front();
                row.name = phase.process;
                row.cpuPercent = phase.cpuPercent;
                sample.processes.topCPU = {row};
            }
            model.metrics().apply(std::move(sample), MetricKinds::cpu | MetricKinds::processes, true);
            const auto& cheer = model.lastCheer();
            if (cheer && (!recorded || !(cheer->at == *recorded))) {
                rows.push_back({t, phase.name, cheer->text, std::string(rawValue(model.mascot().state().mood))});
                recorded = cheer->at;
            }
        }
    return rows;
}

bool MetricsTimeline::cheerVerdict(const std::vector<CheerRow>& rows)
{
    if (rows.size() != 2)
        return false;
    if (!rows.front().cheer.starts_with("cc1plus calmed down after 2m") ||
        !rows.back().cheer.starts_with("cargo calmed down after 3m"))
        return false;
    for (const CheerRow& row : rows)
        if (row.mood != "celebrating")
            return false;
    return true;
}

nlohmann::json MetricsTimeline::cheerReport(const std::vector<CheerRow>& rows)
{
    nlohmann::json cheers = nlohmann::json::array();
    for (const CheerRow& row : rows)
        cheers.push_back({{"t", row.t}, {"phase", row.phase}, {"cheer", row.cheer}, {"mascotMood", row.mood}});
    return {{"simulatedSeconds", metrics_timeline_cheer::kSeconds}, {"cheers", cheers}, {"pass", cheerVerdict(rows)}};
}

int MetricsTimeline::cheer(std::ostream& out)
{
    const auto rows = cheerRows();
    const bool pass = cheerVerdict(rows);
    // A report that cannot be printed is no passed run.
    const bool printed = printReport(cheerReport(rows), out);
    return exitCode(pass, printed);
}

} // namespace qelvane
