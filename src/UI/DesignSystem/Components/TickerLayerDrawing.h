#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Core/Util/FormatParts.h"
#include "Toolkit/Layers/Layer.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Layers/TimingFunction.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "UI/DesignSystem/Components/TickerLayout.h"

#include <memory>
#include <optional>
#include <vector>

namespace qelvane {

// The layer-drawn half of a live ticker: one layer per glyph under a layer host, each showing a bitmap of
// the shared glyph cache. A new value keeps the glyphs that did not change; each changed glyph fades out
// (and, for the number, rolls away) while its replacement fades in from the other side; the layers that
// left are swept into a small pool later. A change of colour or opacity alone recolours in place; a change
// of geometry (style, backing scale, appearance, being shown) redraws everything at rest. The unit's
// glyphs sit in a sublayer of their own. Main loop only; animations run on the host's media clock.
class TickerLayerDrawing {
public:
    TickerLayerDrawing(layers::LayerHost& host, MainLoop& loop);
    ~TickerLayerDrawing();
    TickerLayerDrawing(const TickerLayerDrawing&) = delete;
    TickerLayerDrawing& operator=(const TickerLayerDrawing&) = delete;

    // The only way in for new values. Not shown: stored, drawn when shown.
    void update(const FormatParts& parts, const TickerStyle& style, double duration);
    // Shown (in a window) or not: showing redraws at rest; hiding cancels a pending sweep.
    void setShown(bool shown);
    // Device pixels per point; 0 when it cannot be read (counts as 2). A change redraws at rest.
    void setBackingScale(double scale);
    // The appearance colours resolve in. A change redraws at rest.
    void setColorScheme(views::ColorScheme scheme);

    struct Cell {
        TickerGlyph glyph;
        std::shared_ptr<layers::Layer> layer;
    };
    // Colours of the number and the unit; equal when their components are.
    struct Colors {
        gfx::Color number;
        gfx::Color unit;
        std::vector<double> numberKey;
        std::vector<double> unitKey;
        bool operator==(const Colors& o) const { return numberKey == o.numberKey && unitKey == o.unitKey; }
    };
    struct Leaving {
        std::shared_ptr<layers::Layer> layer;
        double until = 0; // media time its animation ends
    };
    struct Shown {
        FormatParts parts;
        TickerLayout layout;
        Colors colors;
        double scale = 2;
    };

    static constexpr std::size_t kPoolLimit = 24;
    static constexpr double kTravel = 0.45; // × size: how far a digit rolls
    static constexpr double kSweepMargin = 0.03; // s after the last leaving glyph ends
    static constexpr double kSweepMinimum = 0.02; // s
    static constexpr double kLongDuration = 0.4; // s: above it, longTiming
    static constexpr double kDefaultDuration = 0.25; // s: for a duration of zero or less
    static constexpr layers::TimingFunction timing() { return {0.33, 1, 0.68, 1}; }
    static constexpr layers::TimingFunction longTiming() { return {0.4, 0, 0.2, 1}; }
    // While set, no sweep is scheduled (the QA ticker check freezes leaving glyphs).
    static inline bool sweepsPaused = false;

    // What is shown, for tests and the QA check.
    const std::vector<Cell>& number() const { return m_number; }
    const std::vector<Cell>& unit() const { return m_unit; }
    const std::vector<Leaving>& leaving() const { return m_leaving; }
    const std::vector<std::shared_ptr<layers::Layer>>& pool() const { return m_pool; }
    const std::optional<Shown>& shown() const { return m_shown; }
    const std::shared_ptr<layers::Layer>& unitLayer() const { return m_unitLayer; }
    bool isSweepPending() const { return m_sweep.isActive(); }
    // The media time of the host's clock.
    double now() const;

    // The number's baseline below the view's top edge, and the view's height: ceil(ascender), and
    // ceil(ascender) + ceil(−descender) + 1.
    static double baseline(const TickerStyle& style);
    static double height(const TickerStyle& style);

    // Where a glyph origin at `x` points falls at `scale`: its device pixel and its quarter within it, as
    // text drawing puts the same pen (x taken down to a quarter of a device pixel, a pen within 1/64 pixel
    // below a quarter counting as on it).
    struct PixelPhase {
        double pixel = 0;
        int phase = 0;
    };
    static PixelPhase pixelPhase(double x, double scale);

private:
    Colors colors(const TickerStyle& style) const;
    double scale() const { return m_scale > 0 ? m_scale : 2; }
    void renderRest();
    void animate(const FormatParts& parts, const Colors& colors, double duration);
    void place(layers::Layer& layer, const TickerGlyph& glyph, const gfx::Color& color,
               const std::vector<double>& colorKey);
    std::shared_ptr<layers::Layer> makeLayer(layers::Layer& parent);
    void recycle(const std::shared_ptr<layers::Layer>& layer);
    void retire(const std::shared_ptr<layers::Layer>& layer, bool roll, double travel, double duration, double now);
    void scheduleSweep();
    void sweep();

    layers::LayerHost& m_host;
    MainLoop& m_loop;
    std::shared_ptr<layers::Layer> m_unitLayer;
    std::vector<Cell> m_number;
    std::vector<Cell> m_unit;
    std::vector<Leaving> m_leaving;
    ScopedTimer m_sweep;
    std::vector<std::shared_ptr<layers::Layer>> m_pool;
    std::optional<FormatParts> m_parts;
    std::optional<TickerStyle> m_style;
    std::optional<Shown> m_shown;
    bool m_inWindow = false;
    double m_scale = 0;
    views::ColorScheme m_scheme = views::ColorScheme::light;
};

} // namespace qelvane
