#pragma once

#include "Toolkit/Graphics/Font.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/Binding.h"
#include "UI/DesignSystem/Components/SegmentedTrack.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The form kit's segmented picker: segments of an optional symbol (from the symbol registry; an unknown
// name draws nothing), a title and an optional coin badge, the selected one on a raised capsule that
// travels as in the house control. The caller sets the height: above 26 pt titles are 12 pt semibold and
// symbols 11 pt, else 11 pt and 10 pt. Segments are 10 pt in from each side and at least 44 pt wide;
// with `fill` they share the width offered equally.
struct FormSegmentedMetrics {
    static constexpr double minSegmentWidth = 44;
    static constexpr double sidePadding = 10;
    static constexpr double itemSpacing = 4;
    static constexpr double badgeSize = 6;

    static gfx::Font titleFont(double height);
    static gfx::Font symbolFont(double height);
    // The segment's row: symbol, title, badge.
    static views::View content(const std::optional<std::string>& symbol, const std::string& title, bool badge,
                               bool selected, double height);
};

template<std::equality_comparable T>
struct FormSegmented {
    struct Option {
        T value;
        std::string title;
        std::optional<std::string> symbol{};
        bool badge = false;
    };

    std::vector<Option> options;
    Binding<T> selection;
    double height = 26;
    bool fill = false;
    std::string accessibilityLabel{}; // names the choice for assistive technology
    bool pageTabs = false; // each segment shows a page: read as page tabs rather than radio buttons

    struct Local {
        views::Namespace ns = views::Namespace::make(); // the capsule is this picker's alone
    };

    views::View body(views::Ctx& cx, Local& local) const
    {
        const T& chosen = selection.get();
        const bool reduceMotion = cx.env<views::ReduceMotionKey>();
        const std::optional<double> maxWidth = fill ? std::optional<double>(std::numeric_limits<double>::infinity())
                                                    : std::nullopt;
        std::vector<views::View> segments;
        for (const Option& o : options) {
            const bool selected = chosen == o.value;
            segments.push_back(segmented::segment(
                FormSegmentedMetrics::content(o.symbol, o.title, o.badge, selected, height)
                    .padding(
                        views::EdgeInsets{0, FormSegmentedMetrics::sidePadding, 0, FormSegmentedMetrics::sidePadding}),
                selected, FormSegmentedMetrics::minSegmentWidth, maxWidth, local.ns, o.title,
                [binding = selection, value = o.value, reduceMotion] {
                    segmented::choose([&] { binding.set(value); }, reduceMotion);
                },
                pageTabs));
        }
        return segmented::track(std::move(segments), height, accessibilityLabel);
    }
};

} // namespace qelvane
