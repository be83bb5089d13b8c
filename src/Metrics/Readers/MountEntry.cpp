#include "Metrics/Readers/MountEntry.h"

#include "Metrics/Readers/TextScan.h"

#include <algorithm>

namespace qelvane {

namespace {
std::vector<std::string> splitOptions(std::string_view text)
{
    std::vector<std::string> options;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        options.emplace_back(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return options;
}

bool hasRO(const std::vector<std::string>& options)
{
    return std::find(options.begin(), options.end(), "ro") != options.end();
}
} // namespace

bool MountEntry::isReadOnly() const
{
    return hasRO(options) || hasRO(superOptions);
}

std::string MountEntry::unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string_view digits = text.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<MountEntry> MountEntry::parseAll(std::string_view text)
{
    std::vector<MountEntry> entries;
    std::string_view line;
    while (TextScan::nextLine(text, line)) {
        // id parent major:minor root mountPoint options [optional fields...] - fsType source superOptions
        std::vector<std::string_view> fields;
        std::string_view rest = line;
        std::string_view field;
        while (TextScan::nextField(rest, field))
            fields.push_back(field);
        const auto separator = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 6 || separator == fields.end() || separator - fields.begin() < 6 || fields.end() - separator < 3)
            continue;
        MountEntry entry;
        entry.device = std::string(fields[2]);
        entry.root = unescape(fields[3]);
        entry.mountPoint = unescape(fields[4]);
        entry.options = splitOptions(fields[5]);
        entry.fsType = unescape(separator[1]);
        entry.source = unescape(separator[2]);
        if (fields.end() - separator >= 4)
            entry.superOptions = splitOptions(separator[3]);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace qelvane
