#include "UI/DesignSystem/ColorMath.h"
#include "UI/DesignSystem/ThemePalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace qelvane {
namespace {

constexpr RGBAColor red{1, 0, 0, 1};
constexpr RGBAColor green{0, 1, 0, 1};
constexpr RGBAColor blue{0, 0, 1, 1};
constexpr RGBAColor cyan{0, 1, 1, 1};
constexpr RGBAColor magenta{1, 0, 1, 1};
constexpr RGBAColor white{1, 1, 1, 1};

bool bitEqual(const RGBAColor& x, const RGBAColor& y) { return std::memcmp(&x, &y, sizeof(RGBAColor)) == 0; }

void expectNear(const RGBAColor& actual, const RGBAColor& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

TEST(ColorMath, OKLabOfKnownColours)
{
    const OKLab w = oklab(white);
    EXPECT_NEAR(w.L, 1, 1e-4);
    EXPECT_NEAR(w.a, 0, 1e-4);
    EXPECT_NEAR(w.b, 0, 1e-4);
    const OKLab r = oklab(red);
    EXPECT_NEAR(r.L, 0.62796, 1e-4);
    EXPECT_NEAR(r.a, 0.22486, 1e-4);
    EXPECT_NEAR(r.b, 0.12585, 1e-4);
    expectNear(rgbaFromOKLab(oklab({0.3, 0.6, 0.9, 1})), {0.3, 0.6, 0.9, 1}, 1e-6);
}

TEST(ColorMath, MixEndsAreBitExactAndNaNKeepsTheStart)
{
    using Op = RGBAColor (*)(const RGBAColor&, const RGBAColor&, double);
    const std::vector<std::pair<const char*, Op>> operations{{"mix", &mix}, {"mixHue", &mixHue}};
    const std::vector<std::pair<RGBAColor, RGBAColor>> pairs{
        {{0.1, 0.2, 0.3, 0.4}, {0.9, 0.8, 0.7, 0.6}},
        {{0.91, 0.04, 0.5, 1}, {0, 0, 0, 0}},
        {red, {0.3333, 0.6667, 0.1, 0.25}},
    };
    for (const auto& [name, op] : operations) {
        for (const auto& [start, end] : pairs) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(bitEqual(op(start, end, 0), start));
            EXPECT_TRUE(bitEqual(op(start, end, -0.5), start));
            EXPECT_TRUE(bitEqual(op(start, end, std::nan("")), start));
            EXPECT_TRUE(bitEqual(op(start, end, 1), end));
            EXPECT_TRUE(bitEqual(op(start, end, 3), end));
        }
    }
}

TEST(ColorMath, OutOfGamutMidpointsAreClampedToTheGamut)
{
    struct Case {
        const char* name;
        RGBAColor result;
        double RGBAColor::*clampedChannel;
        double clampedTo;
    };
    // OKLCh halfway from red to green is a yellow brighter than sRGB holds (linear blue below 0); the
    // OKLab midpoint of cyan and magenta has linear blue above 1.
    const std::vector<Case> cases{
        {"red to green in OKLCh", mixHue(red, green, 0.5), &RGBAColor::b, 0},
        {"blue to yellow in OKLCh", mixHue(blue, {1, 1, 0, 1}, 0.5), &RGBAColor::r, 0},
        {"cyan to magenta in OKLab", mix(cyan, magenta, 0.5), &RGBAColor::b, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (double channel : {c.result.r, c.result.g, c.result.b}) {
            EXPECT_GE(channel, 0);
            EXPECT_LE(channel, 1);
        }
        EXPECT_EQ(c.result.*c.clampedChannel, c.clampedTo);
    }
    EXPECT_DOUBLE_EQ(mix({0, 0, 0, 0.2}, {1, 1, 1, 0.6}, 0.25).a, 0.3);
}

TEST(ColorMath, MixHueTakesTheShorterArc)
{
    const double deg = std::numbers::pi / 180;
    const auto atHue = [&](double degrees) {
        return rgbaFromOKLab({0.7, 0.08 * std::cos(degrees * deg), 0.08 * std::sin(degrees * deg)});
    };
    const RGBAColor from = atHue(170);
    const RGBAColor to = atHue(-170);
    EXPECT_NEAR(std::atan2(oklab(from).b, oklab(from).a) / deg, 170, 0.5);
    EXPECT_NEAR(std::atan2(oklab(to).b, oklab(to).a) / deg, -170, 0.5);

    const OKLab middle = oklab(mixHue(from, to, 0.5));
    const double hue = std::atan2(middle.b, middle.a) / deg;
    EXPECT_NEAR(std::abs(hue), 180, 1); // through 180 degrees, not through 0
    EXPECT_LT(middle.a, -0.07); // the chroma stays: no detour through grey
    const OKLab quarter = oklab(mixHue(from, to, 0.25));
    EXPECT_NEAR(std::atan2(quarter.b, quarter.a) / deg, 175, 1);
}

TEST(ColorMath, LerpClampsT)
{
    const RGBAColor start{0.2, 0.4, 0.6, 0.8};
    const RGBAColor end{1, 0, 0.5, 0};
    struct Case {
        double t;
        RGBAColor expected;
    };
    for (const Case& c : std::vector<Case>{
             {2, end}, {1, end}, {-1, start}, {0, start}, {std::nan(""), start}, {0.5, {0.6, 0.2, 0.55, 0.4}}}) {
        SCOPED_TRACE(c.t);
        expectNear(lerp(start, end, c.t), c.expected);
    }
}

TEST(ColorMath, CappingLuminance)
{
    EXPECT_EQ(cappingLuminance({0, 0, 0, 1}, 0.5), (RGBAColor{0, 0, 0, 1}));
    const RGBAColor dim{0.2, 0.3, 0.1, 0.5};
    EXPECT_EQ(cappingLuminance(dim, 0.5), dim);
    EXPECT_EQ(cappingLuminance(dim, relativeLuminance(dim)), dim);

    // Two refinement passes stop a hair above the cap.
    const RGBAColor capped = cappingLuminance({1, 1, 1, 0.4}, 0.5);
    EXPECT_NEAR(capped.r, 0.7354, 5e-5);
    EXPECT_EQ(capped.r, capped.g);
    EXPECT_EQ(capped.r, capped.b);
    EXPECT_EQ(capped.a, 0.4);
    EXPECT_NEAR(relativeLuminance(capped), 0.5001, 5e-5);
    EXPECT_GT(relativeLuminance(capped), 0.5);

    const RGBAColor orange = cappingLuminance({1, 0.6, 0.2, 1}, 0.2);
    EXPECT_NEAR(relativeLuminance(orange), 0.2, 0.002);
    EXPECT_LT(orange.g / orange.r, 0.61); // hue kept: channels scaled together
}

TEST(ColorMath, Desaturated)
{
    const RGBAColor c{0.9, 0.3, 0.1, 0.7};
    const double luma = 0.2126 * 0.9 + 0.7152 * 0.3 + 0.0722 * 0.1;
    expectNear(desaturated(c, 1), {luma, luma, luma, 0.7});
    expectNear(desaturated(c, 5), {luma, luma, luma, 0.7});
    EXPECT_EQ(desaturated(c, 0), c);
    EXPECT_EQ(desaturated(c, -1), c);
    expectNear(desaturated(c, 0.5), {(0.9 + luma) / 2, (0.3 + luma) / 2, (0.1 + luma) / 2, 0.7});
}

TEST(ColorMath, SampleAlongStops)
{
    const std::vector<ColorStop> stops{{0.2, red}, {0.6, green}, {0.8, blue}};
    struct Case {
        const char* name;
        double t;
        RGBAColor expected;
    };
    const std::vector<Case> cases{
        {"before the first stop", -3, red},
        {"at the first stop", 0.2, red},
        {"past the last stop", 1.5, blue},
        {"at the last stop", 0.8, blue},
        {"at an inner stop", 0.6, green},
        {"halfway between", 0.4, mix(red, green, 0.5)},
        {"a quarter into the second span", 0.65, mix(green, blue, 0.25)},
        {"not a number", std::nan(""), red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(sample(stops, c.t), c.expected, 1e-12);
    }
    expectNear(sample(stops, 0.4, true), mixHue(red, green, 0.5), 1e-12);
}

TEST(ColorMath, SampleEdgeCases)
{
    EXPECT_EQ(sample({}, 0.5), (RGBAColor{0, 0, 0, 1}));
    const std::vector<ColorStop> one{{0.5, magenta}};
    for (double t : {-1.0, 0.5, 0.7, 2.0})
        EXPECT_EQ(sample(one, t), magenta);

    // Stops closer than 0.0001, or out of order, are taken as 0.0001 apart: the result stays finite.
    const std::vector<ColorStop> close{{0, red}, {0.00004, green}, {1, blue}};
    expectNear(sample(close, 0.00002), mix(red, green, 0.2), 1e-12);
    const std::vector<ColorStop> disordered{{0, red}, {0.7, green}, {0.5, cyan}, {1, blue}};
    const RGBAColor d = sample(disordered, 0.6);
    for (double channel : {d.r, d.g, d.b, d.a})
        EXPECT_TRUE(std::isfinite(channel));
}

TEST(ColorMath, HeatOfANaNLoadIsTheFirstStop)
{
    for (const auto* stops : {&Theme::Palette::heatStops(), &Theme::Palette::heatStopsLight()}) {
        EXPECT_EQ(sample(*stops, Theme::Palette::heatPosition(std::nan(""))), stops->front().color);
        EXPECT_EQ(sample(*stops, Theme::Palette::heatPosition(1)), stops->back().color);
    }
}

} // namespace
} // namespace qelvane
