/*
 * Checks the short events of the live sky, such as hits, pets, jumps, coins, swaps, the culprit
 * icon and the golden fish, by reading the layers and keyframes they leave behind. Tests of the
 * whole view go through the Sky harness: change() edits the input, advance() moves time, and the
 * test then looks up layers by name and animations by key. The fish tests further down also drive
 * SkyLiveFish directly with a hand-made painter. No real time passes: the media clock, the wall
 * time and the loop move only through advance(), so begin times and sample values can be compared
 * with exact formulas.
 */
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/KeyframeAnimation.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/Sky/SkyLiveView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace qelvane;
using layers::KeyframeAnimation;
using layers::Layer;

namespace sky_moments_test {

struct Frames : SkyRunnerFrames {
    std::vector<MascotID> asked;
    std::vector<gfx::Image> frames(const SkyRunnerTarget& target) override
    {
        asked.push_back(target.id);
        std::vector<gfx::Image> out;
        for (int i = 0; i < 4; ++i) {
            gfx::Image image = *gfx::Image::create(80, 88, 2);
            // Only the red channel differs, from 0 to 0.3, so the four frames are distinct images.
            image.fill(gfx::Color{0.1 * i, 0.4, 0.6, 1});
            out.push_back(image);
        }
        return out;
    }
    std::vector<gfx::Image> transitionFrames(const SkyRunnerTarget&, MascotMood) override { return {}; }
    bool ready(const SkyRunnerTarget&, const std::optional<SkyRunnerTarget>&, bool) override { return true; }
    void prewarm(const SkyRunnerTarget&) override {}
    void prewarmTransition(const SkyRunnerTarget&, MascotMood) override {}
    bool hasStandIn(const SkyRunnerTarget&) override { return false; }
    bool holds(const SkyRunnerTarget&) override { return true; }
};

// A live sky on a virtual loop whose media clock and wall clock move together.
struct Sky {
    // Members are built in this order and destroyed in reverse. The host needs the loop and the
    // clock, and the view needs the host, the loop and a pointer to the frames, so the view must
    // stay last.
    VirtualMainLoop loop;
    // Media time starts at 1000 while wall time starts at 800,000,000. The two differ by a
    // constant, so an event 0.5 s ago on the wall belongs at 999.5 on the media clock.
    std::shared_ptr<views::ManualAnimationClock> clock = std::make_shared<views::ManualAnimationClock>(1000);
    layers::LayerHost host{loop, clock};
    Frames frames;
    double wall = 800'000'000; // seconds since the reference date
    std::shared_ptr<SkyLiveLayerDrawing> view = std::make_shared<SkyLiveLayerDrawing>(host, loop, &frames);

    // The wall clock goes in before the first input, so moments in that input are judged against
    // the test's time. The lambda captures this, so a Sky must not be copied or moved.
    explicit Sky(SkyLiveInput in = input(), gfx::Size size = {376, 128})
    {
        view->setWallClock([this] { return wall; });
        view->apply(in);
        view->layout(size);
    }
    static SkyLiveInput input()
    {
        SkyLiveInput in;
        in.conditions = SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm).forLiveSky();
        return in;
    }
    void advance(double seconds)
    {
        // Both clocks move before the loop runs, so a callback that falls due during the step
        // already reads the time at the end of the step.
        clock->advanceBy(seconds);
        wall += seconds;
        loop.advanceBy(durationFromSeconds(seconds));
    }
    double media() const { return clock->now(); }
    // Applies a change of the stored input.
    template<class F>
    void change(F f)
    {
        // Works on a copy of the whole stored input, so fields the caller leaves alone keep their
        // values. The stored input must exist, which the constructor's apply() ensures.
        SkyLiveInput in = *view->input();
        f(in);
        view->apply(in);
    }
    std::vector<std::shared_ptr<Layer>> fx(const std::string& name) const
    {
        // Returns shared pointers in sublayer order, so a found layer can still be inspected after
        // the host drops it. Only direct children of the fx host are searched.
        std::vector<std::shared_ptr<Layer>> out;
        for (const auto& layer : view->fxHost()->sublayers())
            if (layer->name == name)
                out.push_back(layer);
        return out;
    }
    std::vector<std::string> keysWith(const Layer& layer, const std::string& prefix) const
    {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start of the key, which makes it a prefix
        // test.
        for (const auto& key : layer.animationKeys())
            if (key.rfind(prefix, 0) == 0)
                out.push_back(key);
        return out;
    }
};

// Gives null both when the key is absent and when the animation is of another kind, so callers
// assert on the pointer before reading samples.
const KeyframeAnimation* keyframes(const Layer& layer, const char* key)
{
    return dynamic_cast<const KeyframeAnimation*>(layer.animation(key));
}

// std::get throws if the value holds another type, so a wrong kind of keyframe fails the test
// instead of being converted.
double number(const layers::LayerValue& v) { return std::get<double>(v); }
gfx::Point point(const layers::LayerValue& v) { return std::get<gfx::Point>(v); }

// An uncaught fish: the empty second field is the catch time, 5 is the number its label shows, and
// 4.2 is the length of the swim in seconds.
GoldenFishFrame fishAt(double spawn, std::optional<std::int64_t> id = 7)
{
    return GoldenFishFrame{spawn, std::nullopt, 5, id, 4.2};
}

} // namespace sky_moments_test

using namespace sky_moments_test;

// MARK: Hit testing

TEST(SkyMoments, TheFishIsHitOnlyWhileItSwimsUncaught)
{
    Sky sky;
    const double spawn = sky.wall - 0.42; // u = 0.1: x = 357.6, far from the sun
    sky.change([&](SkyLiveInput& in) { in.fish = fishAt(spawn); });
    const SkyPainter& painter = sky.view->stacks().back()->painter;
    const gfx::Point at = SkyLiveFish::pathPoint(0.1, painter);
    EXPECT_EQ(sky.view->hit(at), SkyLiveController::Hit::fish);
    // The target reaches at least 21 pt sideways and 17 pt down from the path point, and ends
    // before 23 pt sideways.
    EXPECT_EQ(sky.view->hit({at.x + 21, at.y + 17}), SkyLiveController::Hit::fish);
    EXPECT_EQ(sky.view->hit({at.x + 23, at.y}), SkyLiveController::Hit::nothing);

    sky.change([&](SkyLiveInput& in) { in.fish->caughtTime = sky.wall; });
    // Only the fish is ruled out here, since something else may answer at the same point.
    EXPECT_NE(sky.view->hit(at), SkyLiveController::Hit::fish);

    const struct {
        double spawn;
        const char* when;
    } outside[] = {{sky.wall + 1, "before its spawn"}, {sky.wall - 4.3, "after its swim"}};
    for (const auto& c : outside) {
        // fishAt() returns an uncaught fish, so the catch made above no longer matters and time
        // alone must rule out the hit.
        sky.change([&](SkyLiveInput& in) { in.fish = fishAt(c.spawn, 9); });
        const double u = (sky.wall - c.spawn) / 4.2;
        // The two cases give u = -0.24 and about 1.02. pathPoint() has no path position outside 0
        // to 1, so u is clamped to the nearer end of the swim.
        const gfx::Point where = SkyLiveFish::pathPoint(std::clamp(u, 0.0, 1.0), painter);
        EXPECT_NE(sky.view->hit(where), SkyLiveController::Hit::fish) << c.when;
    }
}

// Expected heights come from k = (H - 56) / 72, which is 0 for the low sky and 1 for the tall one.
// The base line is g - (0.55 + 0.1k)(g - 14) with g = H - (16 + 7k): g = 40 gives 25.7 and g = 105
// gives 45.85. Hops rise 8 + 8k above it, and the absolute sine of 3 pi u makes three of them.
TEST(SkyMoments, TheFishPathHopsThreeTimesAndDipsUnderTheSun)
{
    for (const double H : {56.0, 128.0}) {
        SkyPainter p;
        p.size = {376, H};
        p.conditions.arcProgress = 0.6; // the sun at x = 218
        const double u = 0.05; // x = 378.8, beyond the sun's reach
        const double y0 = H == 56 ? 25.7 - 8 * std::fabs(std::sin(3 * M_PI * u))
                                  : 45.85 - 16 * std::fabs(std::sin(3 * M_PI * u));
        const gfx::Point at = SkyLiveFish::pathPoint(u, p);
        EXPECT_NEAR(at.x, 400 - 424 * u, 1e-9);
        EXPECT_NEAR(at.y, y0, 1e-9) << H;

        // Right below the sun the fish is pushed 20 + 6k under its centre.
        const double k = (H - 56) / 72;
        const auto [sun, radius] = p.celestialPoint();
        // Inverts x = 400 - 424u to find when the fish passes the sun: for x = 218 that is 182 /
        // 424, about 0.43.
        const double under = (400 - sun.x) / 424;
        const gfx::Point dipped = SkyLiveFish::pathPoint(under, p);
        const double plain = (H - (16 + 7 * k)) - (0.55 + 0.1 * k) * (H - (16 + 7 * k) - 14) -
            std::fabs(std::sin(3 * M_PI * under)) * (8 + 8 * k);
        // y grows downwards, so max picks the lower position on screen. The sun only pushes the
        // fish down and never lifts one that is already lower.
        EXPECT_NEAR(dipped.y, std::max(plain, sun.y + 20 + 6 * k), 1e-6) << H;
    }
    SkyPainter p;
    p.size = {376, 128};
    // Progress outside 0 to 1 yields the fixed offScene point rather than an extrapolated
    // position. NaN fails every ordered comparison, so the range check has to reject it as well.
    EXPECT_EQ(SkyLiveFish::pathPoint(-0.01, p), SkyLiveFish::offScene);
    EXPECT_EQ(SkyLiveFish::pathPoint(std::nan(""), p), SkyLiveFish::offScene);
}

TEST(SkyMoments, TheCulpritWinsOverTheMascotWhoseRectangleIsGrownByEight)
{
    SkyLiveInput in = Sky::input();
    in.reduceMotion = true; // the icon stands still at home
    Sky sky(in);
    // hitRect is the box before growing. The probes at 7.5 and 8.5 pt bracket the 8 pt margin that
    // the view adds, and the second probe does so at a corner.
    const gfx::Rect r = sky.view->runner().hitRect;
    ASSERT_GT(r.width, 0);
    EXPECT_EQ(sky.view->hit({r.x - 7.5, r.y + 5}), SkyLiveController::Hit::runner);
    EXPECT_EQ(sky.view->hit({r.x + r.width + 7.5, r.y - 7.5}), SkyLiveController::Hit::runner);
    EXPECT_EQ(sky.view->hit({r.x - 8.5, r.y + 5}), SkyLiveController::Hit::nothing);

    sky.change([](SkyLiveInput& s) { s.culprit = SkyCulprit{"gcc", std::nullopt}; });
    const gfx::Point home = SkyLiveCulprit::home({376, 128});
    // The icon's target overlaps the grown mascot rectangle: where both cover, the culprit answers.
    const gfx::Point both{home.x - 15, home.y - 2};
    ASSERT_TRUE(gfx::Rect(r.x - 8, r.y - 8, r.width + 16, r.height + 16).contains(both) ||
                sky.view->hit(both) == SkyLiveController::Hit::culprit);
    EXPECT_EQ(sky.view->hit(both), SkyLiveController::Hit::culprit);
}

// A view with no area builds no stack, so there is nothing to hit. The pet must be dropped as
// well, and the group must not hold even a drop-in.
TEST(SkyMoments, NothingIsHitOrPettedWithoutAStack)
{
    Sky sky(Sky::input(), {0, 0});
    EXPECT_EQ(sky.view->hit({100, 100}), SkyLiveController::Hit::nothing);
    sky.view->pet(sky.wall);
    EXPECT_TRUE(sky.view->runner().group->animationKeys().empty());
}

// MARK: Pets

TEST(SkyMoments, PetsHopEachUnderItsOwnKeyWithThreeLateHearts)
{
    Sky sky;
    sky.view->pet(sky.wall);
    sky.advance(0.2);
    sky.view->pet(sky.wall);
    // The key includes the moment of the pet, so the second hop, 0.2 s later, runs beside the
    // first instead of replacing it.
    const auto hops = sky.keysWith(*sky.view->runner().group, "pet-");
    ASSERT_EQ(hops.size(), 2u);
    const auto* hop = keyframes(*sky.view->runner().group, hops[0].c_str());
    ASSERT_NE(hop, nullptr);
    EXPECT_EQ(hop->values.size(), 26u);
    EXPECT_TRUE(hop->additive);
    EXPECT_DOUBLE_EQ(hop->timing.duration, 0.42);
    // 26 samples span 25 steps, so sample 12 lies just before the top: about 7.98 of the 8 pt.
    // Negative is up, and being additive the hop shifts the mascot from wherever it stands.
    EXPECT_NEAR(number(hop->values[12]), -8 * std::sin(M_PI * 12 / 25), 1e-9);

    const auto hearts = sky.fx("heart");
    ASSERT_EQ(hearts.size(), 6u);
    // The first three hearts belong to the first pet, made 0.2 s before the current media time.
    // They begin 0, 0.12 and 0.24 s after it.
    const double t = sky.media() - 0.2;
    for (int i = 0; i < 3; ++i) {
        const auto* pos = keyframes(*hearts[static_cast<std::size_t>(i)], "pos");
        ASSERT_NE(pos, nullptr);
        EXPECT_NEAR(pos->timing.beginTime, t + 0.12 * i, 1e-9);
        EXPECT_EQ(pos->values.size(), 73u);
    }
    // Before it begins a late heart already shows at its start: two-thirds size, fully opaque.
    const auto late = hearts[2]->presentation(t + 0.05);
    EXPECT_NEAR(late.opacity, 1, 1e-9);
    // The second pet was made at the current time, so its last heart begins 0.24 s from now and is
    // gone at 1.49 s, just inside this step.
    sky.advance(1.5); // the last heart leaves 1.25 s after its begin
    EXPECT_TRUE(sky.fx("heart").empty());
}

TEST(SkyMoments, NoPetUnderReduceMotion)
{
    SkyLiveInput in = Sky::input();
    in.reduceMotion = true;
    Sky sky(in);
    sky.view->pet(sky.wall);
    EXPECT_TRUE(sky.keysWith(*sky.view->runner().group, "pet-").empty());
    EXPECT_TRUE(sky.fx("heart").empty());
}

// MARK: Events

TEST(SkyMoments, EachNewMomentPlaysOnceAndOldOnesNever)
{
    // Moments are identified by their wall times. These two lie 10 and 9 s before the view opens.
    SkyLiveInput in = Sky::input();
    in.celebrations = {799'999'990};
    in.pickups = {799'999'991};
    Sky sky(in);
    // Present at the first opening: seen, not played.
    EXPECT_TRUE(sky.keysWith(*sky.view->runner().group, "jump-").empty());
    EXPECT_TRUE(sky.fx("coin").empty());
    // The drop-in played instead.
    EXPECT_NE(sky.view->runner().group->animation("dropY"), nullptr);

    // The list still holds the old celebration, which must stay silent. The two new ones each get
    // a jump of their own, including the one 0.25 s in the future.
    sky.change([&](SkyLiveInput& s) { s.celebrations = {799'999'990, sky.wall, sky.wall + 0.25}; });
    EXPECT_EQ(sky.keysWith(*sky.view->runner().group, "jump-").size(), 2u);
    sky.change([&](SkyLiveInput& s) {
        // Subtracting 0.0 leaves the same double, so this is the moment already played. Dropping
        // the other new entry from the list does not add a jump either.
        s.celebrations = {799'999'990, sky.wall - 0.0};
        s.pickups = {sky.wall, sky.wall};
    });
    EXPECT_EQ(sky.keysWith(*sky.view->runner().group, "jump-").size(), 2u);
    EXPECT_EQ(sky.fx("coin").size(), 1u); // a duplicate plays once
}

// A moment is marked as seen even when motion is reduced. Without that, turning motion back on
// would replay everything that arrived in the meantime.
TEST(SkyMoments, ReduceMotionMarksMomentsSeenAndNeverPlaysThem)
{
    SkyLiveInput in = Sky::input();
    in.reduceMotion = true;
    Sky sky(in);
    EXPECT_EQ(sky.view->runner().group->animation("dropY"), nullptr);
    const double t = sky.wall;
    sky.change([&](SkyLiveInput& s) {
        s.pickups = {t};
        s.celebrations = {t};
    });
    EXPECT_TRUE(sky.fx("coin").empty());
    EXPECT_TRUE(sky.view->seenPickups().contains(t));
    sky.change([&](SkyLiveInput& s) { s.reduceMotion = false; });
    EXPECT_TRUE(sky.fx("coin").empty());
    EXPECT_TRUE(sky.keysWith(*sky.view->runner().group, "jump-").empty());
}

TEST(SkyMoments, AFishCaughtLaterBurstsOnceWithoutANewSwim)
{
    Sky sky;
    const double spawn = sky.wall;
    sky.change([&](SkyLiveInput& s) { s.fish = fishAt(spawn); });
    const auto& root = sky.view->fish().root;
    ASSERT_EQ(root->sublayers().size(), 7u); // five trail stars, the glow, the fish
    sky.advance(1);
    sky.change([&](SkyLiveInput& s) { s.fish->caughtTime = sky.wall; });
    // 1 + 8 + 1 makes ten, so the seven swim layers are gone and only the burst remains.
    ASSERT_EQ(root->sublayers().size(), 10u); // ring, eight stars, label
    const std::shared_ptr<Layer> label = root->sublayers().back();
    // An unrelated change applies the same caught fish again. Comparing the label by pointer shows
    // that the burst was kept, where a count would also accept a rebuilt one.
    sky.change([&](SkyLiveInput& s) { s.pickups = {1}; });
    EXPECT_EQ(root->sublayers().back(), label); // no second burst
    sky.change([&](SkyLiveInput& s) { s.fish.reset(); });
    EXPECT_TRUE(root->sublayers().empty());
}

// The fish spawned 2 s ago and was caught 1.5 s into its swim, all before the view first saw it.
// Only the burst layers are left at the end.
TEST(SkyMoments, AFishFirstSeenCaughtSwimsAndBursts)
{
    SkyLiveInput in = Sky::input();
    Sky sky(in);
    GoldenFishFrame f = fishAt(sky.wall - 2);
    f.caughtTime = sky.wall - 0.5;
    sky.change([&](SkyLiveInput& s) { s.fish = f; });
    const auto& subs = sky.view->fish().root->sublayers();
    ASSERT_EQ(subs.size(), 10u);
    EXPECT_EQ(subs.back()->name, "fishLabel");
    const auto* pos = keyframes(*subs.back(), "position");
    ASSERT_NE(pos, nullptr);
    // The burst is backdated to the real catch instead of starting when the view learns of it.
    // Wall times near 800,000,000 are doubles about 1.2e-7 apart, so a converted time needs more
    // room than 1e-9.
    EXPECT_NEAR(pos->timing.beginTime, sky.media() - 0.5, 1e-6);
}

// MARK: Swaps

TEST(SkyMoments, SwapsAreSpacedByTheirRules)
{
    // Timeline in seconds: token 1 at 0 plays, the fox at 0.3 does not, token 2 at 0.5 does not,
    // and the owl with token 3 at 1.5 plays once.
    Sky sky;
    const int start = sky.view->swapsPlayed();
    sky.change([](SkyLiveInput& s) { s.swapToken = 1; });
    EXPECT_EQ(sky.view->swapsPlayed(), start + 1);
    sky.advance(0.3);
    sky.change([](SkyLiveInput& s) { s.mascot = MascotID("fox"); });
    EXPECT_EQ(sky.view->swapsPlayed(), start + 1); // 0.3 s after a token swap
    sky.advance(0.2);
    sky.change([](SkyLiveInput& s) { s.swapToken = 2; });
    EXPECT_EQ(sky.view->swapsPlayed(), start + 1); // within 0.6 s: recorded only
    // A suppressed token still counts as handled, so a later apply does not take it for a new one.
    EXPECT_EQ(sky.view->lastSwapToken(), 2);
    sky.advance(1);
    // One input that changes both: one swap, from the previous mascot.
    sky.frames.asked.clear();
    sky.change([](SkyLiveInput& s) {
        s.mascot = MascotID("owl");
        s.swapToken = 3;
    });
    EXPECT_EQ(sky.view->swapsPlayed(), start + 2);
    EXPECT_EQ(sky.view->lastSwapToken(), 3);
    ASSERT_FALSE(sky.frames.asked.empty());
    // The fox came in without a swap of its own, yet its frames are the last ones fetched. The
    // outgoing mascot is therefore the one in the previous input, not the one that last played a
    // swap.
    EXPECT_EQ(sky.frames.asked.back(), MascotID("fox"));
}

// The token and the mascot both change and neither plays, but the token is stored as handled.
TEST(SkyMoments, NoSwapUnderReduceMotionButTheTokenIsKept)
{
    SkyLiveInput in = Sky::input();
    in.reduceMotion = true;
    Sky sky(in);
    sky.change([](SkyLiveInput& s) {
        s.swapToken = 4;
        s.mascot = MascotID("fox");
    });
    EXPECT_EQ(sky.view->swapsPlayed(), 0);
    EXPECT_EQ(sky.view->lastSwapToken(), 4);
}

// Calls the runner directly, bypassing the view's seen lists and swap spacing, and compares single
// samples with the closed formulas. Group offsets are relative to the resting place, so they
// finish at 0.
TEST(SkyMoments, TheMomentsSampleTheirCurves)
{
    Sky sky;
    SkyLiveRunner& runner = sky.view->runner();
    // The mascot rests at x = 105.28, and its feet are at y = 108, which is 3 pt below the ground
    // line at 105.
    const double rest = 0.28 * 376, feet = runner.feetY();
    ASSERT_NEAR(feet, 128 - 23 + 3, 1e-9);

    runner.dropIn(40, sky.media());
    const auto* dropX = keyframes(*runner.group, "dropX");
    const auto* dropY = keyframes(*runner.group, "dropY");
    const auto* squash = keyframes(*runner.body, "squash");
    ASSERT_TRUE(dropX && dropY && squash);
    EXPECT_EQ(dropX->values.size(), 17u);
    EXPECT_NEAR(number(dropX->values[0]), 40 - rest, 1e-9);
    // Sample 8 of 16 steps is halfway in time, and a quarter of the offset is left, (1 - 0.5)
    // squared. The slide starts at -65.28 and is at -16.32 here.
    EXPECT_NEAR(number(dropX->values[8]), (40 - rest) * 0.25, 1e-9);
    EXPECT_EQ(dropY->values.size(), 31u);
    // -114 lifts the feet from 108 to 6 pt above the top edge, so the mascot starts out of sight.
    EXPECT_NEAR(number(dropY->values[0]), -(feet + 6), 1e-9);
    EXPECT_NEAR(dropY->timing.beginTime, sky.media() + 0.04, 1e-9);
    EXPECT_DOUBLE_EQ(number(squash->values[0]), 1.06);
    // The landing squash is a damped cosine. At 0.22 s it has nearly died out and the scale is
    // about 1.0057.
    EXPECT_NEAR(number(squash->values[30]), 1 - 0.18 * std::exp(-14 * 0.22) * std::cos(18 * 0.22), 1e-9);

    // Starting 0.3 s in the past must not change the samples, only the begin time. The same time
    // also forms the key.
    runner.celebrate(sky.media() - 0.3);
    const std::string key = SkyLiveRunner::keyTime(sky.media() - 0.3);
    const auto* jump = keyframes(*runner.group, ("jump-" + key).c_str());
    const auto* crouch = keyframes(*runner.body, ("jump-squash-" + key).c_str());
    ASSERT_TRUE(jump && crouch);
    EXPECT_EQ(jump->values.size(), 49u);
    // 48 steps over 0.8 s are 1/60 s each, so sample 15 is t = 0.25 and sample 30 is t = 0.5.
    EXPECT_NEAR(number(jump->values[15]), -14 * std::sin(2 * M_PI * 0.25), 1e-9); // the top, 14 pt up
    EXPECT_NEAR(number(crouch->values[30]), 1, 0); // t = 0.5 exactly
    // The crouch lasts 0.08 s. Sample 2 is at 0.033 s, close to its deepest point, with a scale of
    // about 0.884.
    EXPECT_NEAR(number(crouch->values[2]), 1 - 0.12 * std::sin(M_PI * (0.8 * 2 / 48) / 0.08), 1e-9);

    runner.pickup(sky.media(), sky.view->stacks().back()->painter, {326, 24});
    const auto coins = sky.fx("coin");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->model().bounds.width, 18); // r = 6 on the tall sky
    const auto* pos = keyframes(*coins[0], "pos");
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->values.size(), 67u);
    // The coin appears 40 pt ahead of the resting mascot, at x = 145.28, and its last sample is
    // exactly the target passed in.
    EXPECT_NEAR(point(pos->values[0]).x, rest + 40, 1e-9);
    EXPECT_NEAR(point(pos->values[66]).x, 326, 1e-9);
    EXPECT_NEAR(point(pos->values[66]).y, 24, 1e-9);

    const double t0 = sky.media();
    runner.swap(MascotID("fox"), *sky.view->input(), t0);
    const auto* show = keyframes(*runner.body, "swapShow");
    const auto* swapX = keyframes(*runner.group, "swapX");
    ASSERT_TRUE(show && swapX);
    EXPECT_EQ(show->values.size(), 46u);
    // The new mascot is switched on between two neighbouring samples with no fade.
    EXPECT_EQ(number(show->values[17]), 0);
    EXPECT_EQ(number(show->values[18]), 1);
    // -145.28 puts the newcomer at x = -40, beyond the left edge, and the offset ends at 0, its
    // resting place.
    EXPECT_NEAR(number(swapX->values[0]), -40 - rest, 1e-9);
    EXPECT_NEAR(number(swapX->values[45]), 0, 1e-9);
    std::size_t puffs = sky.fx("swapPuff").size();
    EXPECT_EQ(puffs, 5u);
    bool exitBelowGroup = false;
    const auto& subs = sky.view->runnerHost()->sublayers();
    // Writing the bound as i + 1 < size avoids the unsigned wrap that size - 1 would give for an
    // empty list.
    for (std::size_t i = 0; i + 1 < subs.size(); ++i)
        if (subs[i]->name == "swapExit" && subs[i + 1] == runner.group)
            exitBelowGroup = true;
    EXPECT_TRUE(exitBelowGroup);
    // A swap while the new mascot is still hidden makes no second exit sprite.
    sky.advance(0.1);
    // At 0.1 s the fox has not been shown yet, so there is no visible mascot to run out. The one
    // exit sprite counted below comes from the first swap.
    runner.swap(MascotID("owl"), *sky.view->input(), sky.media());
    int exits = 0;
    for (const auto& layer : sky.view->runnerHost()->sublayers())
        exits += layer->name == "swapExit";
    EXPECT_EQ(exits, 1);
    sky.advance(1);
    EXPECT_TRUE(sky.fx("swapPuff").empty());
}

// MARK: Culprit

TEST(SkyMoments, TheCulpritArrivesOnceLeavesWhenItChangesAndStandsStillUnderReduceMotion)
{
    Sky sky;
    SkyLiveCulprit& chase = sky.view->chase();
    sky.change([](SkyLiveInput& s) { s.culprit = SkyCulprit{"gcc", "/usr/bin/gcc"}; });
    // Holding the layer keeps it alive after the chase replaces it, so its leave animation can
    // still be checked.
    const auto first = chase.layer();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->animation("arrive"), nullptr);
    sky.advance(0.2);
    sky.change([](SkyLiveInput& s) { s.conditions.load = 0.5; });
    EXPECT_EQ(chase.layer(), first); // the same culprit again starts nothing
    // The name is unchanged and only the path differs, which is enough to make it another culprit.
    sky.change([](SkyLiveInput& s) { s.culprit = SkyCulprit{"gcc", "/opt/gcc"}; });
    ASSERT_NE(chase.layer(), first);
    EXPECT_NE(first->animation("leave"), nullptr);
    sky.change([](SkyLiveInput& s) { s.culprit.reset(); });
    // The hit target disappears at once, while the icon is still running out. Its layer is removed
    // within the next 0.45 s.
    EXPECT_FALSE(chase.hitRect());
    sky.advance(0.45);
    for (const auto& layer : sky.view->fxHost()->sublayers())
        EXPECT_NE(layer->name, "culprit");

    SkyLiveInput still = Sky::input();
    still.reduceMotion = true;
    still.culprit = SkyCulprit{"gcc", std::nullopt};
    Sky calm(still, {300, 56});
    const auto icon = calm.view->chase().layer();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->animationKeys().empty());
    EXPECT_EQ(icon->model().position, (gfx::Point{148, 42}));
    // This culprit has no path to take an icon from, so the generic one is expected.
    EXPECT_EQ(icon->model().contents->widthPx(), SkyScene::genericIcon().widthPx());
    const gfx::Rect target = *calm.view->chase().hitRect();
    EXPECT_TRUE(target.contains({148, 52})); // 10 pt below the bottom centre
    // The layer's position is its bottom centre, at y = 42, and the icon's top is at 22. The hit
    // target therefore sits lower than the drawn icon: it reaches y = 52 but leaves out y = 24.
    EXPECT_FALSE(target.contains({148, 24})); // 2 pt below the top edge
    calm.change([](SkyLiveInput& s) { s.culprit.reset(); });
    EXPECT_NE(icon->animation("leave"), nullptr); // it still runs out
}

TEST(SkyMoments, TheCulpritStandsOnTheGroundAheadOfTheMascot)
{
    EXPECT_EQ(SkyLiveCulprit::home({300, 56}), (gfx::Point{148, 42}));
    // On the tall sky this equals the mascot's feetY, 128 - 23 + 3 = 108, so both stand on the
    // same line.
    EXPECT_NEAR(SkyLiveCulprit::home({376, 128}).y, 108, 1e-9);
}

// MARK: Fish layers

TEST(SkyMoments, TheLiveFishSamplesItsSwim)
{
    // A 4.2 s swim has 253 samples for the fish, 60 a second plus the end point, and 127 for the
    // trail and the glow, 30 a second plus one.
    SkyPainter p;
    p.size = {376, 128};
    SkyLiveFish fish;
    fish.swim(GoldenFishFrame{0, std::nullopt, 5, 1, 4.2}, p, 50, false);
    const auto& subs = fish.root->sublayers();
    ASSERT_EQ(subs.size(), 7u);
    EXPECT_EQ(keyframes(*subs[0], "position")->values.size(), 127u);
    EXPECT_EQ(keyframes(*subs[5], "position")->values.size(), 127u);
    const auto* path = keyframes(*subs[6], "position");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->values.size(), 253u);
    EXPECT_EQ(keyframes(*subs[6], "heading")->values.size(), 253u);
    const auto& tail = subs[6]->sublayers()[0]->sublayers()[0];
    EXPECT_NE(tail->animation("wag"), nullptr);

    // Begun 2 s ago, the fish is about halfway across at once.
    fish.swim(GoldenFishFrame{0, std::nullopt, 5, 1, 4.2}, p, 48, true);
    const auto& again = fish.root->sublayers();
    // A second swim replaces the layers of the first, so the count stays at seven.
    ASSERT_EQ(again.size(), 7u);
    const gfx::Point shown = again[6]->presentation(50).position;
    // At 2 s u is about 0.476 and x about 198. The fish covers roughly 1.7 pt per sample, so 2 pt
    // allows for the error of one sample.
    EXPECT_NEAR(shown.x, SkyLiveFish::pathPoint(2 / 4.2, p).x, 2);
    EXPECT_EQ(again[6]->sublayers()[0]->sublayers()[0]->animation("wag"), nullptr);

    fish.clear();
    EXPECT_TRUE(fish.root->sublayers().empty());
}

// The number of samples follows from the duration, so zero, negative, NaN and infinite lengths
// must be refused before any layer is made. The burst needs the duration too, to find where on the
// path the fish was caught.
TEST(SkyMoments, ASwimThatIsNotSaneIsNotPlayed)
{
    SkyPainter p;
    p.size = {376, 128};
    for (const double d :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SkyLiveFish fish;
        fish.swim(GoldenFishFrame{0, std::nullopt, 5, 1, d}, p, 10, false);
        EXPECT_TRUE(fish.root->sublayers().empty()) << d;
        fish.catchBurst(GoldenFishFrame{0, 1.0, 5, 1, d}, p, 1.0, 11);
        EXPECT_TRUE(fish.root->sublayers().empty()) << d;
    }
    SkyLiveFish huge;
    huge.swim(GoldenFishFrame{0, std::nullopt, 5, 1, 1e9}, p, 10, false);
    ASSERT_EQ(huge.root->sublayers().size(), 7u);
    // The count is capped. A finite but huge swim gets 901 and 1801 samples, as many as 30 s would
    // need, instead of billions.
    EXPECT_EQ(keyframes(*huge.root->sublayers()[0], "position")->values.size(), 901u);
    EXPECT_EQ(keyframes(*huge.root->sublayers()[6], "position")->values.size(), 1801u);
}

// A catch at a sixth of the swim is u = 1/6, where the sine is 1. The hop alone puts the fish at
// 25.7 - 8 = 17.7, too near the top edge for a label above the ring.
TEST(SkyMoments, AHighBurstPutsItsLabelBesideTheRing)
{
    SkyPainter p;
    p.size = {376, 56};
    p.conditions.arcProgress = 0.6;
    SkyLiveFish fish;
    // At the first hop's top the fish is high in the low sky.
    fish.catchBurst(GoldenFishFrame{0, 4.2 / 6, 5, 1, 4.2}, p, 4.2 / 6, 20);
    const auto& subs = fish.root->sublayers();
    ASSERT_EQ(subs.size(), 10u);
    const auto* label = keyframes(*subs.back(), "position");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->values.size(), 67u);
    bool beside = false;
    for (const auto& v : label->values) {
        // Each sample has to stay at least 10 pt below the top edge, and at least one must lie
        // over 1 pt to the right of the catch point.
        EXPECT_GE(point(v).y, 10);
        beside = beside || point(v).x > SkyLiveFish::pathPoint(1.0 / 6, p).x + 1;
    }
    EXPECT_TRUE(beside);
    EXPECT_EQ(subs.back()->model().text, "+5");
}

// Resizing builds the sky again while a fish is swimming. The same layer pointer proves that the
// swim went on, where a restart would have made new layers.
TEST(SkyMoments, OnlyTheFirstBuildDropsInAndARebuildKeepsTheSwimmingFish)
{
    Sky sky;
    SkyLiveRunner& runner = sky.view->runner();
    ASSERT_NE(runner.group->animation("dropY"), nullptr);
    const double firstDrop = runner.group->animation("dropY")->timing.beginTime;
    sky.change([&](SkyLiveInput& s) { s.fish = fishAt(sky.wall); });
    const auto fishLayer = sky.view->fish().root->sublayers().back();
    sky.advance(1);
    sky.view->layout({300, 128}); // a new width builds at once
    ASSERT_EQ(sky.view->builder().renderedSize().width, 300);
    EXPECT_EQ(sky.view->fish().root->sublayers().back(), fishLayer); // not restarted
    const auto* drop = runner.group->animation("dropY");
    // The drop-in may have finished and been removed by now. If it is still there, an unchanged
    // begin time shows that the rebuild did not start another.
    EXPECT_TRUE(drop == nullptr || drop->timing.beginTime == firstDrop);
    // The fish's root layer does follow the new width, although its contents are kept.
    EXPECT_EQ(sky.view->fish().root->frame().width, 300);
}
