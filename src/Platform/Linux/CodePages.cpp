#include "Platform/Linux/CodePages.h"

#include "Core/Util/ResidentMemory.h"

#include <sys/mman.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace qelvane {

namespace {

struct Mapping {
    CodePages::Range range;
    bool candidate = false; // file-backed, readable, not writable
    std::uint64_t unsafeBytes = 0; // anonymous, dirty or locked
    bool locked = false;
};

// "start-end perms offset dev inode path": the range, and whether it may be a clean file copy.
std::optional<Mapping> header(std::string_view line)
{
    Mapping m;
    const auto dash = line.find('-');
    const auto space = line.find(' ');
    if (dash == std::string_view::npos || space == std::string_view::npos || dash > space)
        return std::nullopt;
    const auto hex = [](std::string_view text, std::uintptr_t& out) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
        return error == std::errc() && end == text.data() + text.size();
    };
    if (!hex(line.substr(0, dash), m.range.start) || !hex(line.substr(dash + 1, space - dash - 1), m.range.end) ||
        m.range.end <= m.range.start)
        return std::nullopt;
    std::istringstream fields{std::string(line.substr(space + 1))};
    std::string perms, offset, device, inode;
    fields >> perms >> offset >> device >> inode;
    std::string path;
    std::getline(fields >> std::ws, path);
    const bool fromFile = !path.empty() && path.front() == '/' && inode != "0" &&
        path.find(" (deleted)") == std::string::npos;
    m.candidate = fromFile && perms.size() == 4 && perms[0] == 'r' && perms[1] == '-';
    return m;
}

} // namespace

std::vector<CodePages::Range> CodePages::releasable(std::string_view smaps)
{
    std::vector<Range> ranges;
    std::optional<Mapping> current;
    const auto finish = [&] {
        if (current && current->candidate && !current->locked && current->unsafeBytes == 0 &&
            current->range.residentBytes > 0)
            ranges.push_back(current->range);
        current.reset();
    };
    while (!smaps.empty()) {
        const auto newline = smaps.find('\n');
        const std::string_view line = smaps.substr(0, newline);
        smaps.remove_prefix(newline == std::string_view::npos ? smaps.size() : newline + 1);
        const auto colon = line.find(':');
        const bool field = colon != std::string_view::npos && line.find(' ') > colon;
        if (!field) {
            finish();
            current = header(line);
            continue;
        }
        if (!current)
            continue;
        const std::string_view name = line.substr(0, colon), rest = line.substr(colon + 1);
        const auto bytes = [&] {
            return static_cast<std::uint64_t>(ResidentMemory::statusKB(line, name).value_or(0)) * 1024;
        };
        if (name == "Rss")
            current->range.residentBytes = bytes();
        else if (name == "Anonymous" || name == "Private_Dirty" || name == "Shared_Dirty" || name == "Locked" ||
                 name == "AnonHugePages" || name == "Swap")
            current->unsafeBytes += bytes();
        else if (name == "VmFlags")
            current->locked = (std::string(" ") + std::string(rest) + " ").find(" lo ") != std::string::npos;
    }
    finish();
    return ranges;
}

std::optional<std::uint64_t> CodePages::release()
{
    std::ifstream in("/proc/self/smaps");
    if (!in)
        return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::uint64_t released = 0;
    for (const Range& r : releasable(text))
        if (::madvise(reinterpret_cast<void*>(r.start), r.end - r.start, MADV_DONTNEED) == 0)
            released += r.residentBytes;
    return released;
}

} // namespace qelvane
