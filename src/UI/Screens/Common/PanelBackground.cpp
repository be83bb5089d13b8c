/*
 * Draws two layered backdrops, the panel's body and the frost behind its footer, both following
 * the colour scheme. The body is cached as a drawing under a key packed from its inputs, while the
 * footer is composed from plain shapes and cut to the panel's corner radius.
 */
#include "UI/Screens/Common/PanelBackground.h"

#include "Toolkit/Graphics/Path.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/SkyTint.h"
#include "UI/DesignSystem/ThemeSurface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace qelvane {

using namespace views;

View PanelBackground::body(Ctx& cx) const
{
    const bool snapshot = cx.env<IsSnapshotKey>();
    const std::optional<SkyTint>& tint = cx.env<SkyTintKey>();
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const Shape shape = Shape::roundedRect(cornerRadius);

    View wash;
    // What the drawing depends on: pages move over it on every frame of a tab slide, and filling the
    // whole panel three times costs more than the rest of such a frame.
    std::uint64_t key = (dark ? 1u : 0u) | (snapshot ? 2u : 0u);
    if (tint) {
        // The tint is kept faint, slightly stronger in dark mode. The gradient ends in the same
        // colour at zero alpha, so only the opacity changes along the fade.
        const gfx::Color start = views::ColorPair::toColor(tint->rgba()).scaledAlpha(dark ? 0.16 : 0.13);
        wash = shape.fill(
            LinearGradient{{{start, 0}, {start.scaledAlpha(0), 1}}, UnitPoint::top(), UnitPoint{0.5, 0.7}});
        // Quantises a channel to 10 bits after clamping it, so it can't spill into its neighbour:
        // 0.16 becomes 164.
        const auto q = [](double v) { return static_cast<std::uint64_t>(std::lround(std::clamp(v, 0.0, 1.0) * 1023)); };
        // Bits 0 to 2 hold dark, snapshot and tint present; the channels start at bits 8, 18, 28
        // and 38. A new input that changes the drawing must be added to the key, or a stale
        // drawing can be reused.
        key |= 4u | q(start.r) << 8 | q(start.g) << 18 | q(start.b) << 28 | q(start.a) << 38;
    }
    // Painted back to front: the capture material lies at the bottom and the border comes last, so
    // the wash can't cover it.
    return ZStack({
                      when(snapshot, shape.fill(Theme::Surface::snapshotMaterial())),
                      shape.fill(Theme::Surface::panelTint()),
                      when(tint.has_value(), wash),
                      shape.strokeBorder(Theme::Surface::panelBorder(), 0.5),
                  })
        .drawingCache(key);
}

View FooterFrost::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const Shape bottomRounded = Shape::path(
        [](const Rect& r) {
            // The rectangle over the upper half fills in the rounded top corners, so the union is
            // square at the top and rounded only at the bottom.
            const std::array<gfx::Path, 2> parts{gfx::Path::continuousRoundedRect(r, PanelBackground::cornerRadius),
                                                 gfx::Path::rect({r.x, r.y, r.width, r.height / 2})};
            return gfx::Path::unionOf(parts);
        },
        "footerFrost");
    // Darkest at the footer's edge and clear 10 points higher. The strip is overlaid after the
    // clip, since clipping it to the footer's shape would remove the part that lies above.
    const gfx::Color shadow{0, 0, 0, dark ? 0.28 : 0.07};
    // The material stands for the blur in both forms (`snapshot` is kept for the day windows blur here).
    return ZStack({
                      Shape::rect().fill(Theme::Surface::snapshotMaterial().opacity(0.9)),
                      Shape::rect().fill(Theme::Surface::panelTint()),
                  })
        .clipShape(bottomRounded)
        .overlay(
            Shape::rect()
                .fill(LinearGradient{{{shadow, 0}, {shadow.scaledAlpha(0), 1}}, UnitPoint::bottom(), UnitPoint::top()})
                .frame(std::nullopt, 10)
                .offset(0, -10)
                .allowsHitTesting(false),
            Alignment::top());
}

} // namespace qelvane
