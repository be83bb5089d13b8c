#pragma once

#include "Metrics/Readers/GPU/GPUAccelerator.h"
#include "Metrics/Readers/Text/KernelFile.h"
#include "Metrics/Readers/Text/TextTree.h"

#include <memory>
#include <vector>

namespace qelvane {

// A graphics card of /sys/class/drm/cardN whose kernel driver says how busy it is:
// - amdgpu: device/gpu_busy_percent, and device/mem_info_vram_used for the memory in use;
// - i915: the time the graphics engine spent in its RC6 sleep state (gt/gt0/rc6_residency_ms, or
//   power/rc6_residency_ms on older kernels), busy being the rest of the time between two readings;
// - xe: the same from device/tile0/gt0/gtidle/idle_residency_ms.
// Other drivers (nouveau, the NVIDIA driver, virtual GPUs) publish no such figure and are not matched.
class DrmAccelerator final : public GPUAccelerator {
public:
    enum class Source {
        busyPercent, // a percentage to read as it is
        idleTimeMs, // milliseconds spent idle, ever rising
    };

    DrmAccelerator(std::string name, KernelFile busy, Source source, KernelFile memoryUsed);

    // One accelerator per card with a busy figure, in card order. Cards are named by their driver's
    // product name when it has one, else by vendor, else after the processor ("<cpu> GPU").
    static std::vector<std::unique_ptr<GPUAccelerator>> matchAll(const KernelTrees& trees);

    const std::string& name() const override { return m_name; }
    std::optional<int64_t> cores() const override { return std::nullopt; }
    std::optional<Reading> read(uint64_t nowNs) override;

private:
    std::optional<double> busyPercent(uint64_t nowNs);

    std::string m_name;
    KernelFile m_busy;
    Source m_source;
    KernelFile m_memoryUsed;
    std::string m_buffer;
    // The previous idle-time reading, for idleTimeMs sources.
    std::optional<std::pair<uint64_t, uint64_t>> m_lastIdle; // (uptime ns, idle ms)
};

} // namespace qelvane
