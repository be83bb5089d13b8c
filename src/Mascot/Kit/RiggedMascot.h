#pragma once

#include "Mascot/Kit/MascotAnchors.h"
#include "Mascot/Kit/MascotClip.h"
#include "Mascot/Kit/MascotDrawPass.h"
#include "Mascot/Kit/MascotExpression.h"
#include "Mascot/Kit/MascotPalette.h"
#include "Mascot/Kit/MascotPose.h"
#include "Mascot/Kit/MascotStage.h"
#include "Mascot/Kit/MeasuredBody.h"
#include "Mascot/Kit/PoseHash.h"
#include "Mascot/Kit/Rigs/GeometryMemo.h"
#include "Mascot/Model/MascotCharacter.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace qelvane {

// A character that the stage poses and draws: it poses itself for a clip at a phase, touches a pose up
// for a mood and a load band, and draws its body for a pose and a face. Everything that differs between
// characters is asked through here; the stage itself is written once. Implementations are immutable.
//
// It answers three requirements of MascotCharacter for every character: drawing goes through the stage,
// colour pictures keep the menu-bar proportions, and frame counts follow the clip lengths.
template<MascotPose Pose>
class RiggedMascot : public MascotCharacter {
public:
    using PoseType = Pose;

    virtual MascotPalette palette() const = 0;
    // Whether the character raises dust behind it while it runs.
    virtual bool kicksDust() const = 0;
    // The clip's pose at the phase; the target lets the menu-bar icon keep other proportions than the
    // colour illustration.
    virtual Pose pose(MascotClip clip, double phase, MascotRenderTarget target) const = 0;
    // The character's own touch for a mood.
    virtual void adjust(Pose& pose, MascotMood mood, double phase) const = 0;
    // The load-band touch (band already clamped to the character's band count); it may replace the pose
    // by another pose at the same phase. Characters without load bands leave the pose alone.
    virtual void applyBand(Pose&, MascotMood, int /*band*/, double /*phase*/) const {}
    // Draws body and face through the pass and returns where props attach. Called to measure, then to paint,
    // with the same arguments but for the pass; both calls draw the same shapes. What a measuring pass found
    // is kept for the pose, so a frame drawn again is only painted: the drawing must depend on nothing but
    // the arguments and the character's own immutable state.
    virtual MascotAnchors drawBody(const Pose& pose, const MascotExpression& expression,
                                   const MascotDrawPass& pass) const = 0;
    // A last pass after the props in front of the body.
    virtual void finish(const MascotAnchors&, double /*phase*/, const MascotDrawPass&) const {}
    // How the character settles into sleep; none means the plain pose blend. Pose types with a settle
    // blend of their own (the four-legged one) use it.
    virtual std::optional<Pose> settleBlend(const Pose& from, const Pose& to, double t) const
    {
        if constexpr (SettlingPose<Pose>)
            return Pose::settleBlend(from, to, t);
        else
            return std::nullopt;
    }
    // Frames of one running cycle before the colour target doubles them.
    virtual int runFrameCount(MascotRenderTarget) const { return 10; }

    void draw(const MascotDrawRequest& request, gfx::Canvas& canvas) const override
    {
        MascotStage::draw(*this, request, canvas);
    }

    // The measuring pass over the body (BodyMeasure.h), kept for the last few hundred poses measured: a
    // pose's bounds and anchors do not change from frame to frame, so a frame drawn again (at another size,
    // or after the mood's shrink measured it) skips its measuring pass. Pose types without a hash are
    // measured every time.
    MeasuredBody measuredBody(const Pose& pose, const MascotExpression& expression, MascotRenderTarget target,
                              double unit, double phase) const;
    // Measured bodies kept per character: every frame of the common moods in both targets, and the frames a
    // mood's shrink measures at every load band.
    static constexpr std::size_t measuredCapacity = 1024;

    void releaseMemos() const override { m_measured->clear(); }
    std::size_t memoEntries() const override { return m_measured->size(); }

    double colorAspectRatio() const override
    {
        const gfx::Size size = menuBarSize();
        return size.height > 0 ? size.width / size.height : 1.0;
    }

    // 8 frames asleep, 12 sitting or celebrating, the run count otherwise; doubled in colour.
    int frameCount(MascotMood mood, MascotRenderTarget target) const override
    {
        int count = runFrameCount(target);
        if (mood == MascotMood::sleeping)
            count = 8;
        else if (mood == MascotMood::sitting || mood == MascotMood::celebrating)
            count = 12;
        return target == MascotRenderTarget::color ? 2 * count : count;
    }

private:
    // Everything a measuring pass reads besides the character itself.
    struct BodyKey {
        MascotRenderTarget target;
        Pose pose;
        MascotExpression expression;
        double unit;
        double phase;
        friend bool operator==(const BodyKey&, const BodyKey&) = default;
    };
    struct BodyKeyHash {
        std::size_t operator()(const BodyKey& key) const noexcept
        {
            PoseHash hash;
            hash.add(static_cast<int>(key.target));
            hash.addHash(std::hash<Pose>{}(key.pose));
            hash.addHash(std::hash<MascotExpression>{}(key.expression));
            hash.add(key.unit);
            hash.add(key.phase);
            return hash.value();
        }
    };
    using BodyMemo = GeometryMemo<BodyKey, MeasuredBody, BodyKeyHash>;

    // Owned by this object, so that what it measured is never handed to another one, even one built
    // under the same id; copies draw alike and share it.
    std::shared_ptr<BodyMemo> m_measured = std::make_shared<BodyMemo>(measuredCapacity);
};

} // namespace qelvane

// The stage's and the fit cache's templates, so that every character that instantiates this interface
// can draw.
#include "Mascot/Kit/BodyMeasure.h"
#include "Mascot/Kit/FitCacheMeasure.h"
#include "Mascot/Kit/MascotStageDraw.h"
#include "Mascot/Kit/MascotStageResolve.h"

namespace qelvane {

template<MascotPose Pose>
MeasuredBody RiggedMascot<Pose>::measuredBody(const Pose& pose, const MascotExpression& expression,
                                              MascotRenderTarget target, double unit, double phase) const
{
    const auto measure = [&] { return measureBody(*this, pose, expression, target, unit, phase); };
    if constexpr (requires { std::hash<Pose>{}(pose); })
        return *m_measured->get(BodyKey{target, pose, expression, unit, phase}, measure);
    else
        return measure();
}

} // namespace qelvane
