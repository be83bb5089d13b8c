#pragma once

#include "Metrics/Readers/GPU/GPUAccelerator.h"

#include <memory>
#include <vector>

namespace qelvane {

class NvmlLibrary;

// An NVIDIA card, read through the driver's management library (libnvidia-ml.so.1). The library is
// loaded at run time, only when it is installed; without it there are no NVIDIA accelerators.
class NvmlAccelerator final : public GPUAccelerator {
public:
    // One accelerator per card NVML lists; empty when the library is missing or fails to start.
    static std::vector<std::unique_ptr<GPUAccelerator>> matchAll();

    NvmlAccelerator(std::shared_ptr<NvmlLibrary> library, void* device, std::string name, std::optional<int64_t> cores);
    ~NvmlAccelerator() override;

    const std::string& name() const override { return m_name; }
    std::optional<int64_t> cores() const override { return m_cores; }
    std::optional<Reading> read(uint64_t nowNs) override;

private:
    std::shared_ptr<NvmlLibrary> m_library;
    void* m_device;
    std::string m_name;
    std::optional<int64_t> m_cores;
};

} // namespace qelvane
