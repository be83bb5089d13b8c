#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qelvane {

// The resident pages of the program's and its libraries' code and read-only data, let go once the work that
// touched them is over (the panel closed, the start done). They are clean copies of files: the kernel keeps
// them in its page cache, and the next use maps them again without reading the disk. Pages written to (the
// heap, relocated tables, anything copied on write) are never touched.
class CodePages {
public:
    struct Range {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        std::uint64_t residentBytes = 0;
        bool operator==(const Range&) const = default;
    };

    // The mappings of an smaps text whose resident pages all hold a file's bytes unchanged: mapped from a
    // file that still exists, not writable, nothing anonymous or dirty in them, not locked.
    static std::vector<Range> releasable(std::string_view smaps);
    // Drops the releasable mappings of this process from its resident set. The resident bytes they held;
    // absent when /proc/self/smaps cannot be read.
    static std::optional<std::uint64_t> release();
};

} // namespace qelvane
