#include "Metrics/Readers/GPU/DrmAccelerator.h"

#include "Core/Util/TextTrim.h"
#include "Metrics/Readers/MachineIdentity.h"
#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>
#include <array>

namespace qelvane {

namespace {

struct BusyFile {
    const char* relative; // below class/drm/cardN/
    DrmAccelerator::Source source;
};

constexpr std::array<BusyFile, 4> kBusyFiles = {{
    {"device/gpu_busy_percent", DrmAccelerator::Source::busyPercent},
    {"gt/gt0/rc6_residency_ms", DrmAccelerator::Source::idleTimeMs},
    {"power/rc6_residency_ms", DrmAccelerator::Source::idleTimeMs},
    {"device/tile0/gt0/gtidle/idle_residency_ms", DrmAccelerator::Source::idleTimeMs},
}};

bool isCardName(std::string_view name)
{
    // "card0", not its connectors ("card0-eDP-1").
    return name.size() > 4 && name.starts_with("card") &&
        std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<uint64_t> readNumber(KernelFile& file, std::string& buffer)
{
    if (!file.read(buffer))
        return std::nullopt;
    return TextScan::uint64(trimmed(buffer));
}

std::string cardName(const SysFs& sys, const std::string& card, const std::optional<std::string>& chip)
{
    if (const auto product = sys.readLine(card + "/device/product_name"); product && !product->empty())
        return *product;
    const auto vendor = sys.readLine(card + "/device/vendor");
    if (vendor == "0x1002")
        return "AMD Radeon Graphics";
    if (vendor == "0x8086")
        return "Intel Graphics";
    return chip ? *chip + " GPU" : "GPU";
}

} // namespace

DrmAccelerator::DrmAccelerator(std::string name, KernelFile busy, Source source, KernelFile memoryUsed)
    : m_name(std::move(name)), m_busy(std::move(busy)), m_source(source), m_memoryUsed(std::move(memoryUsed))
{}

std::vector<std::unique_ptr<GPUAccelerator>> DrmAccelerator::matchAll(const KernelTrees& trees)
{
    std::vector<std::unique_ptr<GPUAccelerator>> found;
    std::optional<std::optional<std::string>> chip; // read once, and only when a card needs it
    for (const std::string& entry : trees.sys.entries("class/drm")) {
        if (!isCardName(entry))
            continue;
        const std::string card = "class/drm/" + entry;
        const auto busy = std::find_if(kBusyFiles.begin(), kBusyFiles.end(), [&](const BusyFile& file) {
            return trees.sys.exists(card + "/" + file.relative);
        });
        if (busy == kBusyFiles.end())
            continue;
        if (!chip) {
            const auto cpuinfo = trees.proc.readText("cpuinfo");
            chip = cpuinfo ? MachineIdentity::chipFromCPUInfo(*cpuinfo) : std::nullopt;
        }
        const std::string memory = card + "/device/mem_info_vram_used";
        found.push_back(std::make_unique<DrmAccelerator>(
            cardName(trees.sys, card, *chip), trees.sys.open(card + "/" + busy->relative), busy->source,
            trees.sys.exists(memory) ? trees.sys.open(memory) : KernelFile()));
    }
    return found;
}

std::optional<double> DrmAccelerator::busyPercent(uint64_t nowNs)
{
    const auto value = readNumber(m_busy, m_buffer);
    if (!value)
        return std::nullopt;
    if (m_source == Source::busyPercent)
        return static_cast<double>(*value);
    // Busy share = 1 - idle time / elapsed time, between this reading and the previous one.
    const auto previous = m_lastIdle;
    m_lastIdle = {nowNs, *value};
    if (!previous || nowNs <= previous->first || *value < previous->second)
        return std::nullopt;
    const double elapsedMs = static_cast<double>(nowNs - previous->first) / 1e6;
    const double idleMs = static_cast<double>(*value - previous->second);
    return 100.0 * (1.0 - idleMs / elapsedMs);
}

std::optional<GPUAccelerator::Reading> DrmAccelerator::read(uint64_t nowNs)
{
    const auto busy = busyPercent(nowNs);
    if (!busy)
        return std::nullopt;
    Reading reading;
    reading.utilizationPercent = *busy;
    reading.memoryUsedBytes = readNumber(m_memoryUsed, m_buffer);
    return reading;
}

} // namespace qelvane
