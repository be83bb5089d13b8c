#include "Metrics/Readers/CoreKinds.h"

#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>
#include <map>

namespace qelvane::CoreKinds {

namespace {
std::vector<int> cpusIn(const SysFs& sys, std::string_view relative)
{
    const auto text = sys.readText(relative);
    if (!text)
        return {};
    return TextScan::cpuList(*text).value_or(std::vector<int>{});
}

// The present CPUs; when the list is missing, those with a cpuN folder.
std::vector<int> presentCPUs(const SysFs& sys)
{
    if (const auto text = sys.readText("devices/system/cpu/present"))
        if (auto cpus = TextScan::cpuList(*text); cpus && !cpus->empty())
            return *cpus;
    std::vector<int> cpus;
    for (const std::string& name : sys.entries("devices/system/cpu")) {
        if (!name.starts_with("cpu"))
            continue;
        if (const auto number = TextScan::int64(std::string_view(name).substr(3));
            number && *number >= 0 && *number < 65536)
            cpus.push_back(static_cast<int>(*number));
    }
    std::sort(cpus.begin(), cpus.end());
    return cpus;
}

size_t slotsFor(const std::vector<int>& cpus) { return cpus.empty() ? 0 : static_cast<size_t>(cpus.back()) + 1; }

bool fromHybridPMUs(const SysFs& sys, std::vector<CoreKind>& kinds)
{
    const std::vector<int> performance = cpusIn(sys, "devices/cpu_core/cpus");
    const std::vector<int> efficiency = cpusIn(sys, "devices/cpu_atom/cpus");
    if (performance.empty() && efficiency.empty())
        return false;
    const size_t needed = std::max(slotsFor(performance), slotsFor(efficiency));
    if (kinds.size() < needed)
        kinds.resize(needed, CoreKind::unknown);
    for (int cpu : performance)
        kinds[static_cast<size_t>(cpu)] = CoreKind::performance;
    for (int cpu : efficiency)
        kinds[static_cast<size_t>(cpu)] = CoreKind::efficiency;
    return true;
}

bool fromCapacities(const SysFs& sys, const std::vector<int>& cpus, std::vector<CoreKind>& kinds)
{
    std::map<int, int64_t> capacities;
    for (int cpu : cpus)
        if (const auto capacity = sys.readInt64("devices/system/cpu/cpu" + std::to_string(cpu) + "/cpu_capacity"))
            capacities[cpu] = *capacity;
    if (capacities.empty())
        return false;
    const auto [lowest, highest] = std::minmax_element(
        capacities.begin(), capacities.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (lowest->second == highest->second)
        return false;
    for (const auto& [cpu, capacity] : capacities)
        kinds[static_cast<size_t>(cpu)] = capacity == lowest->second ? CoreKind::efficiency : CoreKind::performance;
    return true;
}
} // namespace

std::vector<CoreKind> read(const SysFs& sys)
{
    const std::vector<int> cpus = presentCPUs(sys);
    std::vector<CoreKind> kinds(slotsFor(cpus), CoreKind::unknown);
    if (!fromHybridPMUs(sys, kinds))
        fromCapacities(sys, cpus, kinds);
    return kinds;
}

std::string letters(const std::vector<CoreKind>& kinds)
{
    std::string text;
    for (CoreKind kind : kinds)
        text += kind == CoreKind::performance ? 'P' : kind == CoreKind::efficiency ? 'E' : '?';
    return text;
}

} // namespace qelvane::CoreKinds
