#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// Parsers for the per-process files below /proc/[pid]/. Each takes the file's text and returns absent
// when it does not understand it; the files of a process that ended mid-read come back empty, which
// reads as absent too.
namespace PidText {

// The kernel thread flag of the `flags` field (PF_KTHREAD in include/linux/sched.h).
constexpr uint64_t kKernelThreadFlag = 0x00200000;

// /proc/[pid]/stat (proc(5)); times in clock ticks (sysconf(_SC_CLK_TCK)), sizes in pages.
struct Stat {
    int32_t pid = 0;
    std::string name; // the comm field: at most 15 bytes, may hold spaces and ")"
    char state = '?'; // R, S, D, Z (zombie), X (dead), I (idle kernel thread), ...
    int32_t ppid = 0;
    int32_t session = 0;
    uint64_t flags = 0;
    uint64_t userTicks = 0;
    uint64_t systemTicks = 0;
    int64_t threads = 0;
    uint64_t startTicks = 0; // since boot: with the pid, it names one process for good
    uint64_t residentPages = 0;

    bool isKernelThread() const { return (flags & kKernelThreadFlag) != 0; }
    bool hasEnded() const { return state == 'Z' || state == 'X' || state == 'x'; }
    bool operator==(const Stat&) const = default;
};

// The name is everything between the first "(" and the last ")": the command name may itself contain
// ") " and spaces, so the fields are counted from the last ")".
std::optional<Stat> parseStat(std::string_view text);

// Same as parseStat without the name, for the hot path that only wants the counters.
bool parseStatCounters(std::string_view text, Stat& into);

// The "Uid:" line of /proc/[pid]/status: real and effective user id.
struct Owner {
    uint32_t realUID = 0;
    uint32_t effectiveUID = 0;
    bool operator==(const Owner&) const = default;
};
std::optional<Owner> parseOwner(std::string_view statusText);

// The first argument of /proc/[pid]/cmdline (arguments end with zero bytes), as the last path
// component with one leading "-" removed (a login shell listed as "-bash" is bash). Absent when empty.
std::optional<std::string> firstArgumentName(std::string_view cmdline);
// /proc/[pid]/cmdline as a line: the arguments joined by spaces, control characters as spaces, cut to
// about 200 bytes (at a character's start) with "…"; none when empty (a kernel thread, a zombie).
std::optional<std::string> commandLine(std::string_view cmdline);

// The last path component ("/usr/bin/foo" gives foo); the text itself when it holds no "/".
std::string_view lastPathComponent(std::string_view path);

} // namespace PidText
} // namespace qelvane
