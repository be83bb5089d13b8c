#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// Turns a process name as the system gives it ("com.example.Editor", "Google Chrome Helper (Renderer)")
// into a short title and an optional tag for display. Every screen, notification and text that names a
// process goes through here, so the same process reads the same everywhere.
namespace ProcessDisplayName {

struct Parts {
    std::string title;
    std::optional<std::string> tag;
    bool operator==(const Parts&) const = default;
};

Parts parts(std::string_view name);

// How running text names a process: "title (tag)", or the title alone.
std::string joined(const std::string& title, const std::optional<std::string>& tag);
inline std::string joined(const Parts& split) { return joined(split.title, split.tag); }
inline std::string text(std::string_view name) { return joined(parts(name)); }

// The same split into a caller's own record of a title and an optional tag, so callers outside the
// metrics layer need no adapter: `MoodLine::ProcessNameSplitter split =
// ProcessDisplayName::partsAs<MoodLine::ProcessNameParts>;`
template<typename Record>
Record partsAs(const std::string& name)
{
    Parts split = parts(name);
    return Record{std::move(split.title), std::move(split.tag)};
}

} // namespace ProcessDisplayName
} // namespace qelvane
