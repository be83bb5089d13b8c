#pragma once

#include "Metrics/Models/MemoryMetrics.h"
#include "Metrics/Readers/Text/KernelFile.h"
#include "Metrics/Readers/Text/TextTree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// The fields of /proc/meminfo the memory part is made from, in bytes (the file says kB, meaning KiB).
struct MeminfoValues {
    std::optional<uint64_t> memTotal;
    std::optional<uint64_t> memFree;
    std::optional<uint64_t> memAvailable;
    uint64_t buffers = 0;
    uint64_t cached = 0;
    uint64_t shmem = 0;
    uint64_t anonPages = 0;
    uint64_t sUnreclaim = 0;
    uint64_t kernelStack = 0;
    uint64_t pageTables = 0;
    uint64_t zswap = 0;
    uint64_t swapTotal = 0;
    uint64_t swapFree = 0;

    static MeminfoValues parse(std::string_view text);
};

// Averages of the pressure stall information (/proc/pressure/memory): the share of the last 10 s in
// which some, or all, runnable tasks waited for memory, in percent.
struct MemoryStall {
    double someAvg10 = 0;
    double fullAvg10 = 0;

    static std::optional<MemoryStall> parse(std::string_view text);
};

// The memory part of a sample from /proc/meminfo, with the kernel's stall figures when it has them.
// Keeps no history: every sample is a fresh reading.
class MemoryReader {
public:
    explicit MemoryReader(const KernelTrees& trees);

    // Absent when /proc/meminfo cannot be read or gives no memory size.
    std::optional<MemoryMetrics> sample();

    // How app, wired, compressed, cached and free memory and the pressure come out of the readings.
    static std::optional<MemoryMetrics> compute(const MeminfoValues& values, const std::optional<MemoryStall>& stall);

private:
    KernelFile m_meminfoFile;
    KernelFile m_pressureFile;
    std::string m_buffer;
};

} // namespace qelvane
