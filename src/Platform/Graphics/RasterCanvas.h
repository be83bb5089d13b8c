#pragma once

#include "Platform/Graphics/Canvas.h"

#include <memory>

namespace qelvane::gfx {

class Image;

enum class CanvasOrientation { yUp, yDown };

// A canvas that draws into an Image. User space starts in points (pixels divided by the image's scale),
// y up with the origin at the bottom left, or y down from the top left for interface drawing.
// Antialiasing is on and interpolation high at the start. The process-wide raster lock is held for the
// canvas's whole life, so keep canvases short-lived; nesting canvases on one thread is fine.
// The image must outlive the canvas; drawing is finished when the canvas is destroyed.
class RasterCanvas final : public Canvas {
public:
    explicit RasterCanvas(Image& image, CanvasOrientation orientation = CanvasOrientation::yUp);
    ~RasterCanvas() override;
    RasterCanvas(const RasterCanvas&) = delete;
    RasterCanvas& operator=(const RasterCanvas&) = delete;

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
    void clip(const Path& path, FillRule rule) override;
    Rect clipBoundingBox() const override;
    Rect deviceBounds() const override;
    void fillPath(const Path& path, const Paint& paint, FillRule rule) override;
    void strokePath(const Path& path, const Paint& paint, const StrokeStyle& style) override;
    void drawGradient(const LinearGradient& g) override;
    void drawGradient(const RadialGradient& g) override;
    void drawGradient(const ConicGradient& g) override;
    void drawImage(const Image& image, const Rect& rect) override;
    void drawText(std::string_view utf8, const Font& font, const Paint& paint, Point baselineOrigin) override;
    void beginTransparencyLayer() override;
    void endTransparencyLayer() override;

    using Canvas::clip;
    using Canvas::fillPath;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qelvane::gfx
