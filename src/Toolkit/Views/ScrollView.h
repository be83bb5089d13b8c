#pragma once

#include "Toolkit/Views/View.h"

#include <optional>

#include <algorithm>
#include <functional>

namespace qelvane::views {

class Host;
class Node;

// Lets a screen scroll a ScrollView to a child by its key, or to an offset. It is owned by
// the screen (a Local field); the scroll view it is given to answers its requests.
class ScrollController {
public:
    // Brings the descendant with `key` to `anchor` of the viewport (top: its top edge at the
    // top), as far as the content allows.
    void scrollTo(Key key, UnitPoint anchor = UnitPoint::top());
    // Scrolls the least that brings the descendant with `key` whole into sight above what the
    // ScrollRevealInsetKey hides, its top first when it is longer than that; none when it shows already.
    // Resolved at the next layout, so a part just opened is measured at its new length.
    void reveal(Key key);
    void setOffset(double offset);
    // Moves to `offset` at the next layout, clamped to the content as laid out then (not as it is now):
    // a page coming back to where it was left.
    void setOffsetAfterLayout(double offset);
    double offset() const { return m_offset; }
    double contentLength() const { return m_contentLength; }
    double viewportLength() const { return m_viewportLength; }
    // For input: moves by a delta (points, positive scrolls the content up/left).
    void scrollBy(double delta) { setOffset(m_offset + delta); }
    // The viewport in window points (top-left origin), as last laid out.
    Rect viewportFrame() const { return m_viewportFrame; }
    double maxOffset() const { return std::max(0.0, m_contentLength - m_viewportLength); }

private:
    friend class ScrollViewDesc;
    struct Request {
        Key key;
        UnitPoint anchor;
        std::optional<double> offset{}; // instead of the key
        bool reveal = false; // the least scroll that shows it, instead of the anchor
        int tries = 0; // layouts the offset has not fitted yet
        static constexpr int maxTries = 120;
    };
    void resolve(const Node& content, double contentLength, double viewportLength, Axis axis, double hiddenEnd);
    double clamp(double v) const;
    void needsPlacement();

    double m_offset = 0;
    double m_contentLength = 0;
    double m_viewportLength = 0;
    Rect m_viewportFrame;
    std::optional<Request> m_request;
    Host* m_host = nullptr;
    NodeId m_nodeId = 0;
};

// The scroll view around a view, for views that scroll it themselves (edge scrolling during a
// drag); none outside a scroll view with a controller.
struct EnclosingScrollKey {
    using Value = ScrollController*;
    static Value defaultValue() { return nullptr; }
};

// How much of a scroll view's far end something drawn over it hides (a footer): a view brought into
// sight by the keyboard stops above it.
struct ScrollRevealInsetKey {
    using Value = double;
    static Value defaultValue() { return 0; }
};

// Content laid out at its ideal length along the axis, shown through a clipped viewport
// that takes the space offered. Without a controller the offset lives in the view itself.
View ScrollView(Axis axis, View content, ScrollController* controller = nullptr);

} // namespace qelvane::views
