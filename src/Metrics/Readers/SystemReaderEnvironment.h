#pragma once

#include "Metrics/Readers/Power/BatterySource.h"
#include "Metrics/Readers/Storage/FileSystemSpace.h"
#include "Metrics/Readers/GPU/GPUSource.h"
#include "Metrics/Readers/Network/InterfaceAddresses.h"
#include "Metrics/Readers/Processes/PrivilegedProcessSource.h"
#include "Metrics/Readers/Processes/ProcessSource.h"
#include "Metrics/Readers/SystemInfoSource.h"
#include "Metrics/Readers/Text/TextTree.h"
#include "Metrics/Readers/Thermal/ThermalSource.h"
#include "Metrics/Readers/Thermal/ThermalStateSource.h"
#include "Metrics/Readers/UptimeClock.h"
#include "Metrics/Readers/Network/WiFiLinkDetails.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qelvane {

// Makers of the readers that live in their own files; each is called at most once, on the provider's
// worker, when its kind is first asked for. A maker left empty, or one returning null, means the
// machine has no such source: the part stays absent (battery, GPU), empty (thermal, processes,
// system) or nominal (thermal state).
struct SystemReaderFactories {
    std::function<std::unique_ptr<SystemInfoSource>()> system;
    std::function<std::unique_ptr<ProcessSource>()> processes;
    std::function<std::unique_ptr<PrivilegedProcessSource>()> privilegedProcesses;
    std::function<std::unique_ptr<BatterySource>()> battery;
    // Given the chip name of the system reader, when it has one.
    std::function<std::unique_ptr<ThermalSource>(const std::optional<std::string>& chip)> thermal;
    std::function<std::unique_ptr<GPUSource>()> gpu;
    std::function<std::unique_ptr<ThermalStateSource>()> thermalState;

    // The live readers of this build (LiveReaderFactories.cpp: the one place to add a reader).
    static SystemReaderFactories live();
};

// Everything the system provider's readers read from. The clock and the three services must outlive
// the provider.
struct SystemReaderEnvironment {
    KernelTrees trees = KernelTrees::live();
    std::filesystem::path devRoot = "/dev";
    const UptimeClock* clock = &UptimeClock::live();
    const FileSystemSpace* space = &FileSystemSpace::live();
    const InterfaceAddresses* addresses = &InterfaceAddresses::live();
    // Wi-Fi rate and channel; null asks this machine's nl80211.
    const WiFiLinkDetails* wifiLink = nullptr;
    SystemReaderFactories factories;

    static SystemReaderEnvironment live()
    {
        SystemReaderEnvironment environment;
        environment.factories = SystemReaderFactories::live();
        return environment;
    }
};

} // namespace qelvane
