#pragma once

#include "Metrics/Readers/Text/TextTree.h"

#include <cstdint>
#include <optional>

namespace qelvane {

// Asks a process to quit (SIGTERM) or forces it to (SIGKILL), on behalf of the Processes screen's Quit
// and Force quit buttons.
//
// Signals go through a pidfd (pidfd_open + pidfd_send_signal), so once the process has been checked the
// signal cannot reach another process that took over its pid. Just before signalling, the process must
// still be the one the caller saw (same start time, when the caller has it) and belong to the current
// user. Pids of 1 and below are refused, as is our own: kill(0) would signal our own process group and
// kill(-1) every process we may signal.
class ProcessControl {
public:
    enum class Result {
        ok, // the signal was sent; the process may still be running
        failed, // refused, not ours, or the signal could not be sent
        gone, // no such process any more (ended, a zombie, or its pid now names another process)
    };

    // The process a quit is meant for: its pid and, when known, its start time in clock ticks since
    // boot (field 22 of /proc/[pid]/stat), which tells it apart from a later process with the same pid.
    struct Target {
        int32_t pid = 0;
        std::optional<uint64_t> startTicks;
    };

    // `proc` is where owners and start times are read; `userID` the user whose processes may be
    // signalled; `selfPID` this process.
    ProcessControl(ProcFs proc, uint32_t userID, int32_t selfPID);
    // The live machine, the current user and this process.
    static ProcessControl live();

    Result quit(const Target& target, bool force) const;
    Result quit(int32_t pid, bool force) const { return quit(Target{pid, std::nullopt}, force); }

    // The target for `pid` as it is now, to be kept from when the user picks a row until the quit is
    // confirmed; absent when there is no such process.
    std::optional<Target> target(int32_t pid) const;

    // Whether the target's process still exists, whoever owns it: a process that ended, a zombie or a
    // later process on the same pid (another start time) counts as gone.
    bool isRunning(const Target& target) const;

private:
    enum class Check { matches, gone, notOurs };
    Check check(const Target& target) const;

    ProcFs m_proc;
    uint32_t m_userID;
    int32_t m_selfPID;
};

} // namespace qelvane
