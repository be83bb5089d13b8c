#include "Metrics/Readers/Power/SupplyAttributes.h"

#include "Core/Util/TextTrim.h"
#include "Metrics/Readers/Text/TextScan.h"

namespace qelvane {

std::optional<std::string> SupplyAttributes::text(const std::string& attribute)
{
    auto file = m_files.find(attribute);
    if (file == m_files.end()) {
        const std::string path = m_folder + "/" + attribute;
        std::optional<KernelFile> opened;
        if (m_sys.exists(path))
            opened = m_sys.open(path);
        file = m_files.emplace(attribute, std::move(opened)).first;
    }
    // An attribute that exists may still fail a read (EIO, ENODATA while the gauge updates): asked again.
    if (!file->second || !file->second->read(m_buffer))
        return std::nullopt;
    std::string_view rest = m_buffer;
    std::string_view line;
    if (!TextScan::nextLine(rest, line))
        return std::string();
    return std::string(trimmed(line));
}

std::optional<int64_t> SupplyAttributes::integer(const std::string& attribute)
{
    const auto value = text(attribute);
    if (!value)
        return std::nullopt;
    return TextScan::int64(*value);
}

} // namespace qelvane
