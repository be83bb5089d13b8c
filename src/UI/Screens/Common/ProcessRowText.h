#pragma once

#include "Metrics/Models/ProcessMetrics.h"
#include "Metrics/Readers/Processes/ProcessDisplayName.h"

#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// The texts of one process row, apart from drawing: the name as every toast and label shows it, the
// figure, the search's hint and the tooltip.
namespace ProcessRowText {

// The title, then the tag in parentheses when there is one: "Google Chrome Helper (Renderer)".
std::string friendlyName(const ProcessDisplayName::Parts& parts);
std::string friendlyName(std::string_view processName);

// Memory as bytes when sorted by memory, else CPU with one decimal below 10 % and none from 10 % on:
// 4.26 → "4.3%", 9.96 → "10.0%", 37.6 → "38%".
std::string valueText(const ProcessRow& row, bool byMemory);

// The second line under a name while searching: the raw name split around the first match (the match
// drawn bold), or "pid N" alone. None when the query is empty or the friendly name already shows it.
struct MatchHint {
    std::string before;
    std::string match;
    std::string after;
    bool operator==(const MatchHint&) const = default;
};
std::optional<MatchHint> matchHint(const ProcessRow& row, std::string_view friendly, std::string_view query);

// The byte range of the first match of `needle` in `text`, ignoring case (the user's locale) and, when
// asked, diacritics; none for an empty needle.
std::optional<std::pair<std::size_t, std::size_t>> find(std::string_view text, std::string_view needle,
                                                        bool ignoreDiacritics);

// Name, the command line when it says more than the name ("sleep 600"), "PID n", "User u", "n threads" and
// the executable (or bundle) path, one per line, each only when known.
std::string tooltip(const ProcessRow& row);

// What a screen reader hears after the name, to tell like rows apart: "PID n", ", user u" when known, the
// command line when it says more than the name, and for a process that cannot be quit the lock's reason
// (". Owned by the system").
std::string spokenDetail(const ProcessRow& row);

// Why a row shows the lock: "Owned by the system", "Owned by nobody" (another account's), "This is Qelvane
// itself", "Part of your desktop session" or "Already ended".
std::string lockReason(const ProcessRow& row);

// Where the row's icon is looked up: the bundle, else the executable.
std::optional<std::string> iconPath(const ProcessRow& row);
// The symbol of the tile drawn when there is no icon: an app without one, a process that may be quit, or
// one of the system's.
std::string tileSymbol(const ProcessRow& row);

} // namespace ProcessRowText
} // namespace qelvane
