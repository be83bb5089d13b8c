// The process reader on this machine, topped up to 500 processes with idle children, as the panel's
// Processes tab reads it once a second. Target: under 15 ms of CPU per pass with the full list.
#include "Metrics/Readers/Processes/ProcessReader.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace qelvane {
namespace {

constexpr size_t kProcesses = 500;

// Idle `sleep` children that bring the machine up to `total` processes while the benchmark runs.
class Crowd {
public:
    explicit Crowd(size_t total)
    {
        char sleep[] = "/bin/sleep";
        char seconds[] = "600";
        char* argv[] = {sleep, seconds, nullptr};
        // Other programs come and go meanwhile: count again until the machine is full.
        for (int round = 0; round < 3; ++round) {
            for (size_t i = present(); i < total; ++i) {
                pid_t pid = 0;
                if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0)
                    m_children.push_back(pid);
            }
        }
    }
    ~Crowd()
    {
        for (pid_t pid : m_children)
            ::kill(pid, SIGKILL);
        for (pid_t pid : m_children)
            ::waitpid(pid, nullptr, 0);
    }

private:
    static size_t present()
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc"))
            count += std::isdigit(static_cast<unsigned char>(entry.path().filename().string()[0])) ? 1 : 0;
        return count;
    }

    std::vector<pid_t> m_children;
};

void passes(benchmark::State& state, bool all)
{
    const Crowd crowd(kProcesses);
    const auto reader = ProcessReader::live();
    reader->prime();
    int64_t count = 0;
    for (auto _ : state) {
        const auto sample = reader->sample(15, all, {});
        count = sample.processCount;
        benchmark::DoNotOptimize(sample);
    }
    state.counters["processes"] = static_cast<double>(count);
}

void BM_ProcessReaderFullList(benchmark::State& state) { passes(state, true); }
BENCHMARK(BM_ProcessReaderFullList)->Unit(benchmark::kMillisecond);

void BM_ProcessReaderTopLists(benchmark::State& state) { passes(state, false); }
BENCHMARK(BM_ProcessReaderTopLists)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qelvane

BENCHMARK_MAIN();
