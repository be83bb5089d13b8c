#pragma once

#include "Metrics/Models/CPUMetrics.h"
#include "Metrics/Readers/Text/TextTree.h"

#include <string>
#include <vector>

namespace qelvane {

// Which logical CPUs are performance cores and which efficiency cores, read once from /sys.
namespace CoreKinds {

// One kind per logical CPU number, 0 up to the highest present CPU:
// - hybrid Intel: the CPUs listed in devices/cpu_core/cpus are performance cores, those in
//   devices/cpu_atom/cpus efficiency cores (each PMU lists its own CPUs);
// - ARM big.LITTLE: devices/system/cpu/cpuN/cpu_capacity; the CPUs of the lowest capacity are
//   efficiency cores, all faster ones performance cores; equal capacities say nothing;
// - otherwise every CPU is unknown.
std::vector<CoreKind> read(const SysFs& sys);

// One letter per CPU, P for performance, E for efficiency, ? otherwise ("EEEEPPPP").
std::string letters(const std::vector<CoreKind>& kinds);

} // namespace CoreKinds

} // namespace qelvane
