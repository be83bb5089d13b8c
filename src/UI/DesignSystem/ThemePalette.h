#pragma once

#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/ColorPair.h"
#include "UI/DesignSystem/MetricColor.h"

#include <vector>

// The interface's colour constants live in `Theme`: Palette (per metric, and heat), Status, Surface, Coin
// and Sky. Each constant is made once, on first use, and never changes.
namespace qelvane::Theme::Palette {

const MetricColor& cpu();
const MetricColor& gpu();
const MetricColor& memory();
const MetricColor& disk();
const MetricColor& diskBarLight();
const MetricColor& readOnlyBar();
const MetricColor& diskWrite();
const MetricColor& netDown();
const MetricColor& netUp();
const MetricColor& battery();
const MetricColor& heat();
const MetricColor& cpuUser();

// Wired memory.
const qelvane::ColorPair& wired();

// The heat gradient, blue through green, yellow and orange to red: `heatStops` for the dark appearance,
// `heatStopsLight` for the light one.
const std::vector<ColorStop>& heatStops();
const std::vector<ColorStop>& heatStopsLight();

// Where a load (0...1 nominal) falls on the heat stops: four bands of a quarter each (below 0.3, to 0.55,
// to 0.75, above), reaching 1 at a load of 0.95 and rising past it without a clamp (sampling treats
// anything at or past 1 as the last stop). Colour a load with `sample(stops, heatPosition(load))`; a load
// that is not a number gives a position that samples as the first stop.
double heatPosition(double load);

} // namespace qelvane::Theme::Palette
