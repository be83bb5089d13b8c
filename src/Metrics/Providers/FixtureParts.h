#pragma once

#include "Metrics/Models/MetricsSnapshot.h"
#include "Metrics/Providers/MetricsFixture.h"

#include <optional>
#include <string>

// The building blocks of the fixtures; private to the providers.
namespace qelvane::FixtureParts {

struct Culprit {
    std::string name;
    double cpuPercent;
};

// The base machine: the "normal" fixture before its sensors are filled in.
MetricsSnapshot base();

// The CPU part for total load `total` split into user and system by `userShare`.
CPUMetrics cpu(double total, double userShare);

// The process lists of the ten-row table with CPU scaled by `scale`, with an optional runaway row in front.
ProcessMetrics processes(double scale, const std::optional<Culprit>& culprit);

// Eighteen sensors derived from the CPU, GPU and SoC temperatures.
std::vector<TemperatureSensor> sensors(double cpuC, double gpuC, double socC);

MetricsSnapshot build(MetricsFixture fixture);

} // namespace qelvane::FixtureParts
