#pragma once

#include "Core/Runtime/FrameTicker.h"
#include "Core/Runtime/MainLoop.h"
#include "Model/Overview/GridGeometry.h"

#include <functional>
#include <memory>
#include <optional>

namespace qelvane {

// Scrolls the panel page while a dragged card is held near the top or bottom edge of its viewport
// (or a little beyond it): up to 14 pt a tick, 60 ticks a second, faster the closer to the edge. The
// timer exists only between start() and stop(). Main thread only.
class BentoAutoscroller {
public:
    // The scroll view showing the grid.
    class Scroller {
    public:
        virtual ~Scroller() = default;
        virtual GridFrame viewport() const = 0; // in window points, top-left origin
        virtual double offset() const = 0; // of the content, 0 at its top
        virtual double maxOffset() const = 0;
        virtual void setOffset(double offset) = 0;
    };

    static constexpr double edge = 44; // depth of each band
    static constexpr double maxSpeed = 14; // points a tick at full speed
    static constexpr double outerLimit = 80;

    explicit BentoAutoscroller(MainLoop& loop) : m_ticker(FrameTicker::of(loop)) {}
    // One that goes while scrolling takes its ticks with it.
    ~BentoAutoscroller() { stop(); }
    BentoAutoscroller(const BentoAutoscroller&) = delete;
    BentoAutoscroller& operator=(const BentoAutoscroller&) = delete;

    Scroller* scrollView = nullptr; // none until the grid finds the scroll view around it
    std::optional<GridPoint> pointerInWindow; // window points, top-left origin
    std::function<void(double)> onScroll; // the distance just scrolled, positive towards the end
    double bottomInset = 32; // the bottom band sits this far up (the footer)

    // Starts ticking when a scroll view is known and it is not ticking yet.
    void start();
    // Ends the ticks and forgets the pointer; the scroll view, the callback and the inset stay.
    void stop();
    bool running() const { return m_ticks.isActive(); }
    // One tick.
    void step();

    // The distance a tick scrolls for a pointer at `y` over a viewport from `top` to `bottom` (window
    // points): negative towards the start, 0 outside the bands.
    static double delta(double y, double top, double bottom, double bottomInset);

private:
    std::shared_ptr<FrameTicker> m_ticker;
    FrameTicker::Subscription m_ticks; // 60 a second on the loop's frame ticker
};

} // namespace qelvane
