#pragma once

#include "Model/Updates/UpdateStatus.h"
#include "Core/Runtime/Date.h"
#include "Toolkit/Views/View.h"

#include <functional>
#include <string>
#include <vector>

namespace qelvane {

// The update cues outside Settings on one image: the tab bar after a scheduled check found an update
// nobody has seen, then the footer in six update situations, the last without a pill. Every row builds
// a model of its own and sets its update state; every staged update offers 0.2.0.
struct UpdateCuesSheet {
    struct Row {
        std::string caption;
        std::function<void(UpdateStatus&)> configure;
    };
    // The tab-bar row first, then the six footers.
    static std::vector<Row> rows(Date now);
    static views::View make(Date now);
};

// The Settings updates section ten times, once per update situation, each under its caption.
struct UpdatesSheet {
    struct Case {
        std::string id;
        std::function<void(UpdateStatus&)> configure;
    };
    static std::vector<Case> cases(Date now);
    static views::View make(Date now);
};

// Sets the row fields in their order; canCheck follows from availability and phase.
struct UpdateSheetState {
    bool isAvailable = true;
    UpdateStatus::Phase phase{};
    std::optional<Date> lastCheck{};
    bool automaticallyChecks = true;
    bool automaticallyDownloads = false;
    std::optional<double> progress{};
    bool needsAttention = false;
    bool updatedBySystem = false;

    void apply(UpdateStatus& updates) const;
};

} // namespace qelvane
