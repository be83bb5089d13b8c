#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Toolkit/Views/View.h"
#include "Core/Runtime/Observable.h"
#include "UI/DesignSystem/Components/Binding.h"
#include "Model/Overview/CardAvailability.h"

#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class AppSettings;

// The Display section's Overview card chips: "Overview cards" with a count of the shown ones, then one
// chip per card kind in rows of four, three and the rest. A click hides a shown card (its id goes to the
// end of the hidden list) or shows a hidden one (every occurrence leaves the list).
struct SettingsCardChips {
    Binding<std::vector<std::string>> hidden;
    std::vector<MetricDetail> cards = defaultCards();

    static const std::vector<MetricDetail>& defaultCards();
    // The Overview layout's hidden cards, read and written through the layout store.
    static Binding<std::vector<std::string>> hiddenBinding(AppSettings& settings);

    static constexpr double indent = 26;

    // What this computer can show, as a probe last told it (so a sample changes the chips only when
    // a kind comes or goes).
    struct Local {
        Observable<std::optional<CardAvailability>> availability;
    };

    bool operator==(const SettingsCardChips&) const = default;
    views::View body(views::Ctx& cx, Local& local) const;
};

// One chip: a check and the card's title on its soft colour when shown, a plus in neutral colours when
// hidden. The title and colours are the card's face on this computer (a stand-in's where one shows).
struct CardChip {
    std::string id;
    bool on = false;
    views::Action<> toggle;

    static constexpr double height = 22;

    bool operator==(const CardChip&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
