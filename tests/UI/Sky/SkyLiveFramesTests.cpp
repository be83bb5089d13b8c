#include "Core/Runtime/Observable.h"
#include "UI/FormHarness.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/LayerStillCache.h"
#include "UI/Sky/SkyLiveView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace qelvane;
using namespace std::chrono_literals;

namespace sky_live_frames_test {

// The live sky as its owner shows it: re-evaluated with every new input, as the header is with every sample.
struct SkyOwner {
    Observable<SkyLiveInput>* input;

    views::View body(views::Ctx&) const
    {
        return views::View(SkyLiveView{.input = input->get(), .controller = nullptr});
    }
};

struct Frames : uitest::FormHarness {
    Observable<SkyLiveInput> input;

    explicit Frames(const SkyLiveInput& first, double scale = 1) : input(first)
    {
        gfx::ensureGuiApplication();
        mountAt(views::View(SkyOwner{&input}), {376, 128}, views::Env().with<views::DisplayScaleKey>(scale));
        paint(); // the size reaches the sky while it draws
        pass(30s); // built, faded in, still
        paint();
        (void)host->takeDamage();
    }
    void paint()
    {
        auto image = gfx::Image::createForPoints({376, 128}, 1);
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host->draw(canvas);
    }
    std::uint64_t frames() const { return local<SkyLiveView>().host->frameNumber(); }
};

SkyLiveInput stillDay()
{
    SkyLiveInput input;
    input.conditions = SkyConditions::preset(SkyPhase::day, SkyConditions::Preset::calm).forLiveSky();
    input.conditions.load = 0.3;
    input.reduceMotion = true;
    return input;
}

} // namespace sky_live_frames_test

using namespace sky_live_frames_test;

// Under Reduce Motion a sample that changes nothing the sky shows draws nothing; one that does is drawn.
TEST(SkyLiveFrames, AStillSkyDrawsAFrameOnlyForAChangeItShows)
{
    struct Case {
        const char* name;
        void (*change)(SkyLiveInput&);
        bool drawn;
    };
    const Case cases[] = {
        {"the same sample again", [](SkyLiveInput&) {}, false},
        {"another load", [](SkyLiveInput& i) { i.conditions.load = 0.62; }, false},
        {"another load band", [](SkyLiveInput& i) { i.loadBand = 2; }, false},
        {"low power dims the sky", [](SkyLiveInput& i) { i.conditions.lowPower = true; }, true},
    };
    for (const Case& c : cases) {
        Frames f(stillDay());
        ASSERT_FALSE(f.local<SkyLiveView>().host->isRequestingFrames()) << c.name;
        const std::uint64_t before = f.frames();
        SkyLiveInput next = stillDay();
        c.change(next);
        f.input.set(next);
        f.settle(); // the owner re-evaluates and the sky asks for display
        f.pass(3s);
        EXPECT_EQ(f.frames() > before, c.drawn) << c.name;
        EXPECT_EQ(!f.host->takeDamage().isEmpty(), c.drawn) << c.name;
    }
}

// While the runner rests, the landscape is copied from one bitmap under the stars that twinkle; while the ground
// scrolls it is drawn layer by layer, as it moves on every frame.
TEST(SkyLiveFrames, TheLandscapeIsKeptAsOneBitmapWhileTheRunnerRests)
{
    for (const bool resting : {true, false}) {
        SkyLiveInput input;
        input.conditions = SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::calm).forLiveSky();
        input.conditions.load = resting ? 0.05 : 0.8;
        input.conditions.resting = resting;
        Frames f(input);
        ASSERT_FALSE(f.local<SkyLiveView>().view->stacks().empty());
        const auto land = SkyLiveStack::find(f.local<SkyLiveView>().view->stacks().back()->back, "land");
        ASSERT_TRUE(land);
        for (int frame = 0; frame < 3; ++frame) {
            f.pass(40ms);
            f.paint();
        }
        EXPECT_EQ(land->stillCache().holdsBitmap(), resting) << (resting ? "resting" : "running");
    }
}

// A calm day asks for frames only as often as what moves can show: fewer than the header's 30, and yet no cloud
// moves more than a device pixel from one frame to the next, so at 1x it needs about half the frames of 2x. A dusk
// sky's twinkling stars ask for at most 20, which the grid gives as 15. A wind that blows the streaks and sways the
// grass asks for all 30.
TEST(SkyLiveFrames, FramesComeAsOftenAsTheSkyCanShowAChange)
{
    struct Case {
        SkyPhase phase;
        SkyConditions::Preset preset;
        double scale;
        double fewest, most; // frames a second
    };
    const Case cases[] = {
        {SkyPhase::day, SkyConditions::Preset::calm, 1, 4, 8},
        {SkyPhase::day, SkyConditions::Preset::calm, 2, 8, 15.5},
        {SkyPhase::dusk, SkyConditions::Preset::calm, 1, 10, 20},
        {SkyPhase::day, SkyConditions::Preset::breezy, 1, 29, 31},
        {SkyPhase::day, SkyConditions::Preset::breezy, 2, 29, 31},
    };
    for (const Case& c : cases) {
        const bool calm = c.preset == SkyConditions::Preset::calm;
        SCOPED_TRACE(std::string(c.phase == SkyPhase::dusk ? "dusk, " : "") + (calm ? "calm" : "breezy") + " at " +
                     std::to_string(c.scale));
        SkyLiveInput input;
        input.conditions = SkyConditions::preset(c.phase, c.preset).forLiveSky();
        input.conditions.load = 0.05;
        input.conditions.resting = true;
        Frames f(input, c.scale);
        const auto& host = *f.local<SkyLiveView>().host;
        ASSERT_EQ(host.backingScale(), c.scale);
        const auto cloud = SkyLiveStack::find(f.local<SkyLiveView>().view->stacks().back()->back, "cloud5");
        ASSERT_TRUE(cloud);
        // Each frame the host runs, drawn or not (one that changes no pixel is not drawn).
        std::vector<double> xs;
        double last = host.frameTime();
        for (int turn = 0; turn < 200; ++turn) { // 2 s in steps shorter than any frame
            f.pass(10ms);
            if (host.frameTime() != last) {
                last = host.frameTime();
                xs.push_back(cloud->presentation(last).position.x);
            }
        }
        const double perSecond = double(xs.size()) / 2;
        EXPECT_GE(perSecond, c.fewest);
        EXPECT_LE(perSecond, c.most);
        ASSERT_GT(xs.size(), 4u);
        for (std::size_t i = 1; calm && i < xs.size(); ++i)
            EXPECT_LE(std::abs(xs[i] - xs[i - 1]) * c.scale, 1 + 1e-9) << "frame " << i;
    }
}
