#pragma once

#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/Observable.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Graphics/Image.h"
#include "Core/Runtime/FrameTicker.h"
#include "Toolkit/Layers/Layer.h"
#include "Toolkit/Layers/LayerDamage.h"
#include "Toolkit/Views/AnimationClock.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace qelvane::layers {

// Owns a root layer (top-left origin, y down) and drives its frames: it asks the loop for frames only
// while something in the tree moves (an animation running, an emitter emitting, a completion due),
// sleeps until an animation that has yet to begin, and asks for nothing at all when the tree is still.
// While only slow animations run (a preferred frame rate below the host's), frames come less often. Frames run
// on the loop's `FrameTicker`, in step with the other hosts there.
// Each frame first finishes completed animations (completions, removals), then tells the drawing side.
// A frame stands for the line it was due on: a wake-up a little late still shows the tree as it stood then, so
// a flip-book sampled on the grid steps evenly instead of now and then twice or not at all. Main thread only.
class LayerHost {
public:
    LayerHost(MainLoop& loop, std::shared_ptr<const views::AnimationClock> clock, double framesPerSecond = 60);
    ~LayerHost();
    LayerHost(const LayerHost&) = delete;
    LayerHost& operator=(const LayerHost&) = delete;

    const std::shared_ptr<Layer>& root() const { return m_root; }
    double mediaTime() const { return m_clock->now(); }
    const views::AnimationClock& clock() const { return *m_clock; }

    // Called on each frame, after completions: the view repaints from here.
    void setOnFrame(std::function<void()> fn) { m_onFrame = std::move(fn); }
    // Called when the size given to setSize changes: subclasses' layout, building or moving layers.
    void setOnLayout(std::function<void(gfx::Size)> fn) { m_onLayout = std::move(fn); }

    // The model changed: one frame soon (on the next line when frames are running), then frames for as long as
    // something moves.
    void setNeedsDisplay();
    // With this on, a frame asked for while the tree holds still and nothing in it changed since the last one
    // drawn (no move since, the same revision) is not drawn: the view is not told. For owners that ask for
    // display on every input, changed or not, and move their layers only through the model and animations.
    void setSkipsUnchangedFrames(bool skips) { m_skipsUnchangedFrames = skips; }
    // Frames show groups of still art from one bitmap while they hold still (LayerRenderer::Options).
    void setKeepsStillGroups(bool keeps) { m_keepsStillGroups = keeps; }
    // Layers marked to be shown on whole device pixels are (LayerRenderer::Options::wholePixelLayers).
    void setDrawsWholePixelLayers(bool draws) { m_wholePixelLayers = draws; }
    // With this on, each frame works out what it changed on screen (LayerDamage): a frame that changed no pixel
    // is not drawn, and takeFrameDamage() tells the view what the others changed. The tree is then drawn as it
    // stood at the last frame whose damage was taken, so every paint matches the damage told. `overflow`: how
    // far past its size, in points, the tree may draw.
    void setTracksDamage(bool tracks, double overflow = 0);
    // What the frames since the last call changed, in the root's superlayer space (points); none: all of it,
    // or frames are not tracked.
    std::optional<std::vector<gfx::Rect>> takeFrameDamage();
    void setSize(gfx::Size size);
    gfx::Size size() const { return m_size; }
    // The scale the layers' contents are kept at: set on every layer of the tree, however deep, when
    // it changes (layers added later keep what they were given until the next change).
    void setBackingScale(double scale);
    double backingScale() const { return m_backingScale; }

    // Draws the tree at the current media time (y-down canvas, the root's space at its origin).
    void render(gfx::Canvas& canvas) const;
    std::optional<gfx::Image> snapshot(double scale) const;

    // The media time the last frame stood for: the line it was due on, however late it woke.
    double frameTime() const { return m_frameTime; }
    // A frame is scheduled.
    bool isRequestingFrames() const { return m_request.isActive(); }
    // Frames run so far, counted by the frame loop; reading it inside a view body makes the view
    // rebuild (and so repaint) on every frame.
    std::uint64_t frameNumber() const { return m_frames.get(); }

private:
    void scheduleNext();
    // scheduleNext with the next change already found at media time `now`.
    void scheduleAfter(double now, std::optional<double> next);
    // A frame on the first line at or after `due` (the loop's monotonic time).
    void requestFrameAt(Duration due);
    void frame();
    double drawnTime() const;
    // Works out what a frame at `now` changed; false when nothing on screen did.
    bool noteDamage(double now);

    MainLoop& m_loop;
    std::shared_ptr<const views::AnimationClock> m_clock;
    double m_frameInterval;
    std::shared_ptr<Layer> m_root;
    std::function<void()> m_onFrame;
    std::function<void(gfx::Size)> m_onLayout;
    gfx::Size m_size{};
    double m_backingScale = 0;
    Observable<std::uint64_t> m_frames{0};
    bool m_skipsUnchangedFrames = false;
    bool m_keepsStillGroups = false;
    bool m_wholePixelLayers = false;
    bool m_tracksDamage = false;
    double m_damageOverflow = 0;
    std::unique_ptr<LayerDamage> m_damage;
    // Frames' damage not yet taken (none inside: all of it), and the time of the last of them.
    std::optional<std::optional<std::vector<gfx::Rect>>> m_untaken;
    double m_untakenTime = 0;
    std::optional<double> m_takenTime; // what paints show
    bool m_nudgePosted = false;
    Lifetime m_lifetime;
    std::optional<std::uint64_t> m_drawnRevision;
    bool m_movingWhenDrawn = false;
    std::shared_ptr<FrameTicker> m_ticker;
    FrameTicker::Request m_request;
    // The line a timed frame is due on (none for one asked for soon), and the media time the last frame showed.
    std::optional<Duration> m_requestLine;
    double m_frameTime = -std::numeric_limits<double>::infinity();
};

} // namespace qelvane::layers
