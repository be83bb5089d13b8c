#include "Mascot/Kit/MascotStageProps.h"

namespace qelvane {

namespace {

// FIXME: draws nothing until the accessory kit's speed lines, rain and front pass are plugged in here.
class BarePropsStand final : public MascotStageProps {
public:
    void speedLines(const MascotAnchors&, const MascotDrawPass&) const override {}
    void rain(const MascotAnchors&, const MascotDrawPass&) const override {}
    void drawFront(MascotOverlay, const MascotAnchors&, const MascotDrawPass&) const override {}
};

} // namespace

const MascotStageProps& MascotStageProps::standard()
{
    static const BarePropsStand props;
    return props;
}

} // namespace qelvane
