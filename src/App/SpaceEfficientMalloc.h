#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

class ProcessHost;

// A tray app lives for days with a small heap: starting it again once with glibc tunables that cap the
// malloc arenas and give freed memory back early keeps its resident size low.
class SpaceEfficientMalloc {
public:
    static constexpr std::string_view kTunablesVariable = "GLIBC_TUNABLES";
    static constexpr std::string_view kTunables = "glibc.malloc.arena_max=2:glibc.malloc.trim_threshold=131072";
    // Marks the copy started by adopt(), so it never starts another.
    static constexpr std::string_view kReexecVariable = "QELVANE_MALLOC_REEXEC";
    // Present: keep the default allocator settings.
    static constexpr std::string_view kDefaultVariable = "QELVANE_DEFAULT_MALLOC";

    // Returns when the process goes on as it is; otherwise the process is replaced by a copy of itself
    // (same executable, same `arguments`) that runs with the tunables.
    static void adopt(ProcessHost& host, const std::vector<std::string>& arguments);
};

} // namespace qelvane
