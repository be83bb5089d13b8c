#pragma once

#include "Toolkit/Graphics/RasterCanvas.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

// The state behind RasterCanvas. Not part of the drawing API.
namespace qelvane::gfx {

// The clips of a state, shared by the states saved from it until one of them adds a clip: a save, which a layer
// tree makes for every layer, copies a pointer rather than a list of paths.
class RasterClipList {
public:
    bool empty() const { return !m_paths || m_paths->empty(); }
    std::vector<QPainterPath>::const_iterator begin() const { return paths().begin(); }
    std::vector<QPainterPath>::const_iterator end() const { return paths().end(); }
    void push_back(QPainterPath path)
    {
        auto next = m_paths ? std::make_shared<std::vector<QPainterPath>>(*m_paths)
                            : std::make_shared<std::vector<QPainterPath>>();
        next->push_back(std::move(path));
        m_paths = std::move(next);
    }

private:
    const std::vector<QPainterPath>& paths() const
    {
        static const std::vector<QPainterPath> none;
        return m_paths ? *m_paths : none;
    }
    std::shared_ptr<const std::vector<QPainterPath>> m_paths;
};

struct RasterCanvas::Impl {
    struct State {
        AffineTransform ctm; // user space to the canvas's initial space (points)
        QRectF clipDevice; // bounds of the clip in Qt device pixels (y down)
        RasterClipList clips; // each clip in Qt device pixels, for layers to copy
        double alpha = 1;
        BlendMode blend = BlendMode::normal;
        Shadow shadow;
        bool antialias = true;
        InterpolationQuality interpolation = InterpolationQuality::high;
    };
    struct Layer {
        QRect area; // what the image covers, in Qt device pixels
        std::unique_ptr<QImage> image; // on the heap: the painter keeps its address
        std::unique_ptr<QPainter> painter;
        State stateAtBegin;
        std::size_t stackDepth = 0;
    };

    Impl(QPainter* external, QImage* target, int widthPx, int heightPx, double scale, CanvasOrientation orientation);
    ~Impl();

    // Runs `draw` with the painter prepared for one operation: under the raster lock when drawing into
    // an image, through a shadow layer when a shadow is set. `reach` bounds what the operation touches in
    // Qt device pixels, when known: a tall one runs where Qt fills without splitting (FillHandOff). When
    // `reachIsExact` it holds every pixel drawn, and a shadow's layer covers no more than it (and the blur).
    // `splits`: whether Qt would split the operation at all (an image blit it does not).
    template<class F>
    void paint(F&& draw, const QRectF& reach = QRectF(), bool reachIsExact = false, bool splits = true);
    // What an operation reaching `reach` can change on the canvas: within the clip, grown by the shadow.
    QRectF visibleReach(const QRectF& reach) const;

    QPainter& painter() { return layers.empty() ? *basePainter : *layers.back().painter; }
    AffineTransform baseTransform() const; // initial space to Qt device pixels
    QTransform qtTransform() const; // user space to Qt device pixels
    AffineTransform deviceTransform() const { return state.ctm.then(baseTransform()); }
    void prepare(QPainter& p, const State& s) const;
    QBrush brushFor(const Paint& paint) const; // in user space
    QBrush deviceBrushFor(const Paint& paint) const; // for paths already in device pixels

    // A layer covering what the clip lets through, and no more than `bounds` (Qt device pixels) when given.
    void pushLayer(const std::optional<QRectF>& bounds = std::nullopt);
    // The layer's colours are filtered first: toward their grey by `saturation` (1 keeps them), then moved
    // by `brightness` on every channel.
    void popLayerAndComposite(double saturation = 1, double brightness = 0);
    void applyClips(QPainter& p) const;
    Rect userRectFromDevice(const QRectF& device) const;

    std::unique_ptr<QPainter> ownPainter;
    QPainter* basePainter = nullptr;
    bool usesLock = false;
    bool callerClips = false; // a caller's painter came with a clip of its own
    int widthPx = 0; // in the painter's units, which are device pixels but on a caller's painter of a pixel ratio
    int heightPx = 0;
    double scale = 1; // device pixels per point
    double painterRatio = 1; // device pixels per painter unit: the pixel ratio a caller's painter scales by itself
    CanvasOrientation orientation = CanvasOrientation::yUp;
    State state;
    std::vector<State> stack;
    // Per saved state: whether the painter was saved with it. Only a clip needs Qt's own save (everything
    // else is set again before each operation), so the painter is saved when a clip first follows a save.
    std::vector<bool> painterSaved;
    std::vector<Layer> layers;
};

QTransform toQTransform(const AffineTransform& t);
QPainter::CompositionMode toCompositionMode(BlendMode mode);

} // namespace qelvane::gfx

#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/FillHandOff.h"

namespace qelvane::gfx {

template<class F>
void RasterCanvas::Impl::paint(F&& draw, const QRectF& reach, bool reachIsExact, bool splits)
{
    if (!basePainter->isActive())
        return; // a null image: nothing to draw on
    const auto run = [&] {
        const bool shadowed = state.shadow.isVisible();
        // The shape alone, then composed with its shadow; blurring the clear rest of the clip would cost
        // as much again for every pixel of it.
        if (shadowed)
            pushLayer(reachIsExact && !reach.isEmpty() ? std::optional<QRectF>(reach) : std::nullopt);
        QPainter& p = painter();
        prepare(p, state);
        draw(p);
        if (shadowed)
            popLayerAndComposite();
    };
    const auto place = [&] {
        if (splits && FillHandOff::pays(visibleReach(reach)))
            FillHandOff::run(run);
        else
            run();
    };
    if (usesLock)
        RasterLock::run(place);
    else
        place();
}

} // namespace qelvane::gfx
