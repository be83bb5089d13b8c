#pragma once

#include "Mascot/Characters/Common/HeadFrame.h"
#include "Mascot/Kit/Paint/FrozenPath.h"
#include "Mascot/Kit/RiggedMascot.h"
#include "Mascot/Kit/Rigs/QuadrupedGeometry.h"
#include "Mascot/Kit/Rigs/QuadrupedPose.h"
#include "Mascot/Kit/Rigs/QuadrupedRig.h"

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
        return QuadrupedGeometry(rigFor(target), pose, beanFor(target));
    }

    // Four-legged runners raise dust behind them.
    bool kicksDust() const override { return true; }

protected:
    QuadrupedCharacter(QuadrupedRig rig, QuadrupedRig iconRig)
        : m_rig(std::move(rig)), m_iconRig(std::move(iconRig)), m_bean(m_rig.beanPath()),
          m_iconBean(m_iconRig.beanPath())
    {
    }

private:
    QuadrupedRig m_rig;
    QuadrupedRig m_iconRig;
    FrozenPath m_bean;
    FrozenPath m_iconBean;
};

// The head frame of a solved geometry.
inline HeadFrame headFrame(const QuadrupedGeometry& g) { return {g.headCenter, g.headAngle}; }

} // namespace qelvane
