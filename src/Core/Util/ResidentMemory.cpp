#include "Core/Util/ResidentMemory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace qelvane::ResidentMemory {

std::optional<double> statusKB(std::string_view status, std::string_view key)
{
    std::size_t at = 0;
    while (at < status.size()) {
        const std::size_t end = std::min(status.find('\n', at), status.size());
        const std::string_view line = status.substr(at, end - at);
        at = end + 1;
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':')
            continue;
        std::size_t i = key.size() + 1;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        long long kb = 0;
        const auto [stop, error] = std::from_chars(line.data() + i, line.data() + line.size(), kb);
        if (error != std::errc() || stop == line.data() + i)
            return std::nullopt;
        return static_cast<double>(kb);
    }
    return std::nullopt;
}

std::string selfStatus()
{
    std::ifstream in("/proc/self/status");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::uint64_t> footprintBytes(std::string_view smapsRollup)
{
    const auto clean = statusKB(smapsRollup, "Private_Clean");
    const auto dirty = statusKB(smapsRollup, "Private_Dirty");
    if (!clean || !dirty)
        return std::nullopt;
    // A kernel without swap support writes no Swap line: nothing swapped.
    const double swapped = statusKB(smapsRollup, "Swap").value_or(0);
    return static_cast<std::uint64_t>(*clean + *dirty + swapped) * 1024;
}

std::optional<std::uint64_t> selfFootprintBytes()
{
    std::ifstream in("/proc/self/smaps_rollup");
    std::ostringstream text;
    text << in.rdbuf();
    return footprintBytes(text.str());
}

std::optional<std::uint64_t> selfBytes()
{
    const auto kb = statusKB(selfStatus(), "VmRSS");
    if (!kb || *kb <= 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(*kb) * 1024;
}

} // namespace qelvane::ResidentMemory
