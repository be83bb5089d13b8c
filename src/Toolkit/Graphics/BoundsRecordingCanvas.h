#pragma once

#include "Toolkit/Graphics/Canvas.h"

#include <vector>

namespace qelvane::gfx {

// A canvas that paints no pixels and only records the bounds of what would be painted, in its own base
// space (user space before any transform), limited by the clip. Strokes count their width, shadows their
// offset and blur, text its measured line box. Clear and destination-out drawing removes nothing.
class BoundsRecordingCanvas final : public Canvas {
public:
    // `device` is the rectangle the "device" covers, used for unbounded drawing (gradients) and for
    // the clip box when nothing clips; by default an infinite rectangle.
    explicit BoundsRecordingCanvas(const Rect& device = Rect::infinite(),
                                   CanvasOrientation orientation = CanvasOrientation::yUp);

    // Union of everything recorded; null when nothing was drawn.
    Rect bounds() const { return m_bounds; }
    void reset() { m_bounds = Rect::null(); }

    CanvasOrientation orientation() const override;
    void save() override;
    void restore() override;
    void concat(const AffineTransform& t) override;
    AffineTransform transform() const override;
    AffineTransform userToDeviceTransform() const override;
    void setAlpha(double alpha) override;
    double alpha() const override;
    void setBlendMode(BlendMode mode) override;
    BlendMode blendMode() const override;
    void setShadow(const Shadow& shadow) override;
    void setAntialias(bool) override {}
    void setInterpolationQuality(InterpolationQuality) override {}
    void clip(const Path& path, FillRule rule = FillRule::nonZero) override;
    Rect clipBoundingBox() const override;
    Rect deviceBounds() const override;
    void fillPath(const Path& path, const Paint& paint, FillRule rule = FillRule::nonZero) override;
    void strokePath(const Path& path, const Paint& paint, const StrokeStyle& style) override;
    void drawGradient(const LinearGradient& g) override;
    void drawGradient(const RadialGradient& g) override;
    void drawGradient(const ConicGradient& g) override;
    void drawImage(const Image& image, const Rect& rect) override;
    void drawText(std::string_view utf8, const Font& font, const Paint& paint, Point baselineOrigin) override;
    void beginTransparencyLayer() override;
    void endTransparencyLayer() override;

private:
    struct State {
        AffineTransform transform;
        Rect clip; // base space
        double alpha = 1;
        BlendMode blend = BlendMode::normal;
        Shadow shadow;
    };
    void record(const Rect& userRect);
    bool paintsNothing() const;

    Rect m_device;
    CanvasOrientation m_orientation;
    Rect m_bounds = Rect::null();
    State m_state;
    std::vector<State> m_stack;
    std::vector<std::size_t> m_layerDepths;
};

} // namespace qelvane::gfx
