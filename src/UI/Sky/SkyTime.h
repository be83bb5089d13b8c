#pragma once

namespace qelvane::layers {
class Layer;
} // namespace qelvane::layers

namespace qelvane::SkyTime {
// Gives `layer` a new speed at media time `now` without a jump in its local time; a speed that is negative or
// not a number counts as 0, and an equal speed changes nothing.
void retime(layers::Layer& layer, double speed, double now);
} // namespace qelvane::SkyTime
