#include "UI/Screens/Header/HeaderGreetingBlock.h"

#include "Core/Runtime/Observable.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qelvane {
namespace {

using namespace views;

struct Line {
    std::string text;
    std::string key;
    bool operator==(const Line&) const = default;
};

// The block in a box with room below it, showing the line `shown` points at.
struct Block {
    const Observable<Line>* shown;
    bool reduceMotion = false;
    bool operator==(const Block& o) const { return shown == o.shown && reduceMotion == o.reduceMotion; }
    View body(Ctx&) const
    {
        const Line line = shown->get();
        return View(HeaderGreetingBlock{.greeting = "Good afternoon, Orwen",
                                        .moodLine = line.text,
                                        .moodKey = line.key,
                                        .light = false,
                                        .halo = false})
            .frame(300, 90, Alignment::topLeading())
            .environment<ReduceMotionKey>(reduceMotion);
    }
};

struct Fixture {
    Observable<Line> shown{Line{"Mochi strolls along.", "running-strolling"}};
    std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>(5.0);
    std::unique_ptr<Host> host;
    explicit Fixture(bool reduceMotion)
    {
        gfx::ensureGuiApplication();
        host = std::make_unique<Host>(Block{&shown, reduceMotion});
        host->setClock(clock);
        host->update(Size{300, 90});
    }
    void show(Line line)
    {
        shown.set(line);
        host->update(Size{300, 90});
    }
    // The lowest row, in points from the top, that holds ink.
    double inkBottom()
    {
        host->update(Size{300, 90});
        const auto image = ImageRenderer::render(*host, Proposal::of(Size{300, 90}), 2);
        EXPECT_TRUE(image);
        if (!image)
            return 0;
        for (int y = 0; y < image->heightPx(); ++y) // pixel rows count from the bottom
            for (int x = 0; x < image->widthPx(); ++x)
                if (image->pixel(x, y).a > 0.1)
                    return (image->heightPx() - y) / 2.0;
        return 0;
    }
};

// A change of mood or gait pushes the new line up from below while the old one leaves upwards, both fading.
TEST(HeaderGreetingBlock, ANewMoodKeyPushesTheLineUpFromTheBottom)
{
    Fixture f(false);
    const double rest = f.inkBottom();
    ASSERT_GT(rest, 20);
    f.show({"Mochi sprints flat out!", "running-sprinting"});
    f.clock->setTime(5.12);
    EXPECT_GT(f.inkBottom(), rest + 3) << "the new line is still on its way up";
    f.clock->setTime(7);
    EXPECT_NEAR(f.inkBottom(), rest, 1);
}

// Under reduce motion the lines only cross-fade; a new sentence for the same key changes in place.
TEST(HeaderGreetingBlock, ReduceMotionFadesAndTheSameKeyChangesInPlace)
{
    for (const bool reduce : {true, false}) {
        Fixture f(reduce);
        const double rest = f.inkBottom();
        f.show({reduce ? "Mochi sprints flat out!" : "Mochi ambles about.",
                reduce ? "running-sprinting" : "running-strolling"});
        f.clock->setTime(5.08);
        EXPECT_LE(f.inkBottom(), rest + 0.5) << reduce;
    }
}

} // namespace
} // namespace qelvane
