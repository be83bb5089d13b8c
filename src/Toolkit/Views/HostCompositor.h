#pragma once

#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Views/DrawCx.h"
#include "Toolkit/Views/Geometry.h"
#include "Toolkit/Views/Node.h"

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <span>
#include <vector>

namespace qelvane::views {

class DamageRegion;
class Host;

// A host's compositor: draws its tree (whole, or the areas a repaint asks for) with the focus ring over it, and
// keeps pictures of what lies under and over each view that repaints on its own frames, so that such a frame
// draws that view alone between them. It hears of every rectangle of damage before the host's region does, to
// mend or drop the pictures it falls on. Owned by its host.
class HostCompositor {
public:
    explicit HostCompositor(Host& host) : m_host(host) {}
    HostCompositor(const HostCompositor&) = delete;
    HostCompositor& operator=(const HostCompositor&) = delete;

    // The whole tree, and the same for `pieces` covering `asked` (see Host::draw).
    void draw(gfx::Canvas& canvas);
    void draw(gfx::Canvas& canvas, std::span<const Rect> pieces, std::span<const Rect> asked,
              const std::function<void()>& first);

    // A frame of a view that repaints on its own frames alone, and one of `member`, which lies below `group`.
    void ownFrame(Node& node);
    void groupFrame(const Node& group, Node& member);
    // The nearest view above that composes the frames below it together, if any.
    const Node* frameGroupOf(const Node& node) const;
    void frameGroupMounted();
    void frameGroupGone();

    // Told of each rectangle of damage (window points) on its way into the host's region.
    void noteDamage(const Rect& r, bool damageAll);
    // The damage being added is a composed view's own frame: it is repainted as an area of its own.
    bool composingFrame() const { return m_liveComposite != nullptr; }
    void dropAll();
    // At a repaint: forgets views gone and hands out what their frames changed, as rectangles of their own;
    // what cannot be composed on this paint goes into `damage`, to be walked.
    std::vector<Rect> takeFrames(DamageRegion& damage);

    // Marks the node's damage as its own change while it lives (nodes' descriptions change by dozens a sample).
    class OwnChangeScope {
    public:
        // `inGroupOnly`: a change that a view composed alone must still mend its pictures for (it moved, it
        // animates) counts as its own only inside a group, whose subtree each frame draws afresh.
        OwnChangeScope(HostCompositor& compositor, const Node& node, bool inGroupOnly = false);
        ~OwnChangeScope();
        OwnChangeScope(const OwnChangeScope&) = delete;
        OwnChangeScope& operator=(const OwnChangeScope&) = delete;

    private:
        HostCompositor& m_compositor;
        NodeId m_before;
    };

    std::size_t compositedFrames() const { return m_compositedFrames; }
    bool keepsPictures() const;
    static std::uint64_t walkedAreasSinceLaunch();
    static std::uint64_t composedFramesSinceLaunch();
    // Where the ring around a view is drawn, in window points.
    static Rect focusRingRect(const Node& node);

private:
    // What lies under and over a view that repaints on its own frames, kept as pictures of its window area
    // (whole device pixels), so that one of its frames draws that view alone between them. Other damage there
    // redraws only its rectangles of both pictures (a label changing over a sky); a change of the view's place,
    // scale or opacity drops them. One per such view (a header's sky, a gauge's liquid, a ring, a ticker).
    struct Composite {
        NodeId node = 0;
        Rect rect = Rect::null(); // in window points
        Rect area = Rect::null(); // the view's whole area as its last frame damaged it, in window points
        std::vector<Rect> pending; // what its frames damaged since the last paint (parts of that area)
        double scale = 0;
        std::optional<gfx::Image> under, over;
        bool overClear = false; // nothing is drawn over the view in its area: that picture is not stamped
        std::optional<gfx::Image> frame; // where each frame is put together
        DrawCx::Split at; // the canvas state the view is drawn in, on `under`'s canvas
        std::vector<Rect> repairs; // window points: other damage since the pictures were last drawn there
        bool otherDamage = true; // something else changed there since the last paint
        bool settled = false; // the last paint's damage there came from the view's frames alone
        bool unusable = false; // they could not be made (or did not match one pass) since the last change there
        bool group = false; // of a view that composes the frames below it together (drawn whole each time)
        // A group's subtree's reach in its own space, for the tree's state and the moment it was worked out at.
        Rect groupReach = Rect::null();
        std::uint64_t groupReachSerial = 0;
        double groupReachTime = 0;
    };
    // What a frame of a view that composes its frames (alone or in a group) starts with: where it stands, told
    // to the caches above, and what its frames changed.
    struct OwnFrameStart;

    // The composite kept for the node (a view composed alone, or a group), made empty when there is none.
    Composite& compositeOf(const Node& node, bool group);
    OwnFrameStart startOwnFrame(const Node& node);
    // The window area a group's subtree reaches, as its pictures are kept.
    Rect groupArea(const Node& group, Composite& c) const;
    // The composited view a change of the node's belongs to: itself, or the group it lies in (0 for none).
    NodeId ownChangeOf(const Node& node, bool inGroupOnly) const;
    void dropComposite(Composite& c);
    // Draws `parts` of the view's area from the pictures (making them first when due), the view drawn once for
    // all of them; false when it must be drawn plainly.
    bool drawComposite(Composite& c, gfx::Canvas& canvas, std::span<const Rect> parts);
    bool makeComposite(Composite& c, const Node& node, double scale);
    // Redraws both pictures where other damage fell; false when the view is no longer drawn as they were made
    // for (the caller drops them).
    bool repairComposite(Composite& c, const Node& node, double scale);
    // Draws `pieces`: the parts lying in kept composites from their pictures, each composite once for all of
    // them, the rest, where `asked` reaches it, by walking the tree for each piece.
    void drawArea(gfx::Canvas& canvas, std::span<const Rect> pieces, std::span<const Rect> asked);
    // The canvas state the view is drawn in, over the picture of what lies under it.
    static void viewState(gfx::Canvas& canvas, const Composite& c);
    void drawFocusRing(gfx::Canvas& canvas) const;

    Host& m_host;
    std::list<Composite> m_composites; // a list: ownFrame points at one while the others may be added to
    Composite* m_liveComposite = nullptr; // whose view's own frame is being damaged
    // A composited view whose own description changed: its pictures hold nothing of it, and each composed
    // frame draws it afresh.
    NodeId m_ownChange = 0;
    std::size_t m_compositedFrames = 0;
    // Views that compose the frames of those below together (ViewDesc::composesFramesTogether), mounted.
    std::size_t m_frameGroups = 0;
    std::uint64_t m_frameGroupsSerial = 1; // moves on as one mounts or goes
};

} // namespace qelvane::views
