#include "Metrics/Readers/SystemReaderEnvironment.h"

namespace qelvane {

// Readers written elsewhere are installed here, e.g.
//   factories.battery = [] { return std::make_unique<BatteryReader>(KernelTrees::live()); };
SystemReaderFactories SystemReaderFactories::live()
{
    SystemReaderFactories factories;
    return factories;
}

} // namespace qelvane
