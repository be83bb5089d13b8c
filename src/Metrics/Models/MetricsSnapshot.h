#pragma once

#include "Metrics/Models/BatteryMetrics.h"
#include "Metrics/Models/CPUMetrics.h"
#include "Metrics/Models/DiskMetrics.h"
#include "Metrics/Models/GPUMetrics.h"
#include "Metrics/Models/MemoryMetrics.h"
#include "Metrics/Models/MetricKinds.h"
#include "Core/Runtime/Date.h"
#include "Metrics/Models/NetworkMetrics.h"
#include "Metrics/Models/ProcessMetrics.h"
#include "Metrics/Models/SystemInfo.h"
#include "Metrics/Models/ThermalMetrics.h"

#include <optional>

namespace qelvane {

// One sample of the whole machine. A provider always answers with a whole record, of which only the
// requested kinds are sure to be fresh; merge() decides which fields of such an answer are taken.
struct MetricsSnapshot {
    Date timestamp = Date::distantPast();
    CPUMetrics cpu;
    std::optional<MemoryMetrics> memory;
    DiskMetrics disks;
    NetworkMetrics network;
    std::optional<BatteryMetrics> battery;
    ThermalMetrics thermal;
    std::optional<GPUMetrics> gpu;
    ProcessMetrics processes;
    SystemInfo system;

    static MetricsSnapshot empty() { return {}; }

    void merge(const MetricsSnapshot& other, MetricKinds kinds);

    bool operator==(const MetricsSnapshot&) const = default;
};

// Providers are outside input: a value that is not finite is treated as absent where it enters, so it
// can never stick in an average or reach an integer conversion. Optional numbers become absent; required
// ones, which cannot be absent, become 0. Returns whether anything was replaced.
bool dropNonFiniteValues(MetricsSnapshot& snapshot);

} // namespace qelvane
