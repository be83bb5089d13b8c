#include "Metrics/Readers/SystemReaderEnvironment.h"

#include "Metrics/Readers/Power/BatteryReader.h"
#include "Metrics/Readers/GPU/GPUReader.h"
#include "Metrics/Readers/Processes/PrivilegedProcessReader.h"
#include "Metrics/Readers/Processes/ProcessReader.h"
#include "Metrics/Readers/SystemInfoReader.h"
#include "Metrics/Readers/Thermal/ThermalReader.h"
#include "Metrics/Readers/Thermal/ThermalZoneStateReader.h"

namespace qelvane {

// Readers written elsewhere are installed here, e.g.
//   factories.battery = [] { return std::make_unique<BatteryReader>(KernelTrees::live()); };
SystemReaderFactories SystemReaderFactories::live()
{
    SystemReaderFactories factories;
    // Low-power mode needs the system bus, which only the platform layer may use: the application
    // installs a battery reader with a PowerProfileLowPowerMode over PowerProfilesClient.
    factories.battery = [] { return std::make_unique<BatteryReader>(KernelTrees::live(), UptimeClock::live()); };
    // No system management controller on Linux: the thermal reader starts at hwmon.
    factories.thermal = [](const std::optional<std::string>& chip) {
        return std::make_unique<ThermalReader>(chip, KernelTrees::live(), UptimeClock::live());
    };
    factories.thermalState = [] { return std::make_unique<ThermalZoneStateReader>(SysFs()); };
    factories.system = [] { return SystemInfoReader::live(); };
    factories.processes = [] { return ProcessReader::live(); };
    factories.privilegedProcesses = [] { return PrivilegedProcessReader::live(); };
    factories.gpu = [] { return GPUReader::live(); };
    return factories;
}

} // namespace qelvane
