/*
 * Drives the live sky view through weather inputs and layout passes on a hand-moved clock, then
 * inspects what it built. An input is stored until a size is known. After that the view's builder
 * makes a stack at once, as for a new width, or over many loop turns, as for new weather at the
 * same size, and the newest stack fades in over the older ones. A separate motion part eases the
 * ground speed and sets the rates of the ground, cloud and wind clocks. Most tests therefore apply
 * an input, lay out, change something, advance time and look at the stacks, layers or log lines.
 */
#include "Core/Runtime/Log.h"
#include "Core/Util/RasterLock.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/KeyframeAnimation.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "UI/Sky/SkyLiveView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace sky_live_view_test {

using namespace qelvane;
using layers::Layer;
using Key = SkyLiveStack::Key;

namespace {

// Keeps messages of one log category and ignores the others. It has to outlive the scoped sink
// that refers to it, so it is declared before that sink.
struct Lines : LogSink {
    std::vector<std::string> messages;
    void write(const LogEntry& entry) override
    {
        if (entry.category == "shell")
            messages.push_back(entry.message);
    }
    // Matches part of a message anywhere in the list, without regard to order. Tests clear the
    // list first when they care about what one action logged.
    bool any(const std::string& part) const
    {
        for (const auto& m : messages)
            if (m.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// A virtual loop whose boot-time and media clocks move together.
struct Harness {
    // Declaration order matters: the host is built from the loop and the clock, and the view from
    // the host and the loop. Destruction runs the other way, so the view goes before the things it
    // was given.
    VirtualMainLoop loop;
    std::shared_ptr<views::ManualAnimationClock> clock = std::make_shared<views::ManualAnimationClock>(100);
    layers::LayerHost host{loop, clock};
    std::shared_ptr<SkyLiveLayerDrawing> view = std::make_shared<SkyLiveLayerDrawing>(host, loop, nullptr);

    void advance(double seconds)
    {
        // In small steps, so the staged builds' 1 ms turns see the media clock move too.
        const int steps = std::max(1, static_cast<int>(std::ceil(seconds / 0.001)));
        for (int i = 0; i < steps; ++i) {
            // The media clock moves first, so a job fired by the loop on the next line already
            // sees the new time.
            clock->advanceBy(seconds / steps);
            loop.advanceBy(durationFromSeconds(seconds / steps));
        }
    }
    void finishStaging()
    {
        // Gives up after 2000 turns, about 2 s of virtual time, so a build that never ends fails
        // the checks that follow instead of hanging the run.
        for (int i = 0; i < 2000 && view->builder().isStaging(); ++i)
            advance(0.001);
    }
};

// The conditions go through forLiveSky() here, and tests that work out an expected key start from
// this same function, so both sides have been through the same step.
SkyLiveInput input(SkyConditions::Preset preset = SkyConditions::Preset::calm, SkyPhase phase = SkyPhase::day)
{
    SkyLiveInput in;
    in.conditions = SkyConditions::preset(phase, preset).forLiveSky();
    return in;
}

// Zero stands for no fade animation at all, which is how a first build is recognised.
double fadeOf(const SkyLiveStack& stack)
{
    const auto* fade = stack.back->animation("fade");
    return fade ? fade->timing.duration : 0;
}

} // namespace

TEST(SkyLiveView, EqualInputsDoNothingAndAnInputBeforeAnySizeOnlyStores)
{
    Harness h;
    h.view->apply(input());
    // Without a size there is nothing to draw, so the input is held and the first layout builds
    // from it.
    EXPECT_TRUE(h.view->stacks().empty());
    EXPECT_EQ(h.view->builder().renderedSize(), (gfx::Size{0, 0}));
    EXPECT_TRUE(h.view->input().has_value());

    h.view->layout({376, 128});
    ASSERT_EQ(h.view->stacks().size(), 1u);
    EXPECT_EQ(h.view->builder().renderedSize(), (gfx::Size{376, 128}));
    EXPECT_EQ(fadeOf(*h.view->stacks().back()), 0); // the first build has nothing to fade from
    const int builds = h.view->builder().builds();
    // The ground clock is compared as a whole after a second has passed. A repeated input that
    // restarted it would show up as a difference, even at an unchanged rate.
    const SkyClock ground = h.view->motion().groundClock();
    h.advance(1);
    h.view->apply(input());
    EXPECT_EQ(h.view->builder().builds(), builds);
    EXPECT_EQ(h.view->motion().groundClock(), ground); // no retarget either
    EXPECT_FALSE(h.view->builder().isStaging());
}

TEST(SkyLiveView, HeightSnapsToCompactOrFullWhileThePanelMoves)
{
    struct Step {
        std::vector<double> heights; // layout passes in order
        double builtAtOnce; // rendered height right after the passes
        double builtAfterQuiet; // rendered height 0.6 s later
        double startHeight;
    };
    const Step steps[] = {
        {{90, 128}, 128, 128, 56}, // growing: 128 on the first pass above 56, nothing after
        {{100}, 56, 100, 128}, // shrinking to rest at 100: 56 at once, 100 after the quiet
        {{127.7}, 127.7, 127.7, 56}, // within half a point of 128: built as it is
        {{56.4}, 56, 56.4, 56}, // within half a point of what is built: waits for the quiet
    };
    // Each step gets its own harness, so no pending quiet timer or kept art carries over from the
    // one before.
    for (const auto& step : steps) {
        Harness h;
        h.view->apply(input());
        h.view->layout({376, step.startHeight});
        ASSERT_EQ(h.view->builder().renderedSize().height, step.startHeight);
        for (double height : step.heights)
            h.view->layout({376, height});
        EXPECT_DOUBLE_EQ(h.view->builder().renderedSize().height, step.builtAtOnce) << step.heights.front();
        // 0.59 s and then 0.02 s more straddle the 0.6 s quiet time: the first check must still
        // see the immediate build and the second the settled one. For the pass at 100 that is 56
        // and then 100.
        h.advance(0.59);
        EXPECT_DOUBLE_EQ(h.view->builder().renderedSize().height, step.builtAtOnce) << step.heights.front();
        h.advance(0.02);
        EXPECT_DOUBLE_EQ(h.view->builder().renderedSize().height, step.builtAfterQuiet) << step.heights.front();
    }
}

TEST(SkyLiveView, AWidthChangeBuildsAtOnceAndLeavesTheQuietNothingToDo)
{
    Harness h;
    h.view->apply(input());
    h.view->layout({376, 128});
    // Only the width differs, so there is no snapping between heights and no wait. The new stack
    // takes over with a short fade of 0.35 s.
    h.view->layout({300, 128});
    EXPECT_EQ(h.view->builder().renderedSize(), (gfx::Size{300, 128}));
    ASSERT_FALSE(h.view->stacks().empty());
    EXPECT_DOUBLE_EQ(fadeOf(*h.view->stacks().back()), 0.35);
    const int builds = h.view->builder().builds();
    // Runs past the 0.6 s quiet time. The size on screen is already the final one, so the timer
    // must not cause a second build.
    h.advance(0.7);
    EXPECT_EQ(h.view->builder().builds(), builds);
}

TEST(SkyLiveView, DescribesAKeyForTheLog)
{
    Key key;
    key.phase = SkyPhase::dusk;
    key.overcast = 0.35;
    EXPECT_EQ(SkyLiveStackBuilder::describe(key), "dusk overcast 0.35");
    // A value that is not a number must be left out of the text, not printed. The rain set
    // afterwards still comes before the overcast, so the order is fixed by the description and not
    // by assignment.
    key.heatwave = std::numeric_limits<double>::quiet_NaN();
    key.rain = 0.4;
    EXPECT_EQ(SkyLiveStackBuilder::describe(key), "dusk rain 0.4 overcast 0.35");
    EXPECT_EQ(SkyLiveStackBuilder::describe(Key{}), "day");
}

TEST(SkyLiveView, CrossfadeTimesFollowWhatChanged)
{
    struct Case {
        const char* name;
        SkyConditions from;
        SkyConditions to;
        double fade;
    };
    // The first two rows use a place sky and get the slow fades, 60 and 30. The same change of
    // phase without one takes 4, which shows that the flag makes the difference.
    SkyConditions placeDay = SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm).forLiveSky();
    placeDay.placeSky = true;
    SkyConditions placeDusk = placeDay;
    placeDusk.phase = SkyPhase::dusk;
    SkyConditions placeSnow = placeDay;
    placeSnow.snow = 0.5;
    const SkyConditions day = SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm).forLiveSky();
    SkyConditions dusk = day;
    dusk.phase = SkyPhase::dusk;
    const SkyConditions rain = SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::rain).forLiveSky();
    const Case cases[] = {
        {"phase under a place sky", placeDay, placeDusk, 60},
        {"snow under a place sky", placeDay, placeSnow, 30},
        {"phase without a place sky", day, dusk, 4},
        {"weather", day, rain, 2.5},
    };
    for (const auto& c : cases) {
        Harness h;
        SkyLiveInput in;
        in.conditions = c.from;
        h.view->apply(in);
        h.view->layout({376, 128});
        in.conditions = c.to;
        h.view->apply(in);
        EXPECT_TRUE(h.view->builder().isStaging()) << c.name; // same size: staged over many turns
        h.finishStaging();
        // The old stack stays underneath while the new one fades in over it.
        ASSERT_EQ(h.view->stacks().size(), 2u) << c.name;
        EXPECT_DOUBLE_EQ(fadeOf(*h.view->stacks().back()), c.fade) << c.name;
        // The old front layers are hidden at once, so two sets of front effects do not show
        // together during the fade.
        EXPECT_EQ(h.view->stacks().front()->front->model().opacity, 0) << c.name;
        // A little past the end of the fade, after which the old stack must be gone.
        h.advance(c.fade + 0.06);
        EXPECT_EQ(h.view->stacks().size(), 1u) << c.name;
    }
}

TEST(SkyLiveView, AtMostThreeStacksLive)
{
    Harness h;
    h.view->apply(input());
    h.view->layout({376, 128});
    const SkyConditions::Preset presets[] = {SkyConditions::Preset::rain, SkyConditions::Preset::heatwave,
                                             SkyConditions::Preset::breezy};
    // Three changes follow the first build, which makes four stacks in all. The fades last longer
    // than the staging, so the oldest has to be removed before its time to keep within three.
    for (auto preset : presets) {
        h.view->apply(input(preset));
        h.finishStaging();
        EXPECT_LE(h.view->stacks().size(), 3u);
    }
    EXPECT_EQ(h.view->stacks().size(), 3u);
    EXPECT_EQ(h.view->stacks().back()->key, Key::of(input(SkyConditions::Preset::breezy).conditions, {376, 128}, true));
    // 3 s outlasts the 2.5 s weather fade, so just the newest stack remains.
    h.advance(3);
    EXPECT_EQ(h.view->stacks().size(), 1u);
}

TEST(SkyLiveView, ANewerKeyCancelsTheStagedBuild)
{
    Harness h;
    h.view->apply(input());
    h.view->layout({376, 128});
    h.view->apply(input(SkyConditions::Preset::rain));
    // Two milliseconds start the staged rain build without letting it finish, so the storm arrives
    // in the middle of it.
    h.advance(0.002);
    h.view->apply(input(SkyConditions::Preset::storm));
    EXPECT_EQ(*h.view->builder().targetKey(),
              Key::of(input(SkyConditions::Preset::storm).conditions, {376, 128}, true));
    h.finishStaging();
    // The day and the storm make two. A third would mean that the abandoned rain build had still
    // been shown.
    ASSERT_EQ(h.view->stacks().size(), 2u);
    EXPECT_EQ(h.view->stacks().back()->key.storm, input(SkyConditions::Preset::storm).conditions.storm);
}

TEST(SkyLiveView, ArtOfTheOldSizeIsKeptAndReusedWithinTwentySeconds)
{
    EXPECT_LE(SkyLiveStackBuilder::keptArtLimit, 4718592u);
    EXPECT_EQ(SkyLiveStackBuilder::keptArtLimit, 4718592u);
    // The limit itself is included: 4718592 is kept and one more is not.
    EXPECT_TRUE(SkyLiveStackBuilder::keepsArt(4718592));
    EXPECT_FALSE(SkyLiveStackBuilder::keepsArt(4718593));

    Lines lines;
    ScopedLogSink sink(lines);
    Harness h;
    h.view->apply(input());
    h.view->layout({376, 56});
    EXPECT_TRUE(lines.any("sky stack day built in"));
    EXPECT_TRUE(lines.any("(synchronous)"));
    // Changing size puts the 376x56 art aside for the way back. The check after it names the size
    // that was left, not the new one.
    h.view->layout({376, 128});
    EXPECT_TRUE(lines.any("sky art 376x56 kept")) << ::testing::PrintToString(lines.messages);
    EXPECT_TRUE(h.view->builder().hasOtherSizeArt());
    h.advance(1);
    // Cleared so that the next checks can be met only by what the coming layout logs.
    lines.messages.clear();
    h.view->layout({376, 56});
    EXPECT_TRUE(lines.any("sky stack day reused in")) << ::testing::PrintToString(lines.messages);
    // No misses means that each image the rebuild asked for was found in the kept art.
    EXPECT_TRUE(lines.any("(kept art, replay misses 0)"));
    // The full-size calm day is too big to keep.
    EXPECT_TRUE(lines.any("sky art 376x128 dropped"));

    h.view->layout({376, 128});
    EXPECT_TRUE(h.view->builder().hasOtherSizeArt());
    // 19.9 s and then 0.2 s more straddle the 20 s limit, so the art must last through the first
    // wait and be gone after the second.
    h.advance(19.9);
    EXPECT_TRUE(h.view->builder().hasOtherSizeArt());
    h.advance(0.2);
    EXPECT_FALSE(h.view->builder().hasOtherSizeArt());
    lines.messages.clear();
    h.view->layout({376, 56});
    EXPECT_FALSE(lines.any("reused"));
    EXPECT_TRUE(lines.any("sky stack day built in"));
}

TEST(SkyLiveView, TheFirstBuildTakesTheArtDrawnAheadForTheSizeItWasToldToExpect)
{
    // Background jobs run at once, as if a pool thread had drawn everything before the first layout.
    RasterLock::setBackgroundThreads([](std::function<void()> job) {
        job();
        return true;
    });
    // Takes the replacement threads away when the test ends, even if an assertion returns early.
    // Otherwise later tests in the same process would also run background jobs at once.
    struct Reset {
        ~Reset() { RasterLock::setBackgroundThreads({}); }
    } reset;
    // Returns a copy of the newest stack's images, so the list can still be compared after the
    // view has moved on. A stack without art makes value() throw.
    const auto art = [](const SkyLiveLayerDrawing& view) { return view.stacks().back()->art.value().images; };
    Harness plain;
    plain.view->apply(input());
    plain.view->layout({376, 128});
    ASSERT_EQ(plain.view->builder().artDrawnAhead(), nullptr) << "no size told: nothing drawn ahead";
    const SkyRaster::Art built = art(*plain.view);
    ASSERT_FALSE(built.empty());

    SkyLiveInput told = input();
    // Being told a size ahead of layout is what makes the builder draw art early. The plain
    // harness above had no such hint and drew nothing ahead.
    told.expectedSize = gfx::Size{376, 128};
    Harness ahead;
    ahead.view->apply(told);
    ASSERT_NE(ahead.view->builder().artDrawnAhead(), nullptr);
    // Holding a share here keeps the prefetch readable after the builder lets go of it.
    const std::shared_ptr<SkyArtPrefetch> prefetch = ahead.view->builder().artDrawnAhead();
    EXPECT_EQ(prefetch->drawnAhead(), 0u) << "handed over only once the turn that asked is over";
    ahead.loop.runUntilIdle();
    EXPECT_EQ(prefetch->drawnAhead(), built.size()) << "every image the build asks for";
    // The counter is static and may already hold misses from earlier builds, so the value before
    // and after is compared rather than checked against zero.
    const std::uint64_t misses = SkyRaster::replayMisses;
    ahead.view->layout({376, 128});
    EXPECT_EQ(ahead.view->builder().artDrawnAhead(), nullptr);
    EXPECT_EQ(SkyRaster::replayMisses, misses);
    const SkyRaster::Art taken = art(*ahead.view);
    ASSERT_EQ(taken.size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i) {
        SCOPED_TRACE(i);
        // An entry may have no image. Both lists must agree on that before either image is
        // dereferenced.
        ASSERT_EQ(taken[i].image.has_value(), built[i].image.has_value());
        if (built[i].image) {
            EXPECT_TRUE(taken[i].image->pixelsEqual(*built[i].image));
        }
    }

    // Laid out at another size, or gone from the window first: built as usual, the art left alone.
    Harness other;
    other.view->apply(told);
    // The art was drawn for a height of 128, so a layout at 56 must drop it and build at the real
    // size.
    other.view->layout({376, 56});
    EXPECT_EQ(other.view->builder().artDrawnAhead(), nullptr);
    EXPECT_EQ(other.view->stacks().back()->key.size, (gfx::Size{376, 56}));
    Harness left;
    left.view->apply(told);
    left.view->setInWindow(false);
    EXPECT_EQ(left.view->builder().artDrawnAhead(), nullptr);
}

TEST(SkyLiveView, LeavingTheWindowDropsKeptArtAndStagingAndCatchesUpOnReturn)
{
    Harness h;
    h.view->apply(input());
    h.view->layout({376, 56});
    h.view->layout({376, 128});
    h.advance(1);
    ASSERT_TRUE(h.view->builder().hasOtherSizeArt());

    h.view->apply(input(SkyConditions::Preset::storm, SkyPhase::night));
    ASSERT_TRUE(h.view->builder().isStaging());
    // Leaves halfway through staging with kept art in hand, so one call has to clear both.
    h.view->setInWindow(false);
    EXPECT_FALSE(h.view->builder().isStaging());
    EXPECT_FALSE(h.view->builder().hasOtherSizeArt());
    // Gives a build that was not really cancelled time to finish. The newest stack must still show
    // the old weather.
    h.advance(1);
    const Key wanted = Key::of(input(SkyConditions::Preset::storm, SkyPhase::night).conditions, {376, 128}, true);
    EXPECT_NE(h.view->stacks().back()->key, wanted);

    // Back with the same input: the sky must not stay on the old weather.
    h.view->setInWindow(true);
    // The input equals the one already stored, which normally does nothing. Here it must still
    // lead to a build, because the last one was cancelled before it was shown.
    h.view->apply(input(SkyConditions::Preset::storm, SkyPhase::night));
    h.finishStaging();
    EXPECT_EQ(h.view->stacks().back()->key, wanted);
}

TEST(SkyLiveView, StormFrontsSlideInOnlyOverAClearSky)
{
    struct Case {
        double overcast;
        bool slides;
    };
    // An overcast of 0.02 is already enough to stop the slide. Rain is set to 0 so that overcast
    // alone tells the two cases apart.
    for (const Case c : {Case{0, true}, Case{0.02, false}}) {
        Harness h;
        SkyLiveInput in = input();
        in.conditions.rain = 0;
        in.conditions.overcast = c.overcast;
        h.view->apply(in);
        h.view->layout({376, 128});
        h.view->apply(input(SkyConditions::Preset::storm));
        h.finishStaging();
        const auto& stack = *h.view->stacks().back();
        ASSERT_TRUE(stack.fronts);
        EXPECT_EQ(stack.fronts->animation("slide") != nullptr, c.slides) << c.overcast;
    }
}

TEST(SkyLiveView, RetimingKeepsLocalTime)
{
    auto parent = Layer::make();
    auto layer = Layer::make();
    parent->addSublayer(layer);
    parent->timeBase.speed = 2;
    layer->timeBase.speed = 1.5;
    const double before = layer->localTime(10);
    // A change of speed must keep the local time at that moment, or the animations on the layer
    // would jump. Only the rate afterwards may differ: 0.4 times the parent's 2 is 0.8 local
    // seconds per second.
    SkyTime::retime(*layer, 0.4, 10);
    EXPECT_NEAR(layer->localTime(10), before, 1e-9);
    EXPECT_NEAR(layer->localTime(11) - layer->localTime(10), static_cast<float>(0.4) * 2, 1e-6);
    const double begin = layer->timeBase.beginTime;
    // The stored speed has float precision, so the same 0.4 must be recognised as unchanged after
    // that conversion. Moving the begin time anyway would add rounding on each call.
    SkyTime::retime(*layer, 0.4, 20); // the same speed: nothing
    EXPECT_EQ(layer->timeBase.beginTime, begin);
    // A negative speed is taken as 0, so the layer freezes where it is instead of running
    // backwards.
    SkyTime::retime(*layer, -3, 20);
    EXPECT_EQ(layer->timeBase.speed, 0);
    EXPECT_NEAR(layer->localTime(30), layer->localTime(20), 1e-9);
}

TEST(SkyLiveView, AStripArmedAfterAThousandPointsStandsInPhase)
{
    auto layer = Layer::make();
    SkyLiveStack::Scroller strip{layer, 400, 0.5};
    // The strip moves at half the ground's pace, so 1000 points of ground are 500 of its own. Less
    // one span of 400, it stands at -100.
    SkyLiveMotion::armScroller(strip, 1000, 80, 50);
    EXPECT_DOUBLE_EQ(layer->model().transform.tx, -100);
    const auto* scroll = layer->animation("scroll");
    ASSERT_NE(scroll, nullptr);
    // An offset of 2 s for 100 points means the animation runs at 50 points a second, which is the
    // half pace of a ground at 100. The real ground speed of 80 is then reached by running the
    // layer at 0.8, without touching the animation.
    EXPECT_DOUBLE_EQ(scroll->timing.timeOffset, 2);
    EXPECT_DOUBLE_EQ(scroll->timing.beginTime, 1);
    // The layer's local time at the moment of arming equals the animation's begin time, so the
    // animation starts right there and the offset alone decides the phase.
    EXPECT_DOUBLE_EQ(layer->localTime(50), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(layer->timeBase.speed), 0.8f);
}

TEST(SkyLiveView, GroundSpeedEasesTowardTheLoad)
{
    Harness h;
    SkyLiveInput in = input();
    in.conditions.load = 0;
    h.view->apply(in);
    h.view->layout({376, 128});
    EXPECT_EQ(h.view->motion().speed(), 0);
    in.conditions.load = 0.95; // 260 points per second
    h.view->apply(in);
    // One step closes about 28 per cent of the gap: 260 x 0.2835 = 73.7. It happens inside
    // apply(), before time has moved.
    EXPECT_NEAR(h.view->motion().speed(), 73.7, 0.05); // the first step runs at once
    EXPECT_TRUE(h.view->motion().isEasing());
    double last = h.view->motion().speed();
    while (h.view->motion().isEasing()) {
        h.advance(0.066);
        if (h.view->motion().isEasing()) {
            // 5.2 is 2 per cent of 260. While easing goes on the gap must be larger than that, and
            // once it is not, the speed lands on exactly 260 instead of creeping towards it.
            EXPECT_GT(260 - h.view->motion().speed(), 5.2);
            last = h.view->motion().speed();
        }
    }
    EXPECT_EQ(h.view->motion().speed(), 260);
    EXPECT_LT(last, 260);
}

TEST(SkyLiveView, ClockRatesAtRestAndUnderReduceMotion)
{
    Harness h;
    SkyLiveInput in = input();
    // Resting stops the ground, but clouds and wind keep a pace of their own even with no wind or
    // breeze set.
    in.conditions.resting = true;
    in.conditions.breezy = 0;
    in.conditions.wind = 0;
    h.view->apply(in);
    h.view->layout({376, 128});
    EXPECT_EQ(h.view->motion().groundClock().rate, 0);
    EXPECT_DOUBLE_EQ(h.view->motion().cloudClock().rate, 4);
    EXPECT_DOUBLE_EQ(h.view->motion().windClock().rate, 136);

    in.conditions.resting = false;
    in.conditions.load = 0.5;
    in.conditions.breezy = 0.5;
    // Load and breeze are both raised here, so the zero rates below come from reduced motion and
    // not from calm weather.
    in.reduceMotion = true;
    h.view->apply(in);
    h.advance(3);
    EXPECT_EQ(h.view->motion().groundClock().rate, 0);
    EXPECT_EQ(h.view->motion().cloudClock().rate, 0);
    EXPECT_EQ(h.view->motion().windClock().rate, 0);
    EXPECT_EQ(h.view->windHost()->model().opacity, 0);
    EXPECT_EQ(h.view->windHost()->timeBase.speed, 0);
}

TEST(SkyLiveView, GaitBeatsComeOnShiftsUpAtLeastSixSecondsApart)
{
    Harness h;
    SkyLiveInput in = input();
    in.conditions.load = 0.3; // trotting
    h.view->apply(in);
    h.view->layout({376, 128});
    in.conditions.load = 0.6; // up into running
    h.view->apply(in);
    EXPECT_EQ(h.view->motion().gaitBeats(), 1);
    // Going down a gait gives no beat. It only puts the load back where the next rise can count.
    in.conditions.load = 0.3;
    h.view->apply(in);
    h.advance(5);
    in.conditions.load = 0.95;
    h.view->apply(in);
    EXPECT_EQ(h.view->motion().gaitBeats(), 1); // under 6 s since the last
    in.conditions.load = 0.3;
    h.view->apply(in);
    // 7 s after the first beat, this rise counts. The one refused at 5 s did not start a new wait,
    // or 2 s more would not have been enough.
    h.advance(2);
    in.conditions.load = 0.95;
    h.view->apply(in);
    EXPECT_EQ(h.view->motion().gaitBeats(), 2);
    in.reduceMotion = true;
    in.conditions.load = 0.3;
    h.view->apply(in);
    // Long enough for the 6 s gap to be over, so reduced motion is what holds the count at 2.
    h.advance(7);
    in.conditions.load = 0.95;
    h.view->apply(in);
    EXPECT_EQ(h.view->motion().gaitBeats(), 2);
}

TEST(SkyLiveView, LowPowerDimsTheSky)
{
    Harness h;
    SkyLiveInput in = input();
    in.conditions.lowPower = true;
    h.view->apply(in);
    h.view->layout({376, 128});
    EXPECT_FLOAT_EQ(static_cast<float>(h.view->dim()->model().opacity), 0.15f);
    EXPECT_EQ(h.view->dim()->animation("dim"), nullptr); // a rebuild sets it at once
    in.conditions.lowPower = false;
    h.view->apply(in);
    // The model goes to its final value at once, and the 2.5 s animation carries the visible
    // change. Reading the model therefore tells where the dimming ends, not how it looks now.
    EXPECT_EQ(h.view->dim()->model().opacity, 0);
    ASSERT_NE(h.view->dim()->animation("dim"), nullptr);
    EXPECT_DOUBLE_EQ(h.view->dim()->animation("dim")->timing.duration, 2.5);
}

TEST(SkyLiveView, FadeMaskCoversTheBottomFourteenPoints)
{
    Harness h;
    h.view->layout({376, 128});
    const auto& locations = h.view->fadeMask()->model().locations;
    ASSERT_EQ(locations.size(), 3u);
    // The middle stop is where the last 14 points begin: (128 - 14) / 128 = 0.890625.
    EXPECT_DOUBLE_EQ(locations[1], (128.0 - 14) / 128);
    // At 10 points high the same sum gives -0.4, so the stop has to be held at 0 to stay inside
    // the layer.
    h.view->layout({376, 10});
    EXPECT_EQ(h.view->fadeMask()->model().locations[1], 0);
}

namespace {

// What is compared between two layouts: the resting height, the width and whether the text fade is
// present. Equality is exact, so the same size must give the very same random values.
struct Streak {
    double y, width;
    bool fades;
    bool operator==(const Streak&) const = default;
};

// Reads the model values in sublayer order, so the moving position along x plays no part in the
// comparison.
std::vector<Streak> streaks(const SkyLiveLayerDrawing& view)
{
    std::vector<Streak> out;
    for (const auto& layer : view.windHost()->sublayers())
        out.push_back(
            {layer->model().position.y, layer->model().bounds.width, layer->animation("textFade") != nullptr});
    return out;
}

} // namespace

TEST(SkyLiveView, WindStreaksAreTheSameForTheSameSizeAndFadeBeforeTheText)
{
    Harness h;
    h.view->apply(input(SkyConditions::Preset::breezy));
    h.view->layout({376, 128});
    const auto tall = streaks(*h.view);
    ASSERT_EQ(tall.size(), 12u);
    int fading = 0;
    for (const auto& s : tall) {
        EXPECT_GE(s.y, 8);
        EXPECT_LT(s.y, 99);
        EXPECT_GE(s.width, 18);
        EXPECT_LT(s.width, 40);
        // Streaks from 10 to 70 points down cross the text and need the fade. Those above or below
        // pass clear of it.
        EXPECT_EQ(s.fades, s.y >= 10 && s.y <= 70) << s.y;
        fading += s.fades;
    }
    // Makes sure that at least one streak lies in the text's band, as the key times checked next
    // are taken from one of them.
    EXPECT_GT(fading, 0);
    const layers::KeyframeAnimation* fade = nullptr;
    for (const auto& layer : h.view->windHost()->sublayers())
        if (const auto* f = dynamic_cast<const layers::KeyframeAnimation*>(layer->animation("textFade")))
            fade = f;
    ASSERT_NE(fade, nullptr);
    // A streak starts 40 points past the right edge and travels 456 in all. From 416 it reaches
    // 296 after 120 points, a key time of about 0.263, and 256 after 160, about 0.351, so it fades
    // between those two places.
    const double span = 376 + 80, start = 376 + 40;
    ASSERT_EQ(fade->keyTimes.size(), 4u);
    EXPECT_DOUBLE_EQ(fade->keyTimes[1], (start - 296) / span);
    EXPECT_DOUBLE_EQ(fade->keyTimes[2], (start - 256) / span);

    // The low header leaves no streak with a text fade. Returning to 128 must then bring back the
    // first set exactly, rather than a new random one.
    h.view->layout({376, 56});
    for (const auto& s : streaks(*h.view)) {
        EXPECT_LT(s.y, 34);
        EXPECT_FALSE(s.fades);
    }
    h.view->layout({376, 128});
    EXPECT_EQ(streaks(*h.view), tall);
}

TEST(SkyLiveView, ASlowRecolourOfTheWindLastsItsMediaTime)
{
    Harness h;
    SkyConditions day = SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm).forLiveSky();
    day.placeSky = true;
    // With the load at 0 the wind rate stays at 136, which gives the fixed host speed the duration
    // below is worked out from.
    day.load = 0; // the wind clock at 136 points a second: host speed 0.68
    SkyLiveInput in;
    in.conditions = day;
    h.view->apply(in);
    h.view->layout({376, 128});
    EXPECT_FLOAT_EQ(static_cast<float>(h.view->windHost()->timeBase.speed), 0.68f);
    for (const auto& layer : h.view->windHost()->sublayers())
        EXPECT_EQ(layer->animation("recolor"), nullptr);
    in.conditions.phase = SkyPhase::dusk;
    h.view->apply(in);
    h.finishStaging();
    const auto* recolor = h.view->windHost()->sublayers().front()->animation("recolor");
    ASSERT_NE(recolor, nullptr);
    // The animation runs in the host's local time, which passes at 0.68 of the media clock. A 60 s
    // fade therefore needs 60 x 0.68 = 40.8 local seconds, while a plain 60 would outlast the
    // sky's own fade by some 28 s. The tolerance allows for the speed's float precision.
    EXPECT_NEAR(recolor->timing.duration, 40.8, 1e-5);
}

TEST(SkyLiveView, TheChargingSparkShowsOnlyWithMotion)
{
    for (double height : {56.0, 128.0}) {
        Harness h;
        SkyLiveInput in = input();
        in.conditions.charging = true;
        h.view->apply(in);
        h.view->layout({376, height});
        // This copy keeps the spark alive after the view drops it, so its missing superlayer can
        // still be checked at the end.
        const auto spark = h.view->chargingSpark();
        ASSERT_NE(spark, nullptr);
        // The spark sits 15 points in from the right edge, 376 - 15 = 361, and slightly higher in
        // the low header.
        EXPECT_EQ(spark->model().position, (gfx::Point{361, height < 100 ? 9.0 : 11.0}));
        EXPECT_EQ(spark->superlayer(), h.view->fxHost().get());
        EXPECT_NE(spark->animation("blink"), nullptr);
        // Charging stays on, so the spark goes because of reduced motion. It must leave the layer
        // tree as well as the view's own pointer.
        in.reduceMotion = true;
        h.view->apply(in);
        EXPECT_EQ(h.view->chargingSpark(), nullptr);
        EXPECT_EQ(spark->superlayer(), nullptr);
    }
}

} // namespace sky_live_view_test
