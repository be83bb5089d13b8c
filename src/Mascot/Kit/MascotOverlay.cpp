#include "Mascot/Kit/MascotOverlay.h"

namespace qelvane {

MascotOverlay::MascotOverlay(MascotAccessories accessories)
{
    using A = MascotAccessories;
    if (accessories.contains(A::sweat))
        insert(sweat);
    if (accessories.contains(A::umbrella)) {
        insert(umbrella);
        insert(rain);
    }
    if (accessories.contains(A::nightcap))
        insert(nightcap);
    if (accessories.contains(A::backpack))
        insert(backpack);
    if (accessories.contains(A::charging))
        insert(charging);
    if (accessories.contains(A::gpu))
        insert(gpu);
    if (accessories.contains(A::memory))
        insert(memory);
    if (accessories.contains(A::network))
        insert(network);
    if (!accessories.contains(A::nightcap)) {
        if (accessories.contains(A::pumpkin))
            insert(pumpkin);
        else if (accessories.contains(A::santa))
            insert(santa);
    }
}

} // namespace qelvane
