#pragma once

#include "Toolkit/Views/Animation.h"
#include "Toolkit/Views/View.h"

#include <functional>
#include <optional>

namespace qelvane::views {

// Where an inserted or removed view stands in its transition: arriving, at rest, gone.
enum class TransitionPhase { willAppear, identity, didDisappear };

enum class Edge { top, leading, bottom, trailing };

// How a view enters and leaves: the effects it wears at "active" (before it arrives, after
// it has gone) and drops at "identity". The change that inserts or removes the view
// animates between the two, and a removed view stays until that has played.
class Transition {
public:
    using Body = std::function<View(View content, TransitionPhase phase)>;

    static Transition identity();
    static Transition opacity();
    // Scaled about `anchor` (0 shrinks to a point).
    static Transition scale(double scale = 0, UnitPoint anchor = UnitPoint::center());
    static Transition offset(double x, double y);
    // Moved out past the given edge of its own frame.
    static Transition move(Edge edge);
    // Comes in past the given edge and leaves past the opposite one, fading in and out.
    static Transition push(Edge from);
    static Transition asymmetric(Transition insertion, Transition removal);
    // Effects chosen per phase; the views returned for the three phases must have the same
    // structure (change values, not modifiers), so the effects animate in place.
    static Transition custom(Body body);

    // Both at once.
    Transition combined(Transition other) const;
    // Its own animation, used whatever animation the change carries. An asymmetric transition without one
    // plays its insertion's own when the view arrives and its removal's own when it leaves.
    Transition animation(Animation animation) const;
    // While the parent is drawn at a passing size (its frame on the way), the view stands where its layout
    // puts it instead of keeping to the parent's edges: a page swapped in while the area around it changes
    // height keeps its content in place rather than riding the area's bottom edge.
    Transition standingAtLayout() const;
    bool standsAtLayout() const { return m_standsAtLayout; }

    // Its own animation for a view arriving or leaving, if it has one.
    const std::optional<Animation>& ownAnimation(bool arriving) const
    {
        return arriving ? m_insertionAnimation : m_removalAnimation;
    }
    View apply(View content, TransitionPhase phase) const;

private:
    Body m_body;
    std::optional<Animation> m_insertionAnimation;
    std::optional<Animation> m_removalAnimation;
    bool m_standsAtLayout = false;
};

} // namespace qelvane::views
