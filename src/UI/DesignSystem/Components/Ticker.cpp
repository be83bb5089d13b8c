#include "UI/DesignSystem/Components/Ticker.h"
#include "UI/DesignSystem/LayerDrawnView.h"

#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Layers/LayerHostView.h"
#include "Toolkit/Views/Accessibility.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/UIRuntime.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

using views::View;

double Ticker::defaultGap(const std::string& unit, double size)
{
    const bool flush = unit == "%" || unit.starts_with("\u00B0");
    return flush ? 0 : 0.12 * size;
}

TickerStyle Ticker::style() const
{
    TickerStyle s;
    s.size = size;
    s.weight = weight;
    s.spacing = unitSpacing.value_or(defaultGap(parts.unit, size));
    s.rolls = rolls.value_or(size >= 24);
    s.rounded = design == gfx::FontDesign::rounded;
    s.tracking = tracking.value_or(size >= 24 ? -0.3 : -0.2);
    s.opacity = opacity;
    s.color = color;
    s.unitColor = unitColor;
    return s;
}

View Ticker::body(views::Ctx& cx) const
{
    const TickerStyle s = style();
    const gfx::Font numberFont = s.numberFont().font.withTracking(s.tracking);
    const bool live = cx.env<views::AnimatesLiveKey>() && !cx.env<views::ReduceMotionKey>();
    View content;
    if (!live) {
        const views::Style numberStyle =
            (color ? views::Style(*color) : views::Style(views::Hierarchy::primary)).opacity(opacity);
        // Each text at its ideal width, whatever the row offers: a number is never cut short.
        View number = views::Text(parts.text).font(numberFont).foregroundStyle(numberStyle).fixedSize();
        if (parts.unit.empty()) {
            content = number;
        } else {
            const views::Style unitStyle = unitColor ? views::Style(*unitColor)
                                                     : views::Style(views::Hierarchy::secondary);
            content = views::HStack(
                views::VAlign::firstTextBaseline, s.spacing,
                {number, views::Text(parts.unit).font(s.unitFont().font).foregroundStyle(unitStyle).fixedSize()});
        }
    } else {
        const TickerLayout layout = TickerLayout::make(parts, s);
        // The hidden base gives the ticker the line height and first baseline of its text; the layers sit
        // over it with their baseline on the text's.
        const double textAscent = gfx::Text::measure("0", numberFont).ascent;
        const View layersView = View(TickerLayerView{parts, s, resolvedDuration()})
                                    .frame(std::ceil(layout.width) + 2, TickerLayerDrawing::height(s))
                                    .offset(0, textAscent - TickerLayerDrawing::baseline(s));
        content = views::Text("0")
                      .font(numberFont)
                      .hidden()
                      .frame(layout.width, std::nullopt, views::Alignment::leading())
                      .overlay(layersView, views::Alignment::topLeading());
    }
    return content.lineLimit(1)
        .fixedSize()
        .accessibilityElement(views::AccessibilityChildren::ignore)
        .accessibilityLabel(parts.joined());
}

TickerLayerView::Local::~Local()
{
    if (view)
        view->setShown(false);
}

View TickerLayerView::body(views::Ctx& cx, Local& local) const
{
    if (!local.host) {
        const UIRuntime& runtime = cx.env<UIRuntimeKey>();
        MainLoop* loop = runtime.resolvedLoop();
        if (!loop)
            return View();
        local.host = std::make_shared<layers::LayerHost>(*loop, runtime.resolvedClock(), kGaugeFramesPerSecond);
        local.view = std::make_shared<TickerLayerDrawing>(*local.host, *loop);
    }
    TickerLayerDrawing& view = *local.view;
    view.setBackingScale(cx.env<views::DisplayScaleKey>());
    view.setColorScheme(cx.env<views::ColorSchemeKey>());
    const double before = view.shown() ? view.shown()->layout.width : 0;
    const bool stillLeaving = !view.leaving().empty();
    view.update(parts, style, duration);
    // Glyphs beyond the frame must be repainted away: a rolling digit travels past its top or bottom, and
    // leaving glyphs keep the last value's places, past the right edge of a narrower one.
    const double after = view.shown() ? view.shown()->layout.width : before;
    const double travel = style.rolls ? std::ceil(TickerLayerDrawing::kTravel * style.size) : 0;
    local.reach = std::max({travel, std::ceil(std::max(0.0, before - after)), stillLeaving ? local.reach : 0.0});
    view.setShown(true);
    std::weak_ptr<TickerLayerDrawing> weak = local.view;
    return View(layers::LayerHostView{.host = local.host, .inkOverflow = local.reach})
        .onGeometryChange([host = std::weak_ptr<layers::LayerHost>(local.host)](const views::Rect& frame) {
            if (auto h = host.lock())
                h->setSize(frame.size());
        })
        .onAppear([weak] {
            if (auto v = weak.lock())
                v->setShown(true);
        })
        .onDisappear([weak] {
            if (auto v = weak.lock())
                v->setShown(false);
        });
}

} // namespace qelvane
