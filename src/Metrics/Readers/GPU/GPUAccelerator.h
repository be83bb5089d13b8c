#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qelvane {

// One graphics processor the GPU reader can ask how busy it is: a kernel driver's files below
// /sys/class/drm, or an NVIDIA card through NVML.
class GPUAccelerator {
public:
    // Figures in percent as the source reports them (possibly out of range: the reader bounds them).
    struct Reading {
        double utilizationPercent = 0;
        std::optional<double> rendererPercent;
        std::optional<double> tilerPercent;
        std::optional<uint64_t> memoryUsedBytes;
    };

    virtual ~GPUAccelerator() = default;
    virtual const std::string& name() const = 0;
    virtual std::optional<int64_t> cores() const = 0;
    // Absent when there is nothing to report now (a rate source's first reading, a read that failed).
    virtual std::optional<Reading> read(uint64_t nowNs) = 0;
};

} // namespace qelvane
