#include "Mascot/Kit/Keyframes.h"
#include "Mascot/Kit/Track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace qelvane {
namespace {

using Sampler = double (*)(std::span<const double>, double);

struct NamedSampler {
    const char* name;
    Sampler sample;
};

const NamedSampler samplers[] = {
    {"loop", &Keyframes::loop},
    {"loopCosine", &Keyframes::loopCosine},
    {"loopLinear", &Keyframes::loopLinear},
    {"once", &Keyframes::once},
};

TEST(KeyframesTest, NoKeysGiveZeroAndOneKeyGivesItself)
{
    const std::vector<double> none;
    const std::vector<double> seven{7};
    for (const auto& [name, sample] : samplers) {
        for (double t : {-1.5, 0.0, 0.3, 1.0, 2.7}) {
            EXPECT_EQ(sample(none, t), 0) << name << " at " << t;
            EXPECT_EQ(sample(seven, t), 7) << name << " at " << t;
        }
    }
}

TEST(KeyframesTest, LoopedSamplersPassThroughEveryKeyAndWrap)
{
    const std::vector<double> keys{3, -1, 4, 1, -5, 9};
    const Sampler looped[] = {&Keyframes::loop, &Keyframes::loopCosine, &Keyframes::loopLinear};
    for (Sampler sample : looped) {
        for (std::size_t k = 0; k < keys.size(); ++k)
            EXPECT_NEAR(sample(keys, static_cast<double>(k) / keys.size()), keys[k], 1e-12);
        EXPECT_NEAR(sample(keys, 1), sample(keys, 0), 1e-12);
        EXPECT_NEAR(sample(keys, 0.37 + 3), sample(keys, 0.37), 1e-12);
        EXPECT_NEAR(sample(keys, -0.25), sample(keys, 0.75), 1e-12);
    }
}

TEST(KeyframesTest, MidpointAndQuarterValuesOfTwoKeys)
{
    const std::vector<double> keys{0, 10};
    EXPECT_DOUBLE_EQ(Keyframes::loopLinear(keys, 0.25), 5);
    EXPECT_DOUBLE_EQ(Keyframes::loopCosine(keys, 0.25), 5);
    EXPECT_DOUBLE_EQ(Keyframes::loop(keys, 0.25), 5);
    // f = 0.25 between keys 0 and 10 (phase 0.125 of a two-key loop).
    EXPECT_NEAR(Keyframes::loopCosine(keys, 0.125), 1.464466, 1e-6);
}

TEST(KeyframesTest, OnceHoldsItsEndsAndPeaksOnTheMiddleKey)
{
    const std::vector<double> keys{2, 8, -4, 6};
    EXPECT_EQ(Keyframes::once(keys, -1), 2);
    EXPECT_EQ(Keyframes::once(keys, 0), 2);
    EXPECT_EQ(Keyframes::once(keys, 1), 6);
    EXPECT_EQ(Keyframes::once(keys, 2), 6);
    EXPECT_DOUBLE_EQ(Keyframes::once(std::vector<double>{0, 10, 0}, 0.5), 10);
    const std::vector<double> two{1, 5};
    double previous = Keyframes::once(two, 0);
    for (int i = 1; i <= 10; ++i) {
        const double value = Keyframes::once(two, i / 10.0);
        EXPECT_GE(value, previous);
        previous = value;
    }
    EXPECT_DOUBLE_EQ(previous, 5);
}

TEST(KeyframesTest, NonFinitePhasesStayOnTheKeys)
{
    const std::vector<double> keys{1, 2, 3};
    const double nan = std::nan("");
    for (const auto& [name, sample] : samplers) {
        const double value = sample(keys, nan);
        EXPECT_TRUE(value >= 1 && value <= 3) << name;
        EXPECT_TRUE(std::isfinite(sample(keys, INFINITY))) << name;
    }
}

TEST(TrackTest, SamplesByItsInterpolation)
{
    const std::vector<double> keys{0, 10, 4, -2};
    EXPECT_EQ((Track{keys, Interpolation::catmullRom}.value(0.3)), Keyframes::loop(keys, 0.3));
    EXPECT_EQ((Track{keys, Interpolation::cosine}.value(0.3)), Keyframes::loopCosine(keys, 0.3));
    EXPECT_EQ((Track{keys, Interpolation::linear}.value(0.3)), Keyframes::loopLinear(keys, 0.3));
}

TEST(TrackTest, AmplifiedAndOffsetKeepCountOrderAndInterpolation)
{
    const Track track{{1, 2, 3}, Interpolation::linear};
    EXPECT_EQ(track.amplified(2), (Track{{0, 2, 4}, Interpolation::linear}));
    EXPECT_EQ(track.offset(-1), (Track{{0, 1, 2}, Interpolation::linear}));
    EXPECT_EQ(track.amplified(1), track);
    EXPECT_EQ(track.amplified(0), (Track{{2, 2, 2}, Interpolation::linear}));
}

TEST(TrackTest, EqualityAndHashFollowKeysAndInterpolation)
{
    const Track a{{1, 2}, Interpolation::cosine};
    const Track b{{1, 2}, Interpolation::linear};
    EXPECT_NE(a, b);
    EXPECT_EQ(std::hash<Track>{}(a), std::hash<Track>{}(Track{{1, 2}, Interpolation::cosine}));
    EXPECT_EQ(std::hash<Track>{}(Track{{0.0}}), std::hash<Track>{}(Track{{-0.0}}));
}

} // namespace
} // namespace qelvane
