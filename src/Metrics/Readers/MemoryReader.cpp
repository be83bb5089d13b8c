#include "Metrics/Readers/MemoryReader.h"

#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qelvane {

namespace {
// Stall shares (percent of the last 10 s) from which memory counts as tight. 10 % of the time with
// every task waiting is thrashing; the same share with only some tasks waiting is a warning.
constexpr double kCriticalFullStall = 10.0;
constexpr double kWarningSomeStall = 10.0;
// Without stall figures: the share of memory still available without swapping.
constexpr double kCriticalAvailable = 0.05;
constexpr double kWarningAvailable = 0.15;

uint64_t excess(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

MemoryPressure pressureFrom(const MeminfoValues& values, const std::optional<MemoryStall>& stall)
{
    if (stall) {
        if (stall->fullAvg10 >= kCriticalFullStall)
            return MemoryPressure::critical;
        if (stall->someAvg10 >= kWarningSomeStall)
            return MemoryPressure::warning;
        return MemoryPressure::normal;
    }
    if (!values.memAvailable)
        return MemoryPressure::normal;
    const double available = static_cast<double>(*values.memAvailable) / static_cast<double>(*values.memTotal);
    if (available < kCriticalAvailable)
        return MemoryPressure::critical;
    if (available < kWarningAvailable)
        return MemoryPressure::warning;
    return MemoryPressure::normal;
}
} // namespace

MeminfoValues MeminfoValues::parse(std::string_view text)
{
    MeminfoValues values;
    struct Field {
        std::string_view key;
        uint64_t* plain;
        std::optional<uint64_t>* optional;
    };
    const std::array<Field, 13> table{{
        {"MemTotal", nullptr, &values.memTotal},
        {"MemFree", nullptr, &values.memFree},
        {"MemAvailable", nullptr, &values.memAvailable},
        {"Buffers", &values.buffers, nullptr},
        {"Cached", &values.cached, nullptr},
        {"Shmem", &values.shmem, nullptr},
        {"AnonPages", &values.anonPages, nullptr},
        {"SUnreclaim", &values.sUnreclaim, nullptr},
        {"KernelStack", &values.kernelStack, nullptr},
        {"PageTables", &values.pageTables, nullptr},
        {"Zswap", &values.zswap, nullptr},
        {"SwapTotal", &values.swapTotal, nullptr},
        {"SwapFree", &values.swapFree, nullptr},
    }};
    std::string_view line;
    while (TextScan::nextLine(text, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, colon);
        const auto field = std::find_if(table.begin(), table.end(), [&](const Field& f) { return f.key == key; });
        if (field == table.end())
            continue;
        std::array<std::string_view, 2> parts;
        const size_t count = TextScan::fields(line.substr(colon + 1), parts);
        const auto kib = count >= 1 ? TextScan::uint64(parts[0]) : std::nullopt;
        if (!kib || *kib > UINT64_MAX / 1024)
            continue;
        const uint64_t bytes = count >= 2 && parts[1] == "kB" ? *kib * 1024 : *kib;
        if (field->plain)
            *field->plain = bytes;
        else
            *field->optional = bytes;
    }
    return values;
}

std::optional<MemoryStall> MemoryStall::parse(std::string_view text)
{
    std::optional<double> some;
    std::optional<double> full;
    std::string_view line;
    while (TextScan::nextLine(text, line)) {
        std::array<std::string_view, 2> fields;
        if (TextScan::fields(line, fields) < 2 || !fields[1].starts_with("avg10="))
            continue;
        const auto value = TextScan::real(fields[1].substr(6));
        if (!value || !std::isfinite(*value))
            continue;
        if (fields[0] == "some")
            some = std::clamp(*value, 0.0, 100.0);
        else if (fields[0] == "full")
            full = std::clamp(*value, 0.0, 100.0);
    }
    if (!some)
        return std::nullopt;
    return MemoryStall{*some, full.value_or(0.0)};
}

MemoryReader::MemoryReader(const KernelTrees& trees)
    : m_meminfoFile(trees.proc.open("meminfo")), m_pressureFile(trees.proc.open("pressure/memory"))
{}

std::optional<MemoryMetrics> MemoryReader::sample()
{
    if (!m_meminfoFile.read(m_buffer))
        return std::nullopt;
    const MeminfoValues values = MeminfoValues::parse(m_buffer);
    std::optional<MemoryStall> stall;
    if (m_pressureFile.read(m_buffer))
        stall = MemoryStall::parse(m_buffer);
    return compute(values, stall);
}

std::optional<MemoryMetrics> MemoryReader::compute(const MeminfoValues& values, const std::optional<MemoryStall>& stall)
{
    if (!values.memTotal || *values.memTotal == 0)
        return std::nullopt;
    MemoryMetrics memory;
    memory.total = *values.memTotal;
    // Shared memory (tmpfs, graphics buffers) sits in the page cache but cannot be dropped like a
    // cached file, so it counts with the applications' memory and leaves the cache.
    memory.app = values.anonPages + values.shmem;
    // Kernel memory that can never be reclaimed. Unevictable pages are left out: mlocked ones are
    // already inside AnonPages or Shmem.
    memory.wired = values.sUnreclaim + values.kernelStack + values.pageTables;
    // What the zswap pool occupies in RAM, not what it holds.
    memory.compressed = values.zswap;
    memory.cached = excess(values.buffers + values.cached, values.shmem);
    memory.free = std::min(values.memFree.value_or(0), memory.total);
    memory.used = std::min(memory.app + memory.wired + memory.compressed, memory.total);
    memory.swapTotal = values.swapTotal;
    memory.swapUsed = excess(values.swapTotal, values.swapFree);
    memory.pressure = pressureFrom(values, stall);
    if (values.memAvailable) {
        const double share = static_cast<double>(*values.memAvailable) / static_cast<double>(memory.total);
        memory.freePercent = static_cast<int64_t>(std::lround(std::clamp(share, 0.0, 1.0) * 100.0));
    }
    return memory;
}

} // namespace qelvane
