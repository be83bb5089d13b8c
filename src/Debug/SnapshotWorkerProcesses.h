#pragma once

#include "Debug/SnapshotWorkerLauncher.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qelvane {

// Render processes for a parallel snapshot run: copies of this program started with the run's own
// arguments and QELVANE_SNAPSHOT_WORKER naming the descriptor of their channel. Their standard output is
// dropped and their standard error is the run's, except while a render runs (see captureOutput).
class SnapshotWorkerProcesses final : public SnapshotWorkerLauncher {
public:
    static constexpr const char* workerVariable = "QELVANE_SNAPSHOT_WORKER";
    static constexpr const char* processesVariable = "QELVANE_SNAPSHOT_PROCESSES";

    explicit SnapshotWorkerProcesses(std::vector<std::string> arguments,
                                     std::filesystem::path program = "/proc/self/exe");
    // Waits for any worker not finished yet.
    ~SnapshotWorkerProcesses() override;

    std::optional<Worker> start() override;
    std::string finish(int id) override;

    // The channel descriptor of a render process, from QELVANE_SNAPSHOT_WORKER's value; absent in any
    // other process.
    static std::optional<int> workerChannel(const char* value);

    // How many render processes a run uses: QELVANE_SNAPSHOT_PROCESSES's value when it is a whole number
    // from 1 to 256, otherwise one per processor this process may run on.
    static std::size_t processCount(const char* value, std::size_t processors);
    static std::size_t processors();

    // Runs `render` with this process's standard output and error going to `out` and `err`, so what a
    // render prints travels with its result.
    static void captureOutput(const std::function<void()>& render, std::string& out, std::string& err);

    // "signal 11", "exit status 3", or empty for a clean exit.
    static std::string describeStatus(int status);

private:
    std::vector<std::string> m_arguments;
    std::filesystem::path m_program;
    std::map<int, pid_t> m_running;
    int m_nextId = 0;
};

} // namespace qelvane
