#pragma once

#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/types.h>

namespace qelvane {

// The other processes of the machine, as far as the take-over needs them. Live: LiveProcessTable.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    virtual pid_t ownPid() const = 0;
    // The program a process runs (/proc/<pid>/exe); absent when it is gone or not ours to see.
    virtual std::optional<std::filesystem::path> executable(pid_t pid) const = 0;
    virtual bool sendSignal(pid_t pid, int signal) = 0;

    // Whether `pid` runs this very program. A program replaced on disk (a newer build installed over it)
    // shows its old path with " (deleted)" appended, and still counts.
    bool runsThisProgram(pid_t pid) const;
};

class LiveProcessTable final : public ProcessTable {
public:
    pid_t ownPid() const override;
    std::optional<std::filesystem::path> executable(pid_t pid) const override;
    bool sendSignal(pid_t pid, int signal) override;
};

} // namespace qelvane
