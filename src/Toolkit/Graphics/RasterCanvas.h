#pragma once

#include "Toolkit/Graphics/Canvas.h"

#include <memory>

class QPainter;

namespace qelvane::gfx {

class Image;
class Canvas;

namespace qt {
std::unique_ptr<Canvas> makePainterCanvas(QPainter& painter, int deviceWidthPx, int deviceHeightPx, double scale,
                                          CanvasOrientation orientation);
}

// A canvas that draws into an Image. User space starts in points (pixels divided by the image's scale),
// y up with the origin at the bottom left, or y down from the top left for interface drawing.
// Antialiasing is on and interpolation high at the start. Every operation that touches pixels runs under
// the process-wide raster lock (re-entrant, so a renderer may hold it around a whole frame).
// The image must outlive the canvas; drawing is finished when the canvas is destroyed.
class RasterCanvas final : public Canvas {
public:
    explicit RasterCanvas(Image& image, CanvasOrientation orientation = CanvasOrientation::yUp);
    ~RasterCanvas() override;
    RasterCanvas(const RasterCanvas&) = delete;
    RasterCanvas& operator=(const RasterCanvas&) = delete;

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
    void setAntialias(bool on) override;
    void setInterpolationQuality(InterpolationQuality quality) override;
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
    // The layer's bitmap covers only the bounds, rounded out to whole pixels, within the clip: what falls
    // outside is cut away on pixel edges. Under a blend mode that changes what lies below even where the
    // group left pixels transparent (clear, copy, source in or out, destination in or atop) the bounds
    // are not used, so that the group changes what it would have changed without them.
    void beginBoundedTransparencyLayer(const Rect& bounds) override;
    void endTransparencyLayer() override;
    void endDesaturatedTransparencyLayer(double saturation) override;
    void endBrightenedTransparencyLayer(double amount) override;

    struct Impl;

private:
    explicit RasterCanvas(std::unique_ptr<Impl> impl);
    void endFilteredLayer(double saturation, double brightness);
    friend std::unique_ptr<Canvas> qt::makePainterCanvas(QPainter&, int, int, double, CanvasOrientation);

    std::unique_ptr<Impl> m_impl;
};

} // namespace qelvane::gfx
