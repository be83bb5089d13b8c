/*
 * Reads single-line attribute files below one folder, keeping each opened file in a map so that
 * later reads of the same name reuse it.
 */
#include "Metrics/Readers/SupplyAttributes.h"

#include "Metrics/Readers/TextScan.h"

namespace qelvane {

std::optional<std::string> SupplyAttributes::text(const std::string& attribute)
{
    auto file = m_files.find(attribute);
    if (file == m_files.end())
        file = m_files.emplace(attribute, m_sys.open(m_folder + "/" + attribute)).first;
    if (!file->second.read(m_buffer))
        return std::nullopt;
    std::string_view rest = m_buffer;
    std::string_view line;
    // A file that can be read but holds no line gives an empty string; absence is kept for a
    // failed read.
    if (!TextScan::nextLine(rest, line))
        return std::string();
    return std::string(TextScan::trimmed(line));
}

std::optional<int64_t> SupplyAttributes::integer(const std::string& attribute)
{
    const auto value = text(attribute);
    if (!value)
        return std::nullopt;
    return TextScan::int64(*value);
}

} // namespace qelvane
