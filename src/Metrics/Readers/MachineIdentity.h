#pragma once

#include "Metrics/Readers/Text/TextTree.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// What the machine is, read once: its model and marketing name (firmware DMI tables on PCs, the device
// tree on ARM boards), its processor and its operating system.
struct MachineIdentity {
    std::string model; // "XPS 13 9310", "raspberrypi,4-model-b"; "Computer" when unknown
    std::optional<std::string> modelName; // "Dell XPS 13 9310", "Raspberry Pi 4 Model B Rev 1.4"
    std::optional<std::string> chip; // "AMD Ryzen 7 5800U with Radeon Graphics"
    std::string osVersion; // "Debian GNU/Linux 12 (6.1.0-18-amd64)"

    bool operator==(const MachineIdentity&) const = default;

    // `osReleaseFiles` are tried in order (/etc/os-release, then /usr/lib/os-release).
    static MachineIdentity read(const KernelTrees& trees, const std::vector<std::string>& osReleaseFiles);

    // The pieces, for tests and for readers that need one of them.
    // Firmware vendors fill unused DMI fields with placeholders ("To Be Filled By O.E.M."): absent.
    static std::optional<std::string> dmiText(const SysFs& sys, std::string_view field);
    // "model name" (x86) or "Hardware" (older ARM kernels) of /proc/cpuinfo, runs of spaces collapsed.
    static std::optional<std::string> chipFromCPUInfo(std::string_view cpuinfo);
    // The value of `key` in os-release text, unquoted.
    static std::optional<std::string> osReleaseValue(std::string_view text, std::string_view key);
    // "<NAME> <VERSION_ID> (<kernel release>)", each part left out when unknown; "Linux" without a name.
    static std::string osVersionLine(std::optional<std::string_view> osRelease,
                                     std::optional<std::string_view> kernelRelease);
};

} // namespace qelvane
