#include "Metrics/Readers/Storage/MountEntry.h"

#include "Metrics/Readers/Text/TextScan.h"

#include <algorithm>
#include <array>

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

bool MountEntry::isReadOnly() const { return hasRO(options) || hasRO(superOptions); }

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
    MountLine line;
    while (MountLine::next(text, line))
        entries.push_back(line.entry());
    return entries;
}

bool MountLine::next(std::string_view& text, MountLine& line)
{
    std::string_view each;
    while (TextScan::nextLine(text, each)) {
        // id parent major:minor root mountPoint options [optional fields...] - fsType source superOptions
        std::array<std::string_view, 6> fixed;
        size_t count = 0;
        std::string_view field;
        while (count < fixed.size() && TextScan::nextField(each, field) && field != "-")
            fixed[count++] = field;
        if (count < fixed.size())
            continue;
        bool separated = false;
        while (!separated && TextScan::nextField(each, field))
            separated = field == "-";
        std::string_view fsType;
        std::string_view source;
        if (!separated || !TextScan::nextField(each, fsType) || !TextScan::nextField(each, source))
            continue;
        line = {fixed[2], fixed[3], fixed[4], fixed[5], fsType, source, {}};
        TextScan::nextField(each, line.superOptions);
        return true;
    }
    return false;
}

MountEntry MountLine::entry() const
{
    MountEntry entry;
    entry.device = std::string(device);
    entry.root = MountEntry::unescape(root);
    entry.mountPoint = MountEntry::unescape(mountPoint);
    entry.options = splitOptions(options);
    entry.fsType = MountEntry::unescape(fsType);
    entry.source = MountEntry::unescape(source);
    if (!superOptions.empty())
        entry.superOptions = splitOptions(superOptions);
    return entry;
}

} // namespace qelvane
