#include "Toolkit/Graphics/HeadlessGui.h"
#include "UI/Screens/Overview/Layout/LayoutDebugCLI.h"
#include "UI/Screens/Root/LayoutFitCheck.h"

#include <benchmark/benchmark.h>

namespace qelvane {
namespace layout_debug_benchmark {

// The whole --dump-layout report without the card fit check: about 20,000 packings (scenarios, audits,
// determinism, the 2,000-layout fuzz). It must stay well under 2 s.
void BM_LayoutDebugReport(benchmark::State& state)
{
    for (auto _ : state) {
        auto report = LayoutDebugCLI::report([](std::vector<std::string>&) { return nlohmann::json::array(); });
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_LayoutDebugReport)->Unit(benchmark::kMillisecond)->Iterations(5);

// The card fit check: every available card at each size under seven fixtures, measured twice. Under 3 s.
void BM_LayoutFitCheck(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    for (auto _ : state) {
        auto rows = LayoutFitCheck::run();
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_LayoutFitCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace layout_debug_benchmark
} // namespace qelvane
