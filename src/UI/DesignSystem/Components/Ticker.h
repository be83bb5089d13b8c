#pragma once

#include "Core/Util/FormatParts.h"
#include "Toolkit/Graphics/Font.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/Components/TickerLayerDrawing.h"
#include "UI/DesignSystem/Components/TickerStyle.h"

#include <memory>
#include <optional>
#include <string>

namespace qelvane {

// The odometer-style number of the panel: a Format value shown as its number and unit. Live (the
// environment's animatesLive, without reduce motion), the glyphs are layers that roll and cross-fade only
// the digits that changed; otherwise (snapshots, reduce motion) two plain texts in a row on one baseline.
// Both renderings put every glyph at the same place.
struct Ticker {
    FormatParts parts{};
    double size = 13;
    gfx::FontWeight weight = gfx::FontWeight::regular;
    std::optional<views::ColorPair> color{}; // absent: the primary label colour
    std::optional<views::ColorPair> unitColor{}; // absent: the secondary label colour
    std::optional<double> unitSpacing{}; // absent: defaultGap
    std::optional<bool> rolls{}; // absent: size >= 24
    gfx::FontDesign design = gfx::FontDesign::system;
    std::optional<double> tracking{}; // absent: -0.3 from size 24 up, else -0.2
    double opacity = 1; // of the number; the unit is never faded
    std::optional<double> duration{}; // absent: kDefaultDuration

    static constexpr double kDefaultDuration = 0.25;

    bool operator==(const Ticker&) const = default;

    // Sets in the size, weight and design of a type token; the digits are tabular whatever the token says.
    Ticker withFont(const gfx::Font& font) const
    {
        Ticker t = *this;
        t.size = font.size;
        t.weight = font.weight;
        t.design = font.design;
        return t;
    }

    // The gap between number and unit when none is given: flush for "%" and units that begin with "°",
    // else 0.12 × size.
    static double defaultGap(const std::string& unit, double size);
    TickerStyle style() const;
    double resolvedDuration() const { return duration.value_or(kDefaultDuration); }

    views::View body(views::Ctx& cx) const;
};

// The bridge to the layer view: one layer host and one TickerLayerDrawing in per-view state, made on the main
// loop and layer clock of the UIRuntime environment value, shown while the view is on screen, at the
// surface's display scale and colour scheme.
struct TickerLayerView {
    FormatParts parts{};
    TickerStyle style;
    double duration = Ticker::kDefaultDuration;

    bool operator==(const TickerLayerView&) const = default;

    struct Local {
        std::shared_ptr<layers::LayerHost> host;
        std::shared_ptr<TickerLayerDrawing> view;
        double reach = 0; // how far glyphs may be drawn outside the frame (points)

        Local() = default;
        Local(const Local&) = delete;
        Local& operator=(const Local&) = delete;
        ~Local();
    };

    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
