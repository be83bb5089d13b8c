#pragma once

#include "Core/Settings/LoadSource.h"

namespace qelvane {

struct MetricsSnapshot;

// Turns one sample into the single 0..1 load that drives the mascot, and names the source that wins
// under the busiest setting.
namespace LoadMapping {

// The raw load of `source` for this sample. A value that is not finite counts as 0, so one bad reading
// can never stick in the smoothed load.
double load(const MetricsSnapshot& snapshot, LoadSource source);

// `source` itself, or for busiest the source whose term is greatest; ties go to the earliest of cpu, gpu,
// memory, network, so an all-zero sample names the CPU. Never busiest.
LoadSource winningSource(const MetricsSnapshot& snapshot, LoadSource source);

} // namespace LoadMapping
} // namespace qelvane
