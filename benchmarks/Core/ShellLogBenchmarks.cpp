#include "Core/Runtime/ShellLog.h"

#include <benchmark/benchmark.h>

namespace shell_log_benchmarks {

using namespace qelvane;

// A trace call while the trace is off: the message is never built.
void BM_ShellLogOff(benchmark::State& state)
{
    if (ShellLog::enabled()) {
        state.SkipWithError("QELVANE_DEBUG_LOG is set");
        return;
    }
    int built = 0;
    for (auto _ : state) {
        ShellLog::log([&] {
            ++built;
            return ShellLogLine::hotKey("⌥⌘P", true, false);
        });
    }
    benchmark::DoNotOptimize(built);
}
BENCHMARK(BM_ShellLogOff);

// Building one formatted line, the cost paid only while tracing.
void BM_ShellLogLineFormatted(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ShellLogLine::panelOpenFirstFrame(16.66, 3, 50.04));
}
BENCHMARK(BM_ShellLogLineFormatted);

} // namespace shell_log_benchmarks
