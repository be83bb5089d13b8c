#include "Metrics/Readers/MachineIdentity.h"

#include "Core/Util/TextTrim.h"
#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

namespace qelvane {

namespace {

constexpr std::string_view kDMIFolder = "devices/virtual/dmi/id/";
constexpr std::string_view kDeviceTreeFolder = "firmware/devicetree/base/";

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isPlaceholder(std::string_view text)
{
    static constexpr std::array<std::string_view, 16> kPlaceholders = {"To Be Filled By O.E.M.",
                                                                       "System Product Name",
                                                                       "System Version",
                                                                       "System manufacturer",
                                                                       "Default string",
                                                                       "Not Applicable",
                                                                       "Not Specified",
                                                                       "None",
                                                                       "O.E.M.",
                                                                       "OEM",
                                                                       "Unknown",
                                                                       "Undefined",
                                                                       "Type1ProductConfigId",
                                                                       "INVALID",
                                                                       "x.x",
                                                                       "0123456789"};
    return text.empty() || std::any_of(kPlaceholders.begin(), kPlaceholders.end(), [&](std::string_view p) {
               return equalsIgnoringCase(p, text);
           });
}

// The short name people use for the firmware's vendor string.
std::string shortVendor(std::string_view vendor)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kVendors = {{
        {"LENOVO", "Lenovo"},
        {"Dell Inc.", "Dell"},
        {"Hewlett-Packard", "HP"},
        {"ASUSTeK COMPUTER INC.", "ASUS"},
        {"ASUSTeK Computer Inc.", "ASUS"},
        {"Micro-Star International Co., Ltd.", "MSI"},
        {"Apple Inc.", "Apple"},
        {"Microsoft Corporation", "Microsoft"},
        {"Gigabyte Technology Co., Ltd.", "Gigabyte"},
        {"GIGABYTE", "Gigabyte"},
        {"TOSHIBA", "Toshiba"},
        {"SAMSUNG ELECTRONICS CO., LTD.", "Samsung"},
        {"FUJITSU", "Fujitsu"},
        {"Intel Corporation", "Intel"},
        {"Framework Computer Inc.", "Framework"},
    }};
    for (const auto& [raw, name] : kVendors)
        if (raw == vendor)
            return std::string(name);
    return std::string(vendor);
}

bool hasLetter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

std::string collapsedSpaces(std::string_view text)
{
    std::string out;
    std::string_view field;
    while (TextScan::nextField(text, field)) {
        if (!out.empty())
            out += ' ';
        out += field;
    }
    return out;
}

// A device-tree property: text ending in a zero byte (lists hold several).
std::optional<std::string> deviceTreeText(const SysFs& sys, std::string_view property)
{
    const auto bytes = sys.readText(std::string(kDeviceTreeFolder) + std::string(property));
    if (!bytes)
        return std::nullopt;
    const std::string first = collapsedSpaces(std::string_view(*bytes).substr(0, bytes->find('\0')));
    return first.empty() ? std::nullopt : std::optional<std::string>(first);
}

std::optional<std::string> readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::optional<std::string> MachineIdentity::dmiText(const SysFs& sys, std::string_view field)
{
    const auto text = sys.readLine(std::string(kDMIFolder) + std::string(field));
    if (!text || isPlaceholder(*text))
        return std::nullopt;
    return collapsedSpaces(*text);
}

std::optional<std::string> MachineIdentity::chipFromCPUInfo(std::string_view cpuinfo)
{
    for (std::string_view key : {"model name", "Hardware"}) {
        std::string_view rest = cpuinfo;
        std::string_view line;
        while (TextScan::nextLine(rest, line)) {
            const size_t colon = line.find(':');
            if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != key)
                continue;
            std::string value = collapsedSpaces(line.substr(colon + 1));
            if (!value.empty())
                return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> MachineIdentity::osReleaseValue(std::string_view text, std::string_view key)
{
    std::string_view line;
    while (TextScan::nextLine(text, line)) {
        line = trimmed(line);
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=')
            continue;
        std::string_view raw = line.substr(key.size() + 1);
        std::string value;
        // Shell-style quoting: "..." with backslash escapes, or '...' taken literally.
        if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
            raw = raw.substr(1, raw.size() - 2);
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '\\' && i + 1 < raw.size())
                    ++i;
                value += raw[i];
            }
        } else if (raw.size() >= 2 && raw.front() == '\'' && raw.back() == '\'') {
            value = raw.substr(1, raw.size() - 2);
        } else {
            value = raw;
        }
        return value.empty() ? std::nullopt : std::optional<std::string>(value);
    }
    return std::nullopt;
}

std::string MachineIdentity::osVersionLine(std::optional<std::string_view> osRelease,
                                           std::optional<std::string_view> kernelRelease)
{
    std::string line = "Linux";
    if (osRelease) {
        if (auto name = osReleaseValue(*osRelease, "NAME")) {
            line = std::move(*name);
            if (const auto version = osReleaseValue(*osRelease, "VERSION_ID"))
                line += " " + *version;
        }
    }
    if (kernelRelease && !trimmed(*kernelRelease).empty())
        line += " (" + std::string(trimmed(*kernelRelease)) + ")";
    return line;
}

MachineIdentity MachineIdentity::read(const KernelTrees& trees, const std::vector<std::string>& osReleaseFiles)
{
    MachineIdentity identity;
    if (auto product = dmiText(trees.sys, "product_name")) {
        identity.model = *product;
        // Some vendors keep a machine-type code in product_name and the name people know in
        // product_version (LENOVO: "20XW0055GE" and "ThinkPad X1 Carbon Gen 9").
        std::string known = *product;
        if (const auto version = dmiText(trees.sys, "product_version"); version &&
            product->find(' ') == std::string::npos && version->find(' ') != std::string::npos && hasLetter(*version))
            known = *version;
        const auto vendor = dmiText(trees.sys, "sys_vendor");
        const std::string shortName = vendor ? shortVendor(*vendor) : std::string();
        const bool named = shortName.empty() ||
            equalsIgnoringCase(std::string_view(known).substr(0, shortName.size()), shortName);
        identity.modelName = named ? known : shortName + " " + known;
    } else if (auto board = deviceTreeText(trees.sys, "model")) {
        identity.model = deviceTreeText(trees.sys, "compatible").value_or(*board);
        identity.modelName = std::move(board);
    } else {
        identity.model = "Computer";
    }
    if (const auto cpuinfo = trees.proc.readText("cpuinfo"))
        identity.chip = chipFromCPUInfo(*cpuinfo);
    std::optional<std::string> osRelease;
    for (const std::string& path : osReleaseFiles) {
        if ((osRelease = readWholeFile(path)))
            break;
    }
    const auto kernel = trees.proc.readLine("sys/kernel/osrelease");
    identity.osVersion = osVersionLine(osRelease ? std::optional<std::string_view>(*osRelease) : std::nullopt,
                                       kernel ? std::optional<std::string_view>(*kernel) : std::nullopt);
    return identity;
}

} // namespace qelvane
