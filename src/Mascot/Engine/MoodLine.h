#pragma once

#include "Core/Runtime/Date.h"
#include "Core/Settings/LoadSource.h"
#include "Core/Settings/TemperatureUnit.h"
#include "Mascot/Model/MascotState.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

struct MetricsSnapshot;

// The caption under the mascot in the panel header: what it is doing and why, in its own name, with the
// live number behind it. Every mood has three sentences; the moment picks one, moving on every 8 s.
namespace MoodLine {

// A process name split for display: a short title and an optional tag that qualifies it.
struct ProcessNameParts {
    std::string title;
    std::optional<std::string> tag;
};
// The process readers' display-name rules, handed in by the caller.
using ProcessNameSplitter = std::function<ProcessNameParts(const std::string& name)>;

// The sentence for `state`. The moment is `date`, else the snapshot's time stamp. Never empty.
std::string text(const MascotState& state, const MetricsSnapshot& snapshot, std::string_view name,
                 std::optional<Date> date, LoadSource source, TemperatureUnit unit,
                 const ProcessNameSplitter& splitProcessName);

// The short reading of one source: "CPU 45%", "GPU idle", "Memory 70%", "Down 1.2 MB/s".
std::string reading(const MetricsSnapshot& snapshot, LoadSource source);

// Whole 8-second steps since the reference date, truncated toward zero; 0 for a moment too far away to
// count (the callers pass real clock dates).
std::int64_t rotationStep(Date moment);

} // namespace MoodLine
} // namespace qelvane
