#pragma once

#include "Core/Runtime/Date.h"
#include "Metrics/Readers/Text/KernelFile.h"
#include "Metrics/Readers/MachineIdentity.h"
#include "Metrics/Readers/SystemInfoSource.h"
#include "Metrics/Readers/Text/TextTree.h"
#include "Metrics/Readers/UptimeClock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The machine part of a sample: model and marketing name, processor, operating system and boot date,
// read once at creation; uptime and this app's own CPU and memory use, at every sample.
//
// The app's CPU use is measured over a short history of its own CPU time, to which the provider adds an
// entry at the start of every pass; it spans from the newest entry at least 10 s old to now.
class SystemInfoReader final : public SystemInfoSource {
public:
    struct Setup {
        KernelTrees trees = KernelTrees::live();
        std::vector<std::string> osReleaseFiles = {"/etc/os-release", "/usr/lib/os-release"};
        const UptimeClock* clock = &UptimeClock::live();
        // This process's CPU time (user + system) in nanoseconds; getrusage(RUSAGE_SELF) when live.
        std::function<std::optional<uint64_t>()> selfCPUTimeNs = ownCPUTimeNs;
        std::function<Date()> now = Date::now;
    };

    explicit SystemInfoReader(Setup setup);
    static std::unique_ptr<SystemInfoReader> live() { return std::make_unique<SystemInfoReader>(Setup{}); }

    void recordSelfUsage() override;
    SystemInfo sample() override;
    std::optional<std::string> chip() const override { return m_identity.chip; }

    const MachineIdentity& identity() const { return m_identity; }
    std::optional<Date> bootDate() const { return m_bootDate; }
    // Percent of one core over the recorded history, to the hundredth; absent until two entries at
    // different times exist, or when the CPU time went down.
    std::optional<double> selfCpuPercent() const;

    // This process's resident memory (RSS from /proc/self/statm) in bytes; absent when unreadable or 0.
    // Keeps no state: safe from any thread (the panel logs it when it purges its caches).
    static std::optional<uint64_t> selfMemoryBytes();
    static std::optional<uint64_t> ownCPUTimeNs();

private:
    struct SelfSample {
        uint64_t timeNs;
        uint64_t cpuNs;
    };

    double uptimeSec();

    Setup m_setup;
    MachineIdentity m_identity;
    std::optional<Date> m_bootDate;
    KernelFile m_uptimeFile;
    std::string m_buffer;
    std::deque<SelfSample> m_selfSamples;
};

} // namespace qelvane
