#pragma once

#include "Core/Util/RGBAColor.h"

#include <span>

namespace qelvane {

// Pure colour operations over gamma-encoded sRGB colours. None allocates or touches shared state, so any
// thread may call them. In `mix`, `mixHue` and `lerp` the first colour is the start (t = 0) and `other`
// the end (t = 1).

// A colour's OKLab coordinates (alpha plays no part).
struct OKLab {
    double L = 0;
    double a = 0;
    double b = 0;
};

OKLab oklab(const RGBAColor& color);
// The way back: encoded sRGB with each channel clamped to 0...1, with the given alpha.
RGBAColor rgbaFromOKLab(const OKLab& lab, double alpha = 1);

// Moves `color` toward `other` by t in OKLab; t <= 0 (or not a number) gives `color` and t >= 1 gives
// `other`, bit for bit. Alpha moves linearly and is not clamped.
RGBAColor mix(const RGBAColor& color, const RGBAColor& other, double t);
// The same in OKLCh: lightness and chroma move linearly, the hue along the shorter arc.
RGBAColor mixHue(const RGBAColor& color, const RGBAColor& other, double t);
// Component-wise interpolation of the encoded values (alpha included), t clamped to 0...1; the ends are
// returned exactly.
RGBAColor lerp(const RGBAColor& color, const RGBAColor& other, double t);
// Darkened until its relative luminance is at most `maximum` (two refinement passes at most, so the
// result may sit a hair above it); alpha is kept.
RGBAColor cappingLuminance(const RGBAColor& color, double maximum);
// Moved toward its grey (the luma of the encoded components) by `amount`, clamped to 0...1.
RGBAColor desaturated(const RGBAColor& color, double amount);
// Relative luminance of the decoded components.
double relativeLuminance(const RGBAColor& color);

// One stop of a gradient.
struct ColorStop {
    double location = 0;
    RGBAColor color;

    bool operator==(const ColorStop&) const = default;
};

// The colour at t along stops sorted by ascending location (they are not sorted here): opaque black
// without stops, the end colours before the first and past the last stop, else the two stops around t
// mixed (in OKLCh with `hue`, else in OKLab). Stops closer than 0.0001 count as 0.0001 apart. A t that is
// not a number gives the first stop's colour.
RGBAColor sample(std::span<const ColorStop> stops, double t, bool hue = false);

} // namespace qelvane
