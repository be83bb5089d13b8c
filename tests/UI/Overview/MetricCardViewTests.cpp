/*
 * Mounts overview cards in a test host and checks what a user would get from them: the spoken
 * labels in the semantics tree, the areas the host reports as damaged, and the pixels themselves.
 * Samples go in through the metrics store, never straight to a card, so a test also covers the
 * path from store to view. The usual order is to edit the store or a setting, let the host settle,
 * then read labels or damage. Taking damage also resets it, so where a test takes it decides which
 * repaints it sees.
 */
#include "../PanelRootHarness.h"

#include "Metrics/Providers/MetricsFixture.h"
#include "Metrics/Store/MetricsStore.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "Toolkit/Views/Semantics.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/Screens/Overview/CPUCard.h"
#include "UI/Screens/Common/FlexChart.h"
#include "UI/Screens/Overview/GPUCard.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Screens/Overview/MemoryCard.h"
#include "UI/Screens/Overview/NetworkCard.h"
#include "UI/Screens/Root/OverviewCardViews.h"
#include "Support/DamageRepaint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace metric_card_view_test {

using namespace views;
using uitest::PanelHarness;

// Adds mounting at a fixed size, label reading and store edits to the panel harness. Samples may
// be applied before or after show(), but labels() dereferences the host and so needs a mounted
// view first.
struct CardHarness : PanelHarness {
    // The default size is that of a medium card; tests of other sizes pass their own, for instance
    // 352 by 76 for a wide one. The view is framed to the same size it is mounted at, so the card
    // fills the host.
    void show(View card, Size size = {172, 160})
    {
        mountAt(std::move(card).frame(size.width, size.height), size, env());
    }
    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (const SemanticElement& e : semanticsOf(*host))
            out.push_back(e.label);
        return out;
    }
    // Changes the store's current sample through `edit` and hands it back for `kinds`.
    template<class F>
    void sample(MetricKinds kinds, F edit)
    {
        // The edit works on a copy of the current snapshot, so fields it leaves alone keep their
        // earlier values across successive samples.
        MetricsSnapshot s = model->metrics().snapshot();
        edit(s);
        model->metrics().apply(std::move(s), kinds, true);
        // Before the first show() there is no host to settle; the sample then simply waits in the
        // store for the card to be mounted.
        if (host)
            settle();
    }
};

// The fixed parts take 40 and 10 points, so a slot 70 high leaves the chart exactly its minimum of
// 20, while 69 leaves 19 and the chart must vanish.
TEST(FlexChartTest, ShowsItsChartFromItsMinimumAndLeavesTheSpaceEmptyBelowIt)
{
    std::vector<double> gapsBelow;
    for (double height : {70.0, 69.0}) {
        CardHarness h;
        View slot = VStack(HAlign::leading, 0,
                           {
                               Shape::rect().fill(views::ColorPair(gfx::Color::black())).frame(100, 40),
                               FlexChart{.minimum = 20, .content = [] { return View(Text("chart")); }},
                               Text("below").frame(std::nullopt, 10),
                           });
        h.show(slot, {100, height});
        const bool shown = h.element("chart").has_value();
        EXPECT_EQ(shown, height == 70) << height;
        // The slot keeps its place either way: the text below stays at the bottom.
        ASSERT_TRUE(h.element("below").has_value());
        // Distance from the bottom of the lower text to the bottom of the slot. It must be the
        // same at both heights, which shows that the hidden chart still takes up the remaining
        // space.
        gapsBelow.push_back(height - h.element("below")->maxY());
    }
    EXPECT_NEAR(gapsBelow[0], gapsBelow[1], 1e-6);
    EXPECT_TRUE(FlexChart::shows(20, 20));
    EXPECT_FALSE(FlexChart::shows(20, 19));
}

TEST(MetricCardViewTest, EachCardIsOneElementWithItsSpokenLabel)
{
    CardHarness h;
    // 69.5 percent must be spoken as 70, so the label rounds instead of truncating.
    h.sample(MetricKinds::cpu, [](MetricsSnapshot& s) { s.cpu.total = 0.695; });
    h.show(CPUCard{CardContext{.size = CardSize::medium}});
    EXPECT_EQ(h.labels(), std::vector<std::string>{"CPU, 70 percent, normal"});

    // The memory and gpu parts are optional and are dereferenced here without a check, so the
    // harness's starting sample has to contain both.
    h.sample(MetricKinds::memory, [](MetricsSnapshot& s) { s.memory->pressure = MemoryPressure::critical; });
    h.show(MemoryCard{CardContext{.size = CardSize::large}}, {352, 216});
    ASSERT_EQ(h.labels().size(), 1u);
    // Just the two ends are compared, because the usage spoken between them comes from the
    // harness's own sample and is not set here.
    EXPECT_TRUE(h.labels()[0].starts_with("Memory, "));
    EXPECT_TRUE(h.labels()[0].ends_with(", Pressure critical"));

    h.sample(MetricKinds::gpu, [](MetricsSnapshot& s) { s.gpu->utilization = 0.426; });
    h.show(GPUCard{CardContext{.size = CardSize::wide}}, {352, 76});
    EXPECT_EQ(h.labels(), std::vector<std::string>{"GPU, 43 percent"});
}

TEST(MetricCardViewTest, TheNetworkCardSpeaksBytesWhateverTheUnit)
{
    CardHarness h;
    // Bits are chosen before mounting, so a label that followed the setting would fail from its
    // first reading.
    h.model->settings().monitoring.networkUnit.set(NetworkUnit::bits);
    h.sample(MetricKinds::network, [](MetricsSnapshot& s) {
        s.network.downBps = 0;
        s.network.upBps = 0;
    });
    h.show(NetworkCard{CardContext{.size = CardSize::small}}, {112, 104});
    EXPECT_EQ(h.labels(), std::vector<std::string>{"Network, down 0 KB/s, up 0 KB/s"});
}

TEST(MetricCardViewTest, TheNetworkUnitRedrawsTheCardAtOnce)
{
    CardHarness h;
    h.show(NetworkCard{CardContext{.size = CardSize::medium}});
    // Body evaluations counted so far. A higher count after settling proves that the card was
    // rebuilt, which the label cannot show because it does not change with the unit.
    const std::size_t before = h.host->stats().bodies;
    h.model->settings().monitoring.networkUnit.set(NetworkUnit::bits);
    // Asked before settle(), so that the setting alone, without a new sample, has to mark the host
    // as needing an update.
    EXPECT_TRUE(h.host->needsUpdate());
    h.settle();
    EXPECT_GT(h.host->stats().bodies, before);
    // The spoken label stays in bytes.
    EXPECT_EQ(h.labels()[0].find("bps"), std::string::npos);
}

TEST(MetricCardViewTest, CardsWithoutTheirPartDrawNothing)
{
    CardHarness h;
    h.sample(MetricKinds::gpu | MetricKinds::memory, [](MetricsSnapshot& s) {
        s.gpu.reset();
        s.memory.reset();
    });
    // The test only means something if the store really dropped both parts, so it looks at the
    // store before judging the cards.
    if (h.model->metrics().gpu() || h.model->metrics().memory())
        GTEST_SKIP() << "the store keeps an absent part";
    h.show(GPUCard{CardContext{.size = CardSize::medium}});
    EXPECT_TRUE(h.labels().empty());
    h.show(MemoryCard{CardContext{.size = CardSize::medium}});
    EXPECT_TRUE(h.labels().empty());
}

TEST(MetricCardViewTest, UnderReduceMotionNothingRepaintsBetweenSamples)
{
    CardHarness h;
    // The heights 216, 160, 76 and 104 with three gaps of 8 come to 580, so the whole stack fits
    // the 600 point host and no card escapes the damage check by being cut off.
    View cards = VStack(
        HAlign::leading, 8,
        {
            View(CPUCard{CardContext{.size = CardSize::large, .playEntrance = true, .height = 216}}).frame(352, 216),
            View(MemoryCard{CardContext{.size = CardSize::medium, .playEntrance = true}}).frame(172, 160),
            View(NetworkCard{CardContext{.size = CardSize::wide, .playEntrance = true}}).frame(352, 76),
            View(GPUCard{CardContext{.size = CardSize::small, .playEntrance = true}}).frame(112, 104),
        });
    // Reduce motion is set around the whole stack, so it reaches the four cards at once; show()
    // offers no place for it.
    h.mountAt(std::move(cards).environment<ReduceMotionKey>(true), Size{352, 600}, h.env());
    h.pass(std::chrono::seconds(2));
    for (int sample = 0; sample < 3; ++sample) {
        h.sample(MetricKinds::all, [&](MetricsSnapshot& s) {
            // Successive samples must differ or there would be nothing to repaint: the time moves
            // on by 2 seconds, the CPU goes 0.8, 0.2, 0.8 and the download rate 1000, 2000, 3000.
            s.timestamp = s.timestamp.addingSeconds(2);
            s.cpu.total = sample % 2 ? 0.2 : 0.8;
            s.network.downBps = 1000.0 * (sample + 1);
        });
        EXPECT_GT(h.host->takeDamage().width, 0) << "a sample repaints";
        h.pass(std::chrono::seconds(1));
        EXPECT_FALSE(h.host->needsUpdate());
        // The sample's own damage was taken above, so whatever is found here arose during the
        // quiet second after it.
        const Rect damage = h.host->takeDamage();
        EXPECT_TRUE(damage.width <= 0 || damage.height <= 0) << "repainted between samples at sample " << sample;
    }
}

TEST(MetricCardViewTest, TheRegistryMakesTheMetricCardsInEverySize)
{
    for (const char* id : {"cpu", "memory", "network", "gpu", "heat", "battery", "disk", "qelreport"}) {
        // The lookup is dereferenced unchecked: an id that the registry does not know ends the run
        // instead of failing an expectation.
        const OverviewCardKind& kind = *OverviewCardRegistry::kind(id);
        EXPECT_TRUE(OverviewCardViews::factories().contains(id)) << id;
        for (CardSize size : kind.sizes) {
            CardHarness h;
            const GridSpan span = kind.span(size);
            // A grid cell is 52 by 20 with gaps of 8. Three columns give 3 * 52 + 2 * 8 = 172 and
            // six rows give 6 * 20 + 5 * 8 = 160, the medium frame used by the other tests.
            const Size frame{span.cols * 52.0 + (span.cols - 1) * 8.0, span.rows * 20.0 + (span.rows - 1) * 8.0};
            h.show(OverviewCardViews::make(kind, CardContext{.size = size, .height = frame.height}), frame);
            ASSERT_EQ(h.labels().size(), 1u) << id;
            EXPECT_NE(h.labels()[0], kind.title) << id << " is still the placeholder";
        }
    }
}

// Four cards as a sample repaints them: only where the host reports damage, each rectangle cleared first.
struct RepaintedCards {
    CardHarness h;
    Size size{352, 600};
    std::optional<gfx::Image> image;

    static View cards()
    {
        return VStack(HAlign::leading, 8,
                      {
                          View(CPUCard{CardContext{.size = CardSize::large, .height = 216}}).frame(352, 216),
                          View(MemoryCard{CardContext{.size = CardSize::medium}}).frame(172, 160),
                          View(NetworkCard{CardContext{.size = CardSize::wide}}).frame(352, 76),
                          View(GPUCard{CardContext{.size = CardSize::small}}).frame(112, 104),
                      });
    }
    RepaintedCards()
    {
        gfx::ensureGuiApplication();
        h.mountAt(cards().environment<ReduceMotionKey>(true), size, h.env());
        h.host->setClock(std::make_shared<LoopAnimationClock>(h.loop));
        image = gfx::Image::createForPoints(size, 2);
        paint({{0, 0, size.width, size.height}});
        // Drops the damage left from mounting, which the full paint has just covered, so the first
        // sample repaints its own areas alone.
        h.host->takeDamageRegion();
    }
    void paint(const std::vector<Rect>& region) { test::repaintDamage(*image, *h.host, region); }
    // A sample, then a second and a half of frames, each repainting its damage.
    void sample(double cpu)
    {
        h.sample(MetricKinds::all, [&](MetricsSnapshot& s) {
            s.timestamp = s.timestamp.addingSeconds(2);
            s.cpu.total = cpu;
        });
        // 45 frames of 33 ms make 1485 ms. Painting comes before the time step, so the damage of
        // the last step is still open after the loop and needs the extra paint below.
        for (int frame = 0; frame < 45; ++frame) {
            paint(h.host->takeDamageRegion());
            h.pass(std::chrono::milliseconds(33));
        }
        paint(h.host->takeDamageRegion());
    }
    // The same cards drawn whole by a host made for the model as it stands.
    gfx::Image fresh()
    {
        // Uses the same environment, loop, clock, size and scale as the repainted cards, so that a
        // differing pixel can be put down to the way of painting.
        Host other(cards().environment<ReduceMotionKey>(true),
                   h.env().with<UIRuntimeKey>(UIRuntime::on(h.loop, h.clock)));
        other.update(size);
        auto out = gfx::Image::createForPoints(size, 2);
        gfx::RasterCanvas canvas(*out, gfx::CanvasOrientation::yDown);
        other.draw(canvas);
        return *out;
    }
};

// Pixels whose channels differ by more than `over` in all.
int metricCardsDiffering(const gfx::Image& a, const gfx::Image& b, int over)
{
    int differing = 0;
    // The bounds come from the first image, so the second must be at least as large.
    for (int y = 0; y < a.heightPx(); ++y)
        for (int x = 0; x < a.widthPx(); ++x) {
            const gfx::Rgba8 p = a.premultipliedPixel(x, y), q = b.premultipliedPixel(x, y);
            // The four channel differences are added up. With a limit of 4, a pixel off by one in
            // each channel still counts as equal, while a sum of 5 counts as differing.
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a) > over)
                ++differing;
        }
    return differing;
}

// The card bodies are stamped from bitmaps while the readings change over them: what the samples changed,
// a critical CPU card's look included, shows as on cards drawn afresh, and nothing stale stays.
TEST(MetricCardViewTest, RepaintsAfterSamplesMatchCardsDrawnAfresh)
{
    RepaintedCards cards;
    // The load goes up to 0.97, back to 0.45 and up again to 0.98, so the critical look has to be
    // both drawn and fully removed by damage repaints.
    for (double cpu : {0.3, 0.5, 0.4, 0.97, 0.45, 0.98}) {
        cards.sample(cpu);
        const gfx::Image fresh = cards.fresh();
        ASSERT_EQ(fresh.widthPx(), cards.image->widthPx());
        // Blending through a bitmap may round a channel by one.
        EXPECT_EQ(metricCardsDiffering(*cards.image, fresh, 4), 0) << "after the sample at " << cpu;
    }
}

} // namespace metric_card_view_test
} // namespace qelvane
