#pragma once

#include "Mascot/Characters/Common/HeadFrame.h"
#include "Mascot/Kit/Paint/FrozenPath.h"
#include "Mascot/Kit/RiggedMascot.h"
#include "Mascot/Kit/PoseHash.h"
#include "Mascot/Kit/Rigs/GeometryMemo.h"
#include "Mascot/Kit/Rigs/QuadrupedGeometry.h"
#include "Mascot/Kit/Rigs/QuadrupedPose.h"
#include "Mascot/Kit/Rigs/QuadrupedRig.h"

#include <memory>

namespace qelvane {

// What every four-legged character shares: two sets of proportions (the colour illustration and the
// menu-bar icon), each with its body outline frozen once when the character is made, and the choice
// between them by target. Immutable after construction.
class QuadrupedCharacter : public RiggedMascot<QuadrupedPose> {
public:
    const QuadrupedRig& rig() const { return m_rig; }
    const QuadrupedRig& iconRig() const { return m_iconRig; }
    const gfx::Path& bean() const { return m_bean.path(); }
    const gfx::Path& iconBean() const { return m_iconBean.path(); }

    const QuadrupedRig& rigFor(MascotRenderTarget target) const
    {
        return target == MascotRenderTarget::menuBarTemplate ? m_iconRig : m_rig;
    }
    const gfx::Path& beanFor(MascotRenderTarget target) const
    {
        return target == MascotRenderTarget::menuBarTemplate ? iconBean() : bean();
    }

    // Solves a frame with the proportions of the target.
    QuadrupedGeometry solve(const QuadrupedPose& pose, MascotRenderTarget target) const
    {
        return *solved(pose, target);
    }
    // The same, shared with the last few frames solved: the measuring pass and the painting of a frame
    // solve the same pose, and solving (outlines united, legs stroked) is most of a frame's cost.
    std::shared_ptr<const QuadrupedGeometry> solved(const QuadrupedPose& pose, MascotRenderTarget target) const
    {
        return m_solved->get({pose, target}, [&] { return QuadrupedGeometry(rigFor(target), pose, beanFor(target)); });
    }
    // Geometries kept per character: a colour and a tray run cycle with room to spare.
    static constexpr std::size_t solvedCapacity = 48;

    void releaseMemos() const override
    {
        RiggedMascot::releaseMemos();
        m_solved->clear();
    }
    std::size_t memoEntries() const override { return RiggedMascot::memoEntries() + m_solved->size(); }

    // Four-legged runners raise dust behind them.
    bool kicksDust() const override { return true; }

protected:
    QuadrupedCharacter(QuadrupedRig rig, QuadrupedRig iconRig)
        : m_rig(std::move(rig)), m_iconRig(std::move(iconRig)), m_bean(m_rig.beanPath()),
          m_iconBean(m_iconRig.beanPath())
    {}

private:
    struct SolveKey {
        QuadrupedPose pose;
        MascotRenderTarget target;
        friend bool operator==(const SolveKey&, const SolveKey&) = default;
    };
    struct SolveKeyHash {
        std::size_t operator()(const SolveKey& key) const noexcept
        {
            PoseHash hash;
            hash.addHash(std::hash<QuadrupedPose>{}(key.pose));
            hash.add(static_cast<int>(key.target));
            return hash.value();
        }
    };

    QuadrupedRig m_rig;
    QuadrupedRig m_iconRig;
    FrozenPath m_bean;
    FrozenPath m_iconBean;
    std::shared_ptr<GeometryMemo<SolveKey, QuadrupedGeometry, SolveKeyHash>> m_solved =
        std::make_shared<GeometryMemo<SolveKey, QuadrupedGeometry, SolveKeyHash>>(solvedCapacity);
};

// The head frame of a solved geometry.
inline HeadFrame headFrame(const QuadrupedGeometry& g) { return {g.headCenter, g.headAngle}; }

// The anchors every four-legged character places alike: the head's centre, size and angle, the near front
// paw, the body centre, the back's slope and its length (`backPerStretch` per unit of the pose's stretch),
// and the strap end and hat fit of a plain head. The character adds its own head top, eye, snout, back and
// rear points.
inline MascotAnchors commonAnchors(const QuadrupedGeometry& g, const QuadrupedRig& rig, const QuadrupedPose& pose,
                                   double backPerStretch)
{
    MascotAnchors anchors;
    anchors.headCenter = g.headCenter;
    anchors.headRadius = rig.headRadius;
    anchors.headAngle = g.headAngle;
    anchors.backAngle = radians(pose.tilt);
    anchors.backLength = backPerStretch * pose.stretch;
    anchors.paw = g.frontNearLimb.paw;
    anchors.bodyCenter = g.frame.center;
    anchors.chest = {0, 0};
    anchors.chestFromBody = true;
    anchors.hatFit = MascotAnchors::HatFit::plain;
    return anchors;
}

} // namespace qelvane
