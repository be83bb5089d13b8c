#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// Why a process may not be quit from the Processes tab (`none` when it may, or when the source does not say).
enum class ProcessLock {
    none,
    system, // the kernel, init, root's processes, or a process whose owner or executable is unreadable
    self, // this app
    otherUser, // another account's process
    session, // a piece of the user's own desktop session (display server, window manager, session leader)
    ended, // already ended (a zombie)
};

struct ProcessRow {
    int32_t pid = 0;
    std::string name;
    double cpuPercent = 0; // percent of one core, one decimal
    uint64_t memoryBytes = 0;
    std::optional<std::string> user;
    bool canQuit = false;
    std::optional<std::string> bundlePath;
    std::optional<std::string> executablePath;
    std::optional<int64_t> threads;
    bool isPrivileged = false; // another user's process, read through the fallback
    // Clock ticks since boot at which the process started, when the reader knows it: with the pid it names
    // one process for good, so a quit cannot reach a later process on the same pid. Kept in memory only.
    std::optional<uint64_t> startTicks;
    // The command line as run, arguments joined by spaces and shortened ("sleep 600"), when readable.
    std::optional<std::string> commandLine;
    ProcessLock lock = ProcessLock::none; // why `canQuit` is false

    int32_t id() const { return pid; }
    bool operator==(const ProcessRow&) const = default;
};

struct ProcessMetrics {
    std::vector<ProcessRow> topCPU; // highest cpuPercent first
    std::vector<ProcessRow> topMemory; // highest memoryBytes first
    std::optional<int64_t> totalCount;
    std::optional<std::vector<ProcessRow>> all; // only when the full list was asked for

    static ProcessMetrics empty() { return {}; }

    // This application is recognised by its own pid, not by name: on Linux the process is listed in lower
    // case, and another user's process may carry the same name.
    std::optional<ProcessRow> busiestExcludingSelf(int32_t selfPid) const;
    std::optional<ProcessRow> busiestExcludingSelf() const;
    std::vector<ProcessRow> topCPUExcludingSelf(int32_t selfPid) const;
    std::vector<ProcessRow> topCPUExcludingSelf() const;

    bool operator==(const ProcessMetrics&) const = default;
};

} // namespace qelvane
