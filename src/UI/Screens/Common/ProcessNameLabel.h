#pragma once

#include "Metrics/Readers/Processes/ProcessDisplayName.h"
#include "Toolkit/Views/View.h"

namespace qelvane {

// A process's display name: the title on one line (cut at its end when too long), then the tag, when
// there is one, as a small capsule label that keeps its full width.
struct ProcessNameLabel {
    ProcessDisplayName::Parts parts;

    static constexpr double spacing = 4;
    static constexpr double tagInset = 5;
    static constexpr double tagHeight = 15;

    bool operator==(const ProcessNameLabel&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
