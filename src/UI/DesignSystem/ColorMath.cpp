#include "UI/DesignSystem/ColorMath.h"

#include <cmath>
#include <numbers>

namespace qelvane {

namespace {

// The sRGB transfer functions.
double decode(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double encode(double v)
{
    const double c = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    if (c <= 0)
        return 0;
    if (c > 1)
        return 1;
    return c;
}

// A t that is not a number counts as 0.
double unitClamped(double t)
{
    if (!(t > 0))
        return 0;
    return t > 1 ? 1 : t;
}

struct OKLCh {
    double L;
    double C;
    double h;
};

OKLCh polar(const OKLab& lab) { return {lab.L, std::sqrt(lab.a * lab.a + lab.b * lab.b), std::atan2(lab.b, lab.a)}; }

} // namespace

OKLab oklab(const RGBAColor& color)
{
    const double r = decode(color.r);
    const double g = decode(color.g);
    const double b = decode(color.b);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

RGBAColor rgbaFromOKLab(const OKLab& lab, double alpha)
{
    const double l1 = lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
    const double m1 = lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
    const double s1 = lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b;
    const double l = l1 * l1 * l1;
    const double m = m1 * m1 * m1;
    const double s = s1 * s1 * s1;
    return {encode(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
            encode(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
            encode(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s), alpha};
}

RGBAColor mix(const RGBAColor& color, const RGBAColor& other, double t)
{
    if (!(t > 0))
        return color;
    if (t >= 1)
        return other;
    const OKLab p = oklab(color);
    const OKLab q = oklab(other);
    return rgbaFromOKLab({p.L + t * (q.L - p.L), p.a + t * (q.a - p.a), p.b + t * (q.b - p.b)},
                         color.a + t * (other.a - color.a));
}

RGBAColor mixHue(const RGBAColor& color, const RGBAColor& other, double t)
{
    if (!(t > 0))
        return color;
    if (t >= 1)
        return other;
    const OKLCh p = polar(oklab(color));
    const OKLCh q = polar(oklab(other));
    double d = q.h - p.h;
    if (d < -std::numbers::pi)
        d += 2 * std::numbers::pi;
    if (d > std::numbers::pi)
        d -= 2 * std::numbers::pi;
    const double L = p.L + t * (q.L - p.L);
    const double C = p.C + t * (q.C - p.C);
    const double h = p.h + t * d;
    return rgbaFromOKLab({L, C * std::cos(h), C * std::sin(h)}, color.a + t * (other.a - color.a));
}

RGBAColor lerp(const RGBAColor& color, const RGBAColor& other, double t)
{
    const double k = unitClamped(t);
    // The ends exactly: start + (end - start) * 1 can miss the end by a rounding.
    if (k == 0)
        return color;
    if (k == 1)
        return other;
    return {color.r + (other.r - color.r) * k, color.g + (other.g - color.g) * k, color.b + (other.b - color.b) * k,
            color.a + (other.a - color.a) * k};
}

double relativeLuminance(const RGBAColor& color)
{
    return 0.2126 * decode(color.r) + 0.7152 * decode(color.g) + 0.0722 * decode(color.b);
}

RGBAColor cappingLuminance(const RGBAColor& color, double maximum)
{
    const double y = relativeLuminance(color);
    if (y <= maximum || !(y > 0))
        return color;
    const auto scaled = [&](double s) {
        return RGBAColor{unitClamped(color.r * s), unitClamped(color.g * s), unitClamped(color.b * s), color.a};
    };
    double s = std::pow(maximum / y, 1 / 2.4);
    for (int pass = 0; pass < 2; ++pass) {
        const double candidate = relativeLuminance(scaled(s));
        if (candidate <= maximum)
            break;
        s *= std::pow(maximum / candidate, 1 / 2.4);
    }
    return scaled(s);
}

RGBAColor desaturated(const RGBAColor& color, double amount)
{
    const double k = unitClamped(amount);
    const double luma = 0.2126 * color.r + 0.7152 * color.g + 0.0722 * color.b;
    return {color.r + k * (luma - color.r), color.g + k * (luma - color.g), color.b + k * (luma - color.b), color.a};
}

RGBAColor sample(std::span<const ColorStop> stops, double t, bool hue)
{
    if (stops.empty())
        return {0, 0, 0, 1};
    // A NaN position (the heat of a NaN load) passes every test below; without this it would find no
    // upper stop.
    if (std::isnan(t) || t <= stops.front().location)
        return stops.front().color;
    if (stops.size() == 1 || t >= stops.back().location)
        return stops.back().color;
    std::size_t upper = 1;
    while (upper + 1 < stops.size() && !(stops[upper].location >= t))
        ++upper;
    const ColorStop& lo = stops[upper - 1];
    const ColorStop& hi = stops[upper];
    double span = hi.location - lo.location;
    if (span < 0.0001)
        span = 0.0001;
    const double local = (t - lo.location) / span;
    return hue ? mixHue(lo.color, hi.color, local) : mix(lo.color, hi.color, local);
}

} // namespace qelvane
