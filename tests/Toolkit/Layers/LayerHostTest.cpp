#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/KeyframeAnimation.h"
#include "Toolkit/Layers/LayerHost.h"
#include "TestAnimations.h"
#include "Toolkit/Views/LoopAnimationClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

namespace qelvane::layers {
namespace {

using namespace std::chrono_literals;

struct HostFixture : ::testing::Test {
    VirtualMainLoop loop{10s};
    LayerHost host{loop, std::make_shared<views::LoopAnimationClock>(loop)};
    int frames = 0;

    HostFixture()
    {
        host.setOnFrame([this] { ++frames; });
    }

    std::shared_ptr<Layer> addLayer()
    {
        auto layer = Layer::make();
        layer->setFrame({0, 0, 10, 10});
        host.root()->addSublayer(layer);
        return layer;
    }
};

using testing::fadeIn;

TEST_F(HostFixture, StillTreeRequestsNoFrames)
{
    addLayer()->model().backgroundColor = gfx::Color::white();
    loop.advanceBy(5s);
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(host.isRequestingFrames());

    host.setNeedsDisplay(); // a model change: one frame, then nothing
    loop.advanceBy(5s);
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(host.isRequestingFrames());
    EXPECT_EQ(loop.pendingTimerCount(), 0u);
}

// With unchanged frames skipped, a frame asked for is drawn only when the tree changed or moved since the last one.
TEST_F(HostFixture, UnchangedFramesAreNotDrawnWhenTheHostSkipsThem)
{
    using Change = std::function<void(Layer&)>;
    BasicAnimation held = fadeIn(0, 0.2);
    held.removedOnCompletion = false;
    held.timing.fillMode = FillMode::forwards;
    const struct {
        const char* name;
        Change change;
        int drawn;
    } cases[] = {
        {"nothing changed", [](Layer&) {}, 0},
        {"a model property", [](Layer& l) { l.model().backgroundColor = gfx::Color::black(); }, 1},
        {"a sublayer added", [](Layer& l) { l.addSublayer(Layer::make()); }, 1},
        {"a sublayer removed", [](Layer& l) { l.sublayers().front()->removeFromSuperlayer(); }, 1},
        {"a mask set", [](Layer& l) { l.setMask(Layer::make()); }, 1},
        {"a finished animation removed", [](Layer& l) { l.removeAnimation("held"); }, 1},
        {"all animations removed", [](Layer& l) { l.removeAllAnimations(); }, 1},
        {"a change deep below", [](Layer& l) { l.sublayers().front()->model().opacity = 0.5; }, 1},
    };
    for (const auto& c : cases) {
        VirtualMainLoop caseLoop{10s};
        LayerHost skipping{caseLoop, std::make_shared<views::LoopAnimationClock>(caseLoop)};
        skipping.setSkipsUnchangedFrames(true);
        int drawn = 0;
        skipping.setOnFrame([&] { ++drawn; });
        auto layer = Layer::make();
        layer->addSublayer(Layer::make());
        layer->addAnimation("held", held);
        skipping.root()->addSublayer(layer);
        caseLoop.advanceBy(1s); // the fade runs, its last frame is drawn, then all holds still
        ASSERT_FALSE(skipping.isRequestingFrames()) << c.name;
        skipping.setNeedsDisplay(); // the same again
        caseLoop.advanceBy(1s);
        const int before = drawn;
        c.change(*layer);
        skipping.setNeedsDisplay();
        caseLoop.advanceBy(1s);
        EXPECT_EQ(drawn - before, c.drawn) << c.name;
        EXPECT_FALSE(skipping.isRequestingFrames()) << c.name;
    }
}

TEST_F(HostFixture, AHostThatSkipsDrawsTheLastFrameOfAnAnimationAndByDefaultDrawsEveryFrameAskedFor)
{
    host.setSkipsUnchangedFrames(true);
    auto layer = addLayer();
    layer->addAnimation("fade", fadeIn(0, 0.5));
    loop.advanceBy(2s);
    const int moving = frames;
    EXPECT_GE(moving, 29);
    // The frame after the end shows the model again.
    EXPECT_DOUBLE_EQ(layer->presentation(host.mediaTime()).opacity, 1);
    host.setNeedsDisplay();
    loop.advanceBy(1s);
    EXPECT_EQ(frames, moving);

    host.setSkipsUnchangedFrames(false);
    host.setNeedsDisplay();
    loop.advanceBy(1s);
    EXPECT_EQ(frames, moving + 1);
}

// Fast motion under a layer that shows nothing does not set the rate; once it shows, it does.
TEST_F(HostFixture, AnimationsUnderAnInvisibleLayerDoNotRaiseTheFrameRate)
{
    const auto running = [](double fps) {
        BasicAnimation a = fadeIn(0, 1);
        a.timing.repeatCount = MediaTiming::forever;
        a.preferredFrameRateRange = {0, fps, fps};
        return a;
    };
    addLayer()->addAnimation("slow", running(30));
    auto cover = addLayer();
    cover->model().opacity = 0;
    auto fast = Layer::make();
    cover->addSublayer(fast);
    fast->addAnimation("fast", running(120));
    loop.advanceBy(1s);
    int before = frames;
    loop.advanceBy(1s);
    EXPECT_NEAR(frames - before, 30, 2);

    cover->model().opacity = 1;
    host.setNeedsDisplay();
    loop.advanceBy(1s);
    before = frames;
    loop.advanceBy(1s);
    EXPECT_NEAR(frames - before, 60, 2);
}

TEST_F(HostFixture, FramesRunWhileAnAnimationRunsThenStop)
{
    auto layer = addLayer();
    int finished = 0;
    BasicAnimation a = fadeIn(0, 1); // begins now
    a.completion = [&](bool done) { finished += done ? 1 : 100; };
    layer->addAnimation("fade", a);
    EXPECT_TRUE(host.isRequestingFrames());

    loop.advanceBy(3s);
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(host.isRequestingFrames());
    EXPECT_FALSE(layer->hasAnimations()); // removed on completion
}

TEST_F(HostFixture, AnAnimationDueWithinANanosecondStillLetsTimeMoveOn)
{
    // Begins a fraction of a nanosecond from now: the frame waits for the clock's next tick instead of
    // being posted again and again at the same instant.
    auto layer = addLayer();
    layer->addAnimation("fade", fadeIn(host.mediaTime() + 2e-10, 0.5));
    loop.advanceBy(1s);
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 33);
    EXPECT_FALSE(host.isRequestingFrames());
}

TEST_F(HostFixture, SlowAnimationsAskForFewerFrames)
{
    auto layer = addLayer();
    BasicAnimation drift = fadeIn(host.mediaTime(), 10);
    drift.preferredFrameRateRange = {15, 30, 30};
    layer->addAnimation("drift", drift);
    loop.advanceBy(1s);
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 31);

    BasicAnimation quick = fadeIn(host.mediaTime(), 10); // leaves the rate to the host
    layer->addAnimation("quick", quick);
    frames = 0;
    loop.advanceBy(1s);
    EXPECT_GE(frames, 58);
    EXPECT_LE(frames, 61);
}

// A flip-book of `steps` opacities, one pass every `seconds`, for ever, from `begin`.
KeyframeAnimation flipBook(int steps, double seconds, double begin)
{
    KeyframeAnimation book("opacity");
    for (int i = 0; i < steps; ++i)
        book.values.emplace_back(double(i) / steps);
    book.calculationMode = CalculationMode::discrete;
    book.timing.duration = seconds;
    book.timing.beginTime = begin;
    book.timing.repeatCount = MediaTiming::forever;
    book.removedOnCompletion = false;
    return book;
}

// The step a flip-book of `steps` shows on `layer` as the last frame stood.
int shownStep(const LayerHost& host, const Layer& layer, int steps)
{
    return static_cast<int>(std::lround(layer.presentation(host.frameTime()).opacity * steps));
}

// A flip-book left to the host changes only at its steps: frames come as often as it steps (on the host's
// grid of lines, at most its rate), and none of its steps is missed.
TEST_F(HostFixture, AFlipBookAsksForFramesAsOftenAsItSteps)
{
    const struct {
        const char* name;
        int steps;
        double seconds;
        double clockSpeed;
        std::vector<double> keyTimes;
        FrameRateRange range;
        bool linear;
        double framesASecond;
        bool everyStepShown;
    } cases[] = {
        {"15 steps a second", 12, 0.8, 1, {}, {}, false, 15, true},
        {"under a clock twice as fast", 12, 0.8, 2, {}, {}, false, 30, true},
        {"uneven key times: the shortest step sets the rate", 4, 1, 1, {0, 0.1, 0.5, 0.6}, {}, false, 10, true},
        {"faster than the host: the host's rate", 6, 0.05, 1, {}, {}, false, 60, false},
        {"a range of its own holds", 12, 0.8, 1, {}, {0, 0, 7.5}, false, 7.5, false},
        {"a linear pass moves between steps", 12, 0.8, 1, {}, {}, true, 60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualMainLoop caseLoop{10s};
        LayerHost caseHost{caseLoop, std::make_shared<views::LoopAnimationClock>(caseLoop)};
        auto clock = Layer::make();
        clock->timeBase.speed = c.clockSpeed;
        auto layer = Layer::make();
        clock->addSublayer(layer);
        caseHost.root()->addSublayer(clock);
        // Begun between two lines: a step that falls on a line could show on either side of it.
        KeyframeAnimation book = flipBook(c.steps, c.seconds, clock->localTime(caseHost.mediaTime() + 0.007));
        book.keyTimes = c.keyTimes;
        book.preferredFrameRateRange = c.range;
        if (c.linear)
            book.calculationMode = CalculationMode::linear;
        layer->addAnimation("book", book);
        int caseFrames = 0;
        std::vector<int> shown;
        caseHost.setOnFrame([&] {
            ++caseFrames;
            shown.push_back(shownStep(caseHost, *layer, c.steps));
        });
        caseLoop.advanceBy(1s);
        caseFrames = 0;
        shown.clear();
        caseLoop.advanceBy(2s);
        EXPECT_NEAR(caseFrames / 2.0, c.framesASecond, 1.0);
        if (c.everyStepShown && c.keyTimes.empty()) {
            for (std::size_t i = 1; i < shown.size(); ++i)
                ASSERT_EQ((shown[i] - shown[i - 1] + c.steps) % c.steps, 1) << "frame " << i;
        }
    }
}

// A steady travel wants a frame for each device pixel it moves (on the host's grid of lines, within its range):
// more frames would show no new pixel.
TEST_F(HostFixture, ASteadyTravelAsksForAFrameForEachDevicePixel)
{
    const struct {
        const char* name;
        double pointsPerSecond;
        double scale;
        double clockSpeed;
        FrameRateRange range;
        double framesASecond;
    } cases[] = {
        {"14.5 points a second at 1x", 14.5, 1, 1, {0, 30, 30}, 15},
        {"the same at 2x", 14.5, 2, 1, {0, 30, 30}, 30},
        {"under a clock twice as fast", 14.5, 1, 2, {0, 30, 30}, 30},
        {"faster than its range: the range's rate", 100, 1, 1, {0, 30, 30}, 30},
        {"slower than its range's minimum: the minimum", 1, 1, 1, {10, 30, 30}, 10},
        {"no range: up to the host's rate", 40, 2, 1, {}, 60},
        {"no travel: the range alone", 0, 1, 1, {0, 30, 30}, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualMainLoop caseLoop{10s};
        LayerHost caseHost{caseLoop, std::make_shared<views::LoopAnimationClock>(caseLoop)};
        caseHost.setBackingScale(c.scale);
        auto clock = Layer::make();
        clock->timeBase.speed = c.clockSpeed;
        auto layer = Layer::make();
        clock->addSublayer(layer);
        caseHost.root()->addSublayer(clock);
        BasicAnimation drift("transform.translation.x");
        drift.fromValue = 0.0;
        drift.toValue = -50.0;
        drift.timing.duration = 50 / std::max(c.pointsPerSecond, 1.0);
        drift.timing.repeatCount = MediaTiming::forever;
        drift.removedOnCompletion = false;
        drift.preferredFrameRateRange = c.range;
        drift.travelPointsPerSecond = c.pointsPerSecond;
        layer->addAnimation("drift", drift);
        int caseFrames = 0;
        caseHost.setOnFrame([&] { ++caseFrames; });
        caseLoop.advanceBy(1s);
        caseFrames = 0;
        caseLoop.advanceBy(2s);
        EXPECT_NEAR(caseFrames / 2.0, c.framesASecond, 1.0);
    }
}

// A host rounds a rate under 30 to an even number of lines, so it shares them with hosts at 30; it rounds to more
// frames, unless something running allows no more than it would then get.
TEST_F(HostFixture, ARateOnTheGridStaysWithinWhatItsAnimationsAllow)
{
    const struct {
        const char* name;
        std::vector<FrameRateRange> ranges;
        double framesASecond;
    } cases[] = {
        {"a twinkle at 10 to 20: 15, not 30", {{10, 20, 20}}, 15},
        {"beside a blink that wants 30: 30", {{10, 20, 20}, {10, 30, 30}}, 30},
        {"20 preferred with 30 allowed: 30", {{10, 30, 20}}, 30},
        {"12 at most: 10", {{4, 12, 12}}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualMainLoop caseLoop{10s};
        LayerHost caseHost{caseLoop, std::make_shared<views::LoopAnimationClock>(caseLoop)};
        int i = 0;
        for (const FrameRateRange& range : c.ranges) {
            auto layer = Layer::make();
            caseHost.root()->addSublayer(layer);
            BasicAnimation fade("opacity");
            fade.fromValue = 0.2;
            fade.toValue = 1.0;
            fade.timing.duration = 1.5 + i++;
            fade.timing.repeatCount = MediaTiming::forever;
            fade.removedOnCompletion = false;
            fade.preferredFrameRateRange = range;
            layer->addAnimation("fade", fade);
        }
        int caseFrames = 0;
        caseHost.setOnFrame([&] { ++caseFrames; });
        caseLoop.advanceBy(1s);
        caseFrames = 0;
        caseLoop.advanceBy(2s);
        EXPECT_NEAR(caseFrames / 2.0, c.framesASecond, 1.0);
    }
}

// A loop whose timers wake a little late, by turns 0 and 1.5 ms, as a busy machine's do.
class LateLoop final : public MainLoop {
public:
    explicit LateLoop(VirtualMainLoop& inner) : m_inner(inner) {}
    Duration now(TimerClock clock) const override { return m_inner.now(clock); }
    void post(Task task) override { m_inner.post(std::move(task)); }
    TimerHandle postAfter(Duration delay, Duration tolerance, Task task, TimerClock clock) override
    {
        m_late = !m_late;
        return m_inner.postAfter(delay + (m_late ? 1500us : 0us), tolerance, std::move(task), clock);
    }
    TimerHandle postRepeating(Duration interval, Duration tolerance, Task task) override
    {
        return m_inner.postRepeating(interval, tolerance, std::move(task));
    }
    bool isLoopThread() const override { return m_inner.isLoopThread(); }
    using MainLoop::postAfter;

private:
    VirtualMainLoop& m_inner;
    bool m_late = false;
};

// A frame that wakes late stands for the line it was due on: a flip-book whose steps fall just after the lines
// still steps once a frame, where sampling at the wake-up would show some steps twice and skip others.
TEST(LayerHostLateWakes, AFrameShowsTheLineItWasDueOnNotTheWakeUp)
{
    VirtualMainLoop inner{10s};
    LateLoop loop{inner};
    LayerHost host{loop, std::make_shared<views::LoopAnimationClock>(loop), 30};
    auto layer = Layer::make();
    host.root()->addSublayer(layer);
    // 15 steps a second, each 0.5 ms after a line of the 60 a second (10 s is on a line).
    layer->addAnimation("book", flipBook(12, 0.8, host.mediaTime() + 0.0005));
    std::vector<int> shown;
    std::vector<double> times;
    host.setOnFrame([&] {
        shown.push_back(shownStep(host, *layer, 12));
        times.push_back(host.frameTime());
    });
    inner.advanceBy(3s);
    ASSERT_GT(shown.size(), 40u);
    for (std::size_t i = 2; i < shown.size(); ++i) {
        ASSERT_EQ((shown[i] - shown[i - 1] + 12) % 12, 1) << "frame " << i;
        // On the grid: 4 lines apart, whatever the wake-up.
        EXPECT_NEAR(times[i] - times[i - 1], 4.0 / 60, 1e-6) << "frame " << i;
    }
}

TEST_F(HostFixture, WaitsWithoutFramesForAnAnimationThatBeginsLater)
{
    auto layer = addLayer();
    layer->addAnimation("later", fadeIn(host.mediaTime() + 5, 0.5));
    loop.advanceBy(4900ms);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(loop.pendingTimerCount(), 1u);
    loop.advanceBy(1s);
    EXPECT_GT(frames, 20);
    EXPECT_FALSE(host.isRequestingFrames());
}

TEST_F(HostFixture, StoppedTimeBaseAndKeptEndNeedNoFrames)
{
    auto layer = addLayer();
    BasicAnimation loopForever = fadeIn(0, 1);
    loopForever.timing.repeatCount = MediaTiming::forever;
    layer->timeBase.speed = 0;
    layer->addAnimation("loop", loopForever);
    loop.advanceBy(2s);
    EXPECT_EQ(frames, 0);

    layer->timeBase.speed = 1;
    BasicAnimation kept = fadeIn(host.mediaTime(), 0.5);
    kept.removedOnCompletion = false;
    kept.timing.fillMode = FillMode::forwards;
    layer->removeAnimation("loop");
    layer->addAnimation("kept", kept);
    loop.advanceBy(2s);
    const int afterEnd = frames;
    loop.advanceBy(2s);
    EXPECT_EQ(frames, afterEnd);
    EXPECT_DOUBLE_EQ(layer->presentation(host.mediaTime()).opacity, 1);
}

TEST_F(HostFixture, MediaTimeStopsWhileTheMachineSleeps)
{
    auto layer = addLayer();
    layer->addAnimation("fade", fadeIn(host.mediaTime(), 2));
    loop.advanceBy(1s);
    const double before = layer->presentation(host.mediaTime()).opacity;
    loop.sleepMachine(1h);
    EXPECT_DOUBLE_EQ(layer->presentation(host.mediaTime()).opacity, before);
    EXPECT_NEAR(before, 0.5, 0.02);
}

TEST_F(HostFixture, EmitterKeepsFramesGoingUntilItStops)
{
    auto emitter = Layer::make(LayerKind::emitter);
    EmitterCell cell;
    cell.birthRate = 5;
    emitter->emitterCells = {cell};
    host.root()->addSublayer(emitter);
    host.setNeedsDisplay();
    loop.advanceBy(1s);
    EXPECT_GT(frames, 50);

    emitter->model().birthRate = 0;
    host.setNeedsDisplay();
    loop.advanceBy(1s);
    const int stopped = frames;
    loop.advanceBy(1s);
    EXPECT_EQ(frames, stopped);
}

TEST_F(HostFixture, SizeAndBackingScaleReachTheTree)
{
    auto deep = Layer::make();
    auto middle = addLayer();
    middle->addSublayer(deep);
    gfx::Size laidOut{};
    host.setOnLayout([&](gfx::Size s) { laidOut = s; });
    host.setSize({376, 200});
    EXPECT_EQ(laidOut, (gfx::Size{376, 200}));
    EXPECT_EQ(host.root()->model().bounds, (gfx::Rect{0, 0, 376, 200}));

    host.setBackingScale(1);
    EXPECT_EQ(host.root()->model().contentsScale, 1);
    EXPECT_EQ(deep->model().contentsScale, 1);
    host.setBackingScale(2);
    EXPECT_EQ(deep->model().contentsScale, 2);
    deep->model().contentsScale = 3; // set by its owner after the change: kept until the next change
    host.setBackingScale(2);
    EXPECT_EQ(deep->model().contentsScale, 3);
}

} // namespace
} // namespace qelvane::layers
