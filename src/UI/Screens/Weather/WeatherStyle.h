#pragma once

#include "Core/Util/RGBAColor.h"
#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/MetricColor.h"
#include "Weather/Model/WeatherCondition.h"

#include <array>

namespace qelvane {

// The one look of everything weather: its accent colour, the temperature scale and the halo behind a
// large condition glyph. Built once, never changed.
namespace WeatherStyle {

// The weather kind's colour wherever metrics are coloured.
const MetricColor& color();

// Six opaque stops over a scale where t °C stands at (t + 10) / 48: -10 °C is 0, 38 °C is 1.
const std::array<ColorStop, 6>& tempStops();

// The scale's position of a Celsius temperature.
double tempPosition(double celsius);
// A temperature's colour (always from Celsius, whatever unit is shown), mixed in OKLab between stops and
// held at the ends.
RGBAColor tempColor(double celsius);

// The halo behind a condition glyph: one night colour, by day one per condition.
RGBAColor glow(WeatherCondition condition, bool isDay);

} // namespace WeatherStyle

} // namespace qelvane
