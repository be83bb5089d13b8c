/*
 * Changes a layer's speed while its local time runs on unbroken, by anchoring its time base at the
 * current moment.
 */
#include "UI/Sky/SkyTime.h"

#include "Toolkit/Layers/Layer.h"

#include <algorithm>
#include <cmath>

namespace qelvane {

void SkyTime::retime(layers::Layer& layer, double speed, double now)
{
    const double s = std::isnan(speed) ? 0.0 : static_cast<double>(static_cast<float>(std::max(speed, 0.0)));
    if (layer.timeBase.speed == s)
        return;
    // Both times are read before the time base changes. At local 12 s and parent 40 s, the layer
    // continues from 12 at parent time 40.
    const double local = layer.localTime(now);
    const double parent = layer.superlayer() ? layer.superlayer()->localTime(now) : now;
    layer.timeBase.beginTime = parent;
    layer.timeBase.timeOffset = local;
    layer.timeBase.speed = s;
}

} // namespace qelvane
