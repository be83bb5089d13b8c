#pragma once

#include "Toolkit/Graphics/Font.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/Components/Binding.h"
#include "UI/DesignSystem/Components/SegmentedTrack.h"

#include <string>
#include <utility>
#include <vector>

namespace qelvane {

// The house segmented control: a pill track of text segments, the selected one on a raised capsule that
// travels to the next choice (the snappy spring, the fade under Reduce Motion). `inlined` (the inline
// size) is 24 pt high with 11 pt titles, semibold when selected and medium otherwise, 10 pt in from each
// side; `tab` is 30 pt high with 12 pt semibold titles, 14 pt in. Every segment is at least
// `minItemWidth` wide. It takes its ideal size. A click writes the binding, also when the value is
// already chosen; a selection that matches no option shows no capsule.
struct QelSegmentedMetrics {
    enum class Size { inlined, tab };

    static double trackHeight(Size s) { return s == Size::tab ? 30 : 24; }
    static double padding(Size s) { return s == Size::tab ? 14 : 10; }
    static gfx::Font font(Size s, bool selected);
};

template<std::equality_comparable T>
struct QelSegmented {
    using Size = QelSegmentedMetrics::Size;

    Binding<T> selection;
    std::vector<std::pair<T, std::string>> options;
    Size size = Size::inlined;
    double minItemWidth = 0;
    std::string accessibilityLabel{}; // names the choice for assistive technology

    struct Local {
        views::Namespace ns = views::Namespace::make(); // the capsule is this control's alone
    };

    views::View body(views::Ctx& cx, Local& local) const
    {
        const T& chosen = selection.get();
        const bool reduceMotion = cx.env<views::ReduceMotionKey>();
        const double pad = QelSegmentedMetrics::padding(size);
        std::vector<views::View> segments;
        for (const auto& [value, title] : options) {
            const bool selected = chosen == value;
            views::View content = views::Text(title)
                                      .font(QelSegmentedMetrics::font(size, selected))
                                      .foregroundStyle(selected ? views::Hierarchy::primary
                                                                : views::Hierarchy::secondary)
                                      .lineLimit(1)
                                      .padding(views::EdgeInsets{0, pad, 0, pad});
            segments.push_back(segmented::segment(std::move(content), selected, minItemWidth, std::nullopt, local.ns,
                                                  title, [binding = selection, value, reduceMotion] {
                                                      segmented::choose([&] { binding.set(value); }, reduceMotion);
                                                  }));
        }
        return segmented::track(std::move(segments), QelSegmentedMetrics::trackHeight(size), accessibilityLabel)
            .fixedSize();
    }
};

} // namespace qelvane
