#pragma once

#include "Toolkit/Graphics/AffineTransform.h"
#include "Toolkit/Graphics/Color.h"
#include "Toolkit/Graphics/Font.h"
#include "Toolkit/Graphics/Geometry.h"
#include "Toolkit/Graphics/Gradient.h"
#include "Toolkit/Graphics/Path.h"
#include "Toolkit/Graphics/StrokeStyle.h"

#include <string_view>

namespace qelvane::gfx {

class Image;

// Porter-Duff and separable blend modes, named as Core Graphics names them.
enum class BlendMode {
    normal,
    clear,
    copy,
    sourceIn,
    sourceOut,
    sourceAtop,
    destinationOver,
    destinationIn,
    destinationOut,
    destinationAtop,
    xorMode,
    multiply,
    screen,
    overlay,
    darken,
    lighten,
    plusLighter,
};

// Which way user space's y axis runs at the start: up from the bottom left (drawing, as Core Graphics) or
// down from the top left (interface layout).
enum class CanvasOrientation { yUp, yDown };

// How images are resampled: `none` magnifies with the nearest pixel.
enum class InterpolationQuality { none, low, high };

// A drop shadow: offset and blur radius in device pixels (not scaled by the transform, as in Core
// Graphics); the offset runs along the device axes (y up on a y-up canvas, down on a y-down one).
// A colour with zero alpha means no shadow.
struct Shadow {
    Point offset{};
    double blur = 0;
    Color color = Color::clear();
    bool isVisible() const { return color.a > 0; }
    friend bool operator==(const Shadow&, const Shadow&) = default;
};

// What the drawing code draws on: a Core-Graphics-like context. User space starts as points with y up
// and the origin at the bottom left (unless the canvas was made y-down for interface drawing).
// The graphics state (transform, clip, alpha, blend mode, shadow, antialiasing, interpolation) is saved
// and restored as a stack; colours and stroke styles are passed with each call.
class Canvas {
public:
    virtual ~Canvas();

    virtual CanvasOrientation orientation() const = 0;

    virtual void save() = 0;
    virtual void restore() = 0;

    // Transform: `concat` applies `t` before the current transform (points are mapped by t first).
    virtual void concat(const AffineTransform& t) = 0;
    virtual AffineTransform transform() const = 0;
    // The full map from user space to device pixels (the transform times the canvas's pixel scale).
    virtual AffineTransform userToDeviceTransform() const = 0;
    void translate(double dx, double dy) { concat(AffineTransform::translation(dx, dy)); }
    void scale(double sx, double sy) { concat(AffineTransform::scaling(sx, sy)); }
    void rotate(double radians) { concat(AffineTransform::rotation(radians)); }

    virtual void setAlpha(double alpha) = 0;
    virtual double alpha() const = 0;
    virtual void setBlendMode(BlendMode mode) = 0;
    virtual BlendMode blendMode() const = 0;
    virtual void setShadow(const Shadow& shadow) = 0;
    void clearShadow() { setShadow(Shadow{}); }
    virtual void setAntialias(bool on) = 0;
    virtual void setInterpolationQuality(InterpolationQuality quality) = 0;

    // Intersects the clip with a path (in user space) filled by `rule`.
    virtual void clip(const Path& path, FillRule rule = FillRule::nonZero) = 0;
    void clipToRect(const Rect& r) { clip(Path::rect(r)); }
    // Clips to everything outside `path`.
    void clipOutside(const Path& path);
    // Everything outside `path` as far as anything can still be drawn, for the even-odd rule: a square
    // around the clip and the path, and the path's outline.
    Path outsideRegion(const Path& path) const;
    // The square of outsideRegion: `drawable` and `path` with a margin, or a very large one when that is
    // not finite.
    static Rect outsideBounds(const Rect& drawable, const Path& path);
    // Bounding box of the clip in user space; with no clip, the device rectangle mapped into user space.
    virtual Rect clipBoundingBox() const = 0;
    // The device rectangle in user space.
    virtual Rect deviceBounds() const = 0;

    virtual void fillPath(const Path& path, const Paint& paint, FillRule rule = FillRule::nonZero) = 0;
    virtual void strokePath(const Path& path, const Paint& paint, const StrokeStyle& style) = 0;
    void fillRect(const Rect& r, const Paint& paint) { fillPath(Path::rect(r), paint); }
    // Makes a rectangle transparent (the clear blend mode over it).
    void clearRect(const Rect& r);

    // Gradients painted over the whole clip area, as Core Graphics' drawLinearGradient and friends.
    virtual void drawGradient(const LinearGradient& g) = 0;
    virtual void drawGradient(const RadialGradient& g) = 0;
    virtual void drawGradient(const ConicGradient& g) = 0;

    // The image upright in `rect` (its top row at the rect's top edge).
    virtual void drawImage(const Image& image, const Rect& rect) = 0;

    // One line of UTF-8 text, upright, starting at `baselineOrigin` (the left end of the baseline).
    virtual void drawText(std::string_view utf8, const Font& font, const Paint& paint, Point baselineOrigin) = 0;

    // Everything drawn until the matching end is composed on its own and then put down as one group,
    // with the alpha, blend mode and shadow that were current when the layer began (inside the layer
    // they start reset). The clip applies to the group.
    virtual void beginTransparencyLayer() = 0;
    // The same for a group that draws only inside `bounds` (user space), as Core Graphics' layer begun in
    // a rect: what the group draws outside them may be cut away, and a canvas may then compose no more of
    // the group than that. Closed by endTransparencyLayer.
    virtual void beginBoundedTransparencyLayer(const Rect& bounds);
    virtual void endTransparencyLayer() = 0;
    // Closes the layer with its colours first moved toward their own luminance grey: `saturation` 1
    // keeps them, 0 leaves greys, above 1 deepens them (as a saturation filter over the whole group).
    // A canvas that keeps no pixels just closes the layer.
    virtual void endDesaturatedTransparencyLayer(double saturation);
    // Closes the layer with `amount` first added to the red, green and blue of every colour it holds, each
    // kept within 0 and 1, its coverage unchanged (a brightness filter over the whole group). A canvas that
    // keeps no pixels just closes the layer.
    virtual void endBrightenedTransparencyLayer(double amount);
};

// Saves the canvas state for the life of a scope.
class CanvasStateSaver {
public:
    explicit CanvasStateSaver(Canvas& canvas) : m_canvas(canvas) { m_canvas.save(); }
    ~CanvasStateSaver() { m_canvas.restore(); }
    CanvasStateSaver(const CanvasStateSaver&) = delete;
    CanvasStateSaver& operator=(const CanvasStateSaver&) = delete;

private:
    Canvas& m_canvas;
};

} // namespace qelvane::gfx
