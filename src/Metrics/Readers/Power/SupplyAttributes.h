#pragma once

#include "Metrics/Readers/Text/KernelFile.h"
#include "Metrics/Readers/Text/TextTree.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qelvane {

// The attribute files of one power supply (/sys/class/power_supply/NAME/...), each opened on first use
// and kept open, since a battery is read on every pass. A driver's attributes are fixed when the supply
// registers, so one that did not exist on first use is not looked for again.
class SupplyAttributes {
public:
    SupplyAttributes(const SysFs& sys, std::string folder) : m_sys(sys), m_folder(std::move(folder)) {}

    const std::string& folder() const { return m_folder; }
    // The first line, trimmed; absent when the attribute is missing or unreadable.
    std::optional<std::string> text(const std::string& attribute);
    std::optional<int64_t> integer(const std::string& attribute);

private:
    SysFs m_sys;
    std::string m_folder;
    std::map<std::string, std::optional<KernelFile>> m_files; // empty: the attribute does not exist
    std::string m_buffer;
};

} // namespace qelvane
