#pragma once

#include "Metrics/Readers/GPU/GPUAccelerator.h"
#include "Metrics/Readers/GPU/GPUSource.h"
#include "Metrics/Readers/Text/TextTree.h"
#include "Metrics/Readers/UptimeClock.h"

#include <functional>
#include <memory>
#include <vector>

namespace qelvane {

// The GPU part of a sample: the busiest graphics processor of the machine, with its name, utilization
// (0 to 1) and memory in use.
//
// Busy GPUs sometimes report a single all-zero reading between two busy ones (the driver sampled an
// idle instant). One zero right after a reading above 5 % is taken as such a glitch and the previous
// reading is repeated once instead; a second zero in a row is reported as it is.
class GPUReader final : public GPUSource {
public:
    using Accelerators = std::vector<std::unique_ptr<GPUAccelerator>>;

    struct Setup {
        // Finds the accelerators; run on the first sample, then every 30 s for as long as it finds none.
        std::function<Accelerators()> match;
        const UptimeClock* clock = &UptimeClock::live();

        // The DRM cards of `trees` and the NVIDIA cards NVML knows, when its library is installed.
        static Setup live(const KernelTrees& trees = KernelTrees::live());
    };

    explicit GPUReader(Setup setup);
    static std::unique_ptr<GPUReader> live() { return std::make_unique<GPUReader>(Setup::live()); }

    std::optional<GPUMetrics> sample() override;
    int glitchesHeld() const { return m_glitchesHeld; }

private:
    std::optional<GPUMetrics> read();

    Setup m_setup;
    Accelerators m_accelerators;
    std::optional<uint64_t> m_matchedAt;
    std::optional<GPUMetrics> m_previous;
    bool m_heldZero = false;
    int m_glitchesHeld = 0;
};

} // namespace qelvane
