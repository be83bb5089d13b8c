#pragma once

#include "Metrics/Readers/CounterRates.h"
#include "Metrics/Readers/Text/KernelFile.h"
#include "Metrics/Readers/Text/TextTree.h"
#include "Metrics/Readers/UptimeClock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// How fast the machine reads from and writes to its disks: the byte counters of /proc/diskstats,
// summed over whole physical disks (no partitions, and no loop, RAM, zram, device-mapper or software
// RAID devices, whose traffic already shows on the disks beneath them or never reaches a disk).
class DiskIOReader {
public:
    struct Reading {
        double readBps = 0;
        double writeBps = 0;
        std::optional<uint64_t> totalRead;
        std::optional<uint64_t> totalWritten;
    };

    DiskIOReader(const KernelTrees& trees, const UptimeClock& clock);

    Reading sample();

    // Makes the next sample look for disks again (after volumes were mounted or ejected); otherwise the
    // set of disks is looked up at most every 30 s.
    void rematch() { m_matchedAtNs.reset(); }
    // Uptime of the last counter reading, absent before the first.
    std::optional<uint64_t> lastTimeNs() const { return m_rates.lastTimeNs(); }

    // Whether a /sys/block entry of that name is a disk worth counting: it has a device behind it and
    // is none of the virtual kinds.
    static bool isPhysicalDisk(const SysFs& sys, std::string_view name);

private:
    void matchDisks();

    SysFs m_sys;
    const UptimeClock& m_clock;
    KernelFile m_diskstatsFile;
    std::string m_buffer;
    std::vector<std::string> m_disks; // names as /proc/diskstats writes them
    std::optional<uint64_t> m_matchedAtNs;
    std::vector<CounterRates<std::string>::Counter> m_counters;
    CounterRates<std::string> m_rates;
};

} // namespace qelvane
