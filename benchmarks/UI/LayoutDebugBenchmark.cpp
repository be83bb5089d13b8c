#include "UI/Screens/Overview/Layout/LayoutDebugCLI.h"

#include <benchmark/benchmark.h>

namespace qelvane {
namespace {

// The whole --dump-layout report without the card fit check: about 20,000 packings (scenarios, audits,
// determinism, the 2,000-layout fuzz). It must stay well under 2 s.
void BM_LayoutDebugReport(benchmark::State& state)
{
    for (auto _ : state) {
        auto report = LayoutDebugCLI::report();
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_LayoutDebugReport)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace qelvane
