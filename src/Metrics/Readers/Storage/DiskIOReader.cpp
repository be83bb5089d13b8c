#include "Metrics/Readers/Storage/DiskIOReader.h"

#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>
#include <array>

namespace qelvane {

namespace {
constexpr uint64_t kRematchIntervalNs = 30'000'000'000;
// /proc/diskstats counts 512-byte sectors whatever the device's own sector size (see
// Documentation/admin-guide/iostats.rst).
constexpr uint64_t kSectorBytes = 512;

constexpr std::array<std::string_view, 6> kVirtualPrefixes{"loop", "ram", "zram", "dm-", "md", "nbd"};
} // namespace

DiskIOReader::DiskIOReader(const KernelTrees& trees, const UptimeClock& clock)
    : m_sys(trees.sys), m_clock(clock), m_diskstatsFile(trees.proc.open("diskstats", KernelFile::Layout::shortLines))
{}

bool DiskIOReader::isPhysicalDisk(const SysFs& sys, std::string_view name)
{
    for (std::string_view prefix : kVirtualPrefixes)
        if (name.starts_with(prefix))
            return false;
    return sys.exists("block/" + std::string(name) + "/device");
}

void DiskIOReader::matchDisks()
{
    m_disks.clear();
    for (const std::string& entry : m_sys.entries("block")) {
        if (!isPhysicalDisk(m_sys, entry))
            continue;
        // /sys/block spells a "/" in a device name as "!" (cciss!c0d0); /proc/diskstats keeps the "/".
        std::string name = entry;
        std::replace(name.begin(), name.end(), '!', '/');
        m_disks.push_back(std::move(name));
    }
    m_matchedAtNs = m_clock.nowNs();
}

DiskIOReader::Reading DiskIOReader::sample()
{
    const uint64_t now = m_clock.nowNs();
    if (!m_matchedAtNs || m_clock.nowNs() - *m_matchedAtNs > kRematchIntervalNs)
        matchDisks();

    m_counters.clear();
    if (m_diskstatsFile.read(m_buffer)) {
        std::string_view text = m_buffer;
        std::string_view line;
        // major minor name reads merged sectorsRead msReading writes merged sectorsWritten ...
        std::array<std::string_view, 10> fields;
        while (TextScan::nextLine(text, line)) {
            if (TextScan::fields(line, fields) < fields.size())
                continue;
            if (std::find(m_disks.begin(), m_disks.end(), fields[2]) == m_disks.end())
                continue;
            const auto read = TextScan::uint64(fields[5]);
            const auto written = TextScan::uint64(fields[9]);
            if (read && written)
                m_counters.push_back({std::string(fields[2]), *read * kSectorBytes, *written * kSectorBytes});
        }
    }
    const auto rates = m_rates.update(m_counters, now);
    return {rates.aPerSec, rates.bPerSec, rates.totalA, rates.totalB};
}

} // namespace qelvane
