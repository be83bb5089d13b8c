#include "Core/Runtime/Observable.h"
#include "UI/FormHarness.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Layers/LayerStillCache.h"
#include "UI/Screens/Header/SkyLiveView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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

    explicit Frames(const SkyLiveInput& first) : input(first)
    {
        gfx::ensureGuiApplication();
        mountAt(views::View(SkyOwner{&input}), {376, 128});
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
