#include "Metrics/Readers/CPUTicks.h"

#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>
#include <array>
#include <span>

namespace qelvane::CPUTickMath {

namespace {
// user nice system idle iowait irq softirq steal guest guest_nice
constexpr size_t kCounters = 8;

std::optional<CPUTicks> ticksOf(std::span<const std::string_view> fields, size_t count)
{
    std::array<uint64_t, kCounters> values{};
    if (count < 4)
        return std::nullopt;
    for (size_t i = 0; i < kCounters && i < count; ++i) {
        const auto value = TextScan::uint64(fields[i]);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return CPUTicks{values[0] + values[1], values[2] + values[5] + values[6] + values[7], values[3] + values[4]};
}

uint64_t increase(uint64_t previous, uint64_t current) { return current >= previous ? current - previous : 0; }
} // namespace

void parseProcStat(std::string_view text, ProcStatTicks& out)
{
    out.total.reset();
    out.cores.clear();
    std::string_view line;
    std::array<std::string_view, 1 + kCounters> fields;
    while (TextScan::nextLine(text, line)) {
        if (!line.starts_with("cpu"))
            continue;
        const size_t count = std::min(TextScan::fields(line, fields), fields.size());
        if (count < 2)
            continue;
        const auto ticks = ticksOf(std::span(fields).subspan(1), count - 1);
        if (!ticks)
            continue;
        const std::string_view name = fields[0];
        if (name == "cpu") {
            out.total = ticks;
        } else if (const auto cpu = TextScan::int64(name.substr(3)); cpu && *cpu >= 0 && *cpu < 65536) {
            out.cores.push_back({static_cast<int>(*cpu), *ticks});
        }
    }
}

CPUFractions fractions(const CPUTicks& previous, const CPUTicks& current)
{
    const uint64_t user = increase(previous.user, current.user);
    const uint64_t system = increase(previous.system, current.system);
    const uint64_t all = user + system + increase(previous.idle, current.idle);
    if (all == 0)
        return {};
    return {static_cast<double>(user) / static_cast<double>(all),
            static_cast<double>(system) / static_cast<double>(all)};
}

} // namespace qelvane::CPUTickMath
