/*
 * Checks the layer trees a sky stack builds from weather conditions, a size, a particle switch and
 * a start time. A key summarises those inputs, and the key tests compare keys alone to see when
 * they match and when a slow fade applies. The other tests build real stacks, look layers up by
 * name in the back and then the front tree, and compare frames, images and animation values with
 * worked figures. Time is always passed in as a number, so an animated value can be read at a
 * chosen moment without waiting. Rasterising goes through static SkyRaster state, which the
 * fixture clears before each stack test.
 */
#include "Core/Util/SeededRandom.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Layers/KeyframeAnimation.h"
#include "UI/Sky/SkyLiveStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace sky_live_stack_test {

using namespace qelvane;
using layers::Layer;

namespace {

using Key = SkyLiveStack::Key;

// Both sides of a fade table row start from this same key, so whatever the row's lambda changes is
// the whole difference between them. Changing a value here shifts the meaning of each row that
// relies on it.
Key placeKey()
{
    Key key;
    key.placeSky = true;
    key.size = {376, 128};
    key.phase = SkyPhase::dusk;
    return key;
}

SkyConditions conditions(SkyPhase phase)
{
    SkyConditions c = SkyConditions::preset(phase, SkyConditions::Preset::calm);
    return c;
}

// The key comes from the same conditions, size and particle switch that the stack is given, so the
// two cannot disagree. The start time is not part of the key.
std::unique_ptr<SkyLiveStack> build(const SkyConditions& c, gfx::Size size, bool particles = true, double now = 0)
{
    return std::make_unique<SkyLiveStack>(Key::of(c, size, particles), c, now);
}

// The back tree wins when both trees hold the name, and the result is empty when neither does.
// Callers that go on to use the layer need to know it exists or assert it first.
std::shared_ptr<Layer> named(const SkyLiveStack& stack, const std::string& name)
{
    if (auto found = SkyLiveStack::find(stack.back, name))
        return found;
    return SkyLiveStack::find(stack.front, name);
}

// Counts the root itself as well as everything below it. An empty root gives 0, so the result of
// named() can be passed straight in.
int count(const std::shared_ptr<Layer>& root, const std::string& name)
{
    if (!root)
        return 0;
    int n = root->name == name ? 1 : 0;
    for (const auto& sub : root->sublayers())
        n += count(sub, name);
    return n;
}

// Visits a parent before its sublayers and siblings in order, which lets two trees of the same
// shape be paired index by index. The root must not be empty, as it is dereferenced at once.
void walk(const std::shared_ptr<Layer>& root, const std::function<void(const Layer&)>& visit)
{
    visit(*root);
    for (const auto& sub : root->sublayers())
        walk(sub, visit);
}

// Reads the animated value at the given time, not the model value. The layer must exist and must
// yield a value, since neither is checked here.
double opacityAt(const std::shared_ptr<Layer>& layer, double time)
{
    return std::get<double>(*layer->presentationValue("opacity", time));
}

// Stacks keep no actions of their own; what rasterising leaves behind is reset for each test.
struct StackTest : testing::Test {
    // Clearing before each test, not after, also removes what another suite in the same process
    // left in these static members.
    void SetUp() override
    {
        gfx::ensureGuiApplication();
        SkyRaster::recording.reset();
        SkyRaster::replay.reset();
        SkyRaster::captured.reset();
    }
};

} // namespace

// The newer key is asked and the older one is the argument, so each row reads as a change from the
// first to the second. An empty result means that no slow fade applies.
TEST(SkyLiveStackKey, SlowFadeTable)
{
    struct Case {
        const char* name;
        std::function<void(Key& from, Key& to)> change;
        std::optional<double> fade;
    };
    const std::vector<Case> cases{
        {"phase only",
         [](Key& a, Key& b) {
             // Wind and heat move together with the phase here, and the 60 still stands. The next
             // row shows that a change of overcast does not get the same allowance.
             a.phase = SkyPhase::dusk;
             b.phase = SkyPhase::night;
             b.wind = 0.3;
             b.heatwave = 0.2;
         },
         60},
        {"phase and overcast",
         [](Key& a, Key& b) {
             a.phase = SkyPhase::dusk;
             b.phase = SkyPhase::night;
             b.overcast = 0.4;
         },
         std::nullopt},
        {"snow starts",
         [](Key& a, Key& b) {
             // Snow going from 0.02 to 0.04 counts as starting, even though rain jumps to 0.5 at
             // the same time.
             a.snow = 0.02;
             b.snow = 0.04;
             b.rain = 0.5;
         },
         30},
        {"snow from 0.03",
         [](Key& a, Key& b) {
             // 0.03 is still low enough to start from, while the next row's 0.04 already counts as
             // snowing and gets no slow fade.
             a.snow = 0.03;
             b.snow = 0.05;
         },
         30},
        {"more snow",
         [](Key& a, Key& b) {
             a.snow = 0.04;
             b.snow = 0.2;
         },
         std::nullopt},
        {"not a place sky",
         [](Key& a, Key& b) {
             // Just the older key loses its place sky. The newer one still has it, so this shows
             // that one side is not enough.
             a.placeSky = false;
             b.phase = SkyPhase::night;
         },
         std::nullopt},
        {"other size",
         [](Key&, Key& b) {
             b.size = {376, 56};
             b.phase = SkyPhase::night;
         },
         std::nullopt},
        {"particles",
         [](Key&, Key& b) {
             b.particles = false;
             b.phase = SkyPhase::night;
         },
         std::nullopt},
        {"wind only", [](Key&, Key& b) { b.wind = 0.5; }, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh pair for each row keeps one row's changes out of the next.
        Key from = placeKey(), to = placeKey();
        c.change(from, to);
        EXPECT_EQ(to.slowFade(from), c.fade) << c.name;
    }
}

TEST(SkyLiveStackKey, MoonPhaseTakesPartInEquality)
{
    Key a = placeKey(), b = placeKey();
    EXPECT_EQ(a, b);
    // Giving one key a moon phase must break equality, and giving the other the same value must
    // restore it. If the moon were left out of the comparison, two skies with different moons
    // would pass as the same.
    b.moonPhase = 0.5;
    EXPECT_NE(a, b);
    a.moonPhase = 0.5;
    EXPECT_EQ(a, b);
}

TEST_F(StackTest, RowsAtBothHeaderHeights)
{
    struct Row {
        const char* name;
        double top, bottom;
    };
    // Clouds, fog, heat and overcast are raised together so that the rows looked up below are
    // there to be measured in a single stack.
    SkyConditions c = conditions(SkyPhase::day);
    c.clouds = 1;
    c.fog = 0.5;
    c.heatwave = 0.5;
    c.overcast = 0.5;
    // Tops and bottoms are in points from the top of the stack. The ground begins at 40 in the low
    // header and at 105 in the full one, and several rows keep their distance to it: the mountains
    // end 3 points below that line, at 40 + 3 = 43 and 105 + 3 = 108.
    const std::vector<std::pair<double, std::vector<Row>>> heights{
        {56,
         {{"mountains", 16, 43},
          {"farHills", 22, 43},
          {"trees", 0, 44},
          {"nearHills", 29, 43},
          {"groundMarks", 40, 49},
          {"grass", 30, 42},
          {"props", 8, 46},
          {"stratus", 0, 37},
          {"cloudDeck", 0, 32},
          {"stormFronts", 0, 31.2},
          {"fogVeil", 13.6, 43},
          {"fogBands", 15.2, 44},
          {"haze", 24, 40},
          {"ground", 40, 56}}},
        {128,
         {{"mountains", 41, 108},
          {"farHills", 59, 108},
          {"trees", 43, 109},
          {"nearHills", 77, 108},
          {"groundMarks", 105, 114},
          {"grass", 90, 107},
          {"props", 50, 115},
          {"stratus", 37, 76},
          {"cloudDeck", 0, 81},
          {"stormFronts", 0, 80.8},
          {"fogVeil", 32.4, 108},
          {"fogBands", 64.8, 109},
          {"haze", 61, 105},
          {"ground", 105, 128}}},
    };
    for (const auto& [height, rows] : heights) {
        const auto stack = build(c, {376, height});
        for (const Row& row : rows) {
            const auto layer = named(*stack, row.name);
            ASSERT_TRUE(layer) << row.name;
            EXPECT_NEAR(layer->frame().minY(), row.top, 1e-9) << height << " " << row.name;
            EXPECT_NEAR(layer->frame().maxY(), row.bottom, 1e-9) << height << " " << row.name;
        }
    }
}

TEST_F(StackTest, AFlatStackHasNoUpsideDownRows)
{
    // At 8 points high there is no room for the rows, so a height worked out as bottom minus top
    // could turn negative. Such a row has to collapse to 0 instead, as the trees do below.
    const auto stack = build(SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::storm), {376, 8});
    int layers = 0;
    for (const auto& root : {stack->back, stack->front})
        walk(root, [&](const Layer& layer) {
            ++layers;
            EXPECT_GE(layer.model().bounds.height, 0) << layer.name;
            EXPECT_GE(layer.model().bounds.width, 0) << layer.name;
        });
    // Without this, a walk that met hardly any layers would pass with nothing checked.
    EXPECT_GT(layers, 20);
    EXPECT_EQ(named(*stack, "trees")->frame().height, 0);
}

TEST_F(StackTest, CloudsFollowTheirAmount)
{
    // Slots do not fill from 0 upwards: at 0.05 the first cloud to appear is slot 2, and 0.04 is
    // still too little for one. At 5.5 / 12 the six slots 0 to 5 are present.
    for (auto [amount, slots] :
         std::vector<std::pair<double, std::vector<int>>>{{0.04, {}}, {0.05, {2}}, {5.5 / 12, {0, 1, 2, 3, 4, 5}}}) {
        SkyConditions c = conditions(SkyPhase::day);
        c.clouds = amount;
        const auto stack = build(c, {376, 128});
        std::vector<int> made;
        for (const auto& cloud : stack->clouds)
            made.push_back(cloud.index);
        EXPECT_EQ(made, slots) << amount;
        EXPECT_EQ(stack->cloudHost->sublayers().size(), slots.size());
        EXPECT_EQ(stack->cloudHost->superlayer(), stack->back.get());
        for (const auto& cloud : stack->clouds) {
            // For a width of 376 the start is 446 and the span 516, and 446 - 516 = -70. The path
            // therefore reaches 70 points past either edge, leaving a cloud room to be out of view
            // when it wraps.
            EXPECT_EQ(cloud.start, 376 + 70);
            EXPECT_EQ(cloud.span, 376 + 140);
            EXPECT_NEAR(cloud.layer->model().position.y, stack->painter.cloudY(cloud.index), 1e-9);
        }
    }
}

TEST_F(StackTest, ParticlesOffKeepsStarsFirefliesAndPuddlesOnly)
{
    SkyConditions c = SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::storm);
    c.rain = 0.8;
    c.storm = 0;
    c.placeSky = true;
    c.clouds = 1;
    c.fog = 0.2;
    c.snow = 0.5;
    c.breezy = 0;
    // Rain at 0.8 and snow at 0.5 would normally fill the front tree, so finding it empty below is
    // the work of the particle switch. Starting at 12 s means a moving strip would already have an
    // offset.
    const auto off = build(c, {376, 128}, false, 12);
    EXPECT_TRUE(named(*off, "stars"));
    EXPECT_TRUE(named(*off, "puddles"));
    EXPECT_FALSE(named(*off, "lightning"));
    EXPECT_TRUE(off->front->sublayers().empty());
    EXPECT_FALSE(named(*off, "cloudDeck")->hasAnimations());
    EXPECT_FALSE(named(*off, "fogBands")->hasAnimations());
    // A moving strip carries its current offset in the model transform, so an identity transform
    // shows that no clock phase was applied.
    EXPECT_EQ(named(*off, "cloudDeck")->model().transform, gfx::AffineTransform{});
    EXPECT_EQ(count(named(*off, "puddles"), "ring"), 0);
    SkyConditions clear = SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::calm);
    const auto still = build(clear, {376, 128}, false);
    ASSERT_TRUE(still->fireflies);
    // With no animation to drive it, a firefly's brightness has to sit in the model itself.
    EXPECT_EQ(still->fireflies->sublayers().front()->model().opacity, 0.8);
    for (const auto& star : named(*still, "stars")->sublayers())
        EXPECT_FALSE(star->hasAnimations());

    // The same weather with the storm back and particles on, to show that the layers and
    // animations missing above do appear.
    c.storm = 1;
    const auto on = build(c, {376, 128}, true, 12);
    EXPECT_TRUE(named(*on, "lightning"));
    EXPECT_TRUE(named(*on, "rain"));
    EXPECT_TRUE(named(*on, "snow"));
    EXPECT_TRUE(named(*on, "cloudDeck")->animation("tile"));
    EXPECT_TRUE(named(*on, "fogBands")->animation("fog"));
}

TEST_F(StackTest, TintPerRow)
{
    struct Case {
        SkyPhase phase;
        double heat, rain;
        std::uint32_t colour;
        double alpha;
    };
    // The rows set an order of precedence. Night keeps its own tint at full heat and full rain,
    // and by day a heat of 0.5 wins over a rain of 1. A heat of 0.3 without rain gives no tint at
    // all.
    for (const Case& c : std::vector<Case>{{SkyPhase::night, 1, 1, 0x2B2F6B, 0.3},
                                           {SkyPhase::day, 0.5, 1, 0xFF9466, 0.06},
                                           {SkyPhase::day, 0, 0.5, 0x5D6390, 0.09},
                                           {SkyPhase::dusk, 0.3, 0.3, 0x7A6CF0, 0.14},
                                           {SkyPhase::day, 0.3, 0, 0x000000, 0}}) {
        SkyConditions cond = conditions(c.phase);
        cond.heatwave = c.heat;
        cond.rain = c.rain;
        const auto stack = build(cond, {376, 56});
        EXPECT_NEAR(stack->tint.alpha, c.alpha, 1e-12);
        // Colours are unpacked from 0xRRGGBB, so the night row's red is 0x2B / 255 = 43 / 255. Red
        // and blue are the channels compared.
        EXPECT_NEAR(stack->tint.color.r, ((c.colour >> 16) & 0xFF) / 255.0, 1e-12);
        EXPECT_NEAR(stack->tint.color.b, (c.colour & 0xFF) / 255.0, 1e-12);
        // Maps nightness from 0.6 to 1 onto 0 to 1 and scales it down by rain, so a rain of 1
        // gives 0 and 0.5 halves it. The result is not clamped and turns negative below 0.6. The
        // comparison is exact, so regrouping the arithmetic on either side can break it.
        EXPECT_EQ(stack->fireflyBase, (SkyEngine::target(cond).nightness - 0.6) / 0.4 * (1 - c.rain));
    }
}

TEST_F(StackTest, BandCopiesCoverTheWidthAndOneTileMore)
{
    const auto narrow = build(conditions(SkyPhase::day), {320, 128});
    ASSERT_FALSE(narrow->scrollers.empty());
    for (const auto& scroller : narrow->scrollers) {
        // One tile covers the 320 points here, and the second fills the gap as the strip scrolls
        // by up to one span.
        EXPECT_EQ(scroller.layer->sublayers().size(), 2u) << scroller.span;
        EXPECT_EQ(scroller.layer->frame().width, 2 * scroller.span);
    }
    const auto wide = build(conditions(SkyPhase::day), {400, 128});
    const auto near = named(*wide, "nearHills");
    // A tile is 360 wide, so 400 points need two tiles plus one spare: 3 x 360 = 1080, with the
    // third at 720. Even after scrolling a whole tile, 720 points remain to cover the 400.
    EXPECT_EQ(near->sublayers().size(), 3u);
    EXPECT_EQ(near->frame().width, 1080);
    EXPECT_EQ(near->sublayers()[2]->frame().x, 720);
    // The wrap jumps back by one tile, which goes unseen only if the copies are identical pixel
    // for pixel.
    EXPECT_TRUE(near->sublayers()[0]->model().contents->pixelsEqual(*near->sublayers()[2]->model().contents));
    // Trees and grass sway on the ground line, scrolling inside their containers.
    ASSERT_EQ(wide->sways.size(), 2u);
    EXPECT_EQ(wide->sways[0].layer->frame(), (gfx::Rect{0, 0, 400, 128}));
    // The container has the size of the whole stack, so the ground line at 105 becomes an anchor
    // of 105 / 128. Rotation then pivots at the foot of the plants and not at the container's
    // middle.
    EXPECT_NEAR(wide->sways[0].layer->model().anchorPoint.y, 105.0 / 128, 1e-12);
    EXPECT_EQ(wide->sways[1].staticDegrees, 8);
}

TEST_F(StackTest, StripsAreAtTheClocksPhase)
{
    SkyConditions c = conditions(SkyPhase::day);
    c.clouds = 1;
    c.wind = 0;
    // With no wind the deck drifts at 3 points a second, so at 100 s it stands at -300, and a lap
    // of 400 points takes 400 / 3 s. The offset comes from the clock, not from the moment of
    // building.
    const auto stack = build(c, {400, 128}, true, 100);
    const auto deck = named(*stack, "cloudDeck");
    EXPECT_EQ(deck->model().transform.tx, -300);
    const layers::LayerAnimation* tile = deck->animation("tile");
    ASSERT_TRUE(tile);
    EXPECT_NEAR(tile->timing.timeOffset, 100, 1e-9);
    EXPECT_NEAR(tile->timing.duration, 400.0 / 3, 1e-9);
    // A strip built at 50 s shows the same offset at 100 s.
    const auto earlier = build(c, {400, 128}, true, 50);
    for (double t : {100.0, 123.4})
        EXPECT_NEAR(std::get<double>(*named(*earlier, "cloudDeck")->presentationValue("transform.translation.x", t)),
                    std::get<double>(*deck->presentationValue("transform.translation.x", t)), 1e-9);
}

TEST_F(StackTest, EqualKeysMakeEqualImageRequestsInOrder)
{
    SkyConditions c = SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::storm);
    c.placeSky = true;
    c.clouds = 1;
    c.fog = 0.3;
    // Records the size and origin of each image a build asks for, in order. The two start times
    // differ on purpose: time is not in the key, so it must not alter the requests.
    const auto requests = [&](double now) {
        SkyRaster::recording.emplace();
        SkyLiveStack stack(Key::of(c, {376, 128}, true), c, now);
        std::vector<std::pair<gfx::Size, gfx::Point>> out;
        for (const auto& r : *SkyRaster::recording)
            out.emplace_back(r.size, r.origin);
        // The pairs are copied out before this line, because resetting destroys the recorded
        // entries.
        SkyRaster::recording.reset();
        return out;
    };
    const auto first = requests(0), second = requests(7.5);
    EXPECT_GT(first.size(), 15u);
    EXPECT_EQ(first, second);
}

TEST_F(StackTest, ShootingStarLightsSlotsZeroTwoAndFour)
{
    const auto stack = build(SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::calm), {376, 128}, true, 10);
    const auto streak = named(*stack, "shootingStar");
    ASSERT_TRUE(streak);
    const double A = stack->painter.starAlpha();
    // Replays the random sequence behind the streak's timing. Each slot takes three draws and the
    // third sets the time, so the first two must be drawn and discarded to stay in step.
    SeededRandom random(22279);
    for (int i = 0; i < 5; ++i) {
        random.unit();
        random.unit();
        // Slots are 11 s long and a streak begins 2 to 8 s into its slot. The extra 10 below is
        // the time the stack was built, as this cycle runs from there.
        const double t0 = 11.0 * i + 2 + 6 * random.unit();
        const double lit = opacityAt(streak, 10 + t0 + 0.16);
        if (i % 2 == 0)
            EXPECT_NEAR(lit, A, 1e-9) << i;
        else
            EXPECT_EQ(lit, 0) << i;
        EXPECT_EQ(opacityAt(streak, 10 + t0 + 0.9), 0) << i;
    }
    EXPECT_FALSE(named(*build(conditions(SkyPhase::dusk), {376, 128}), "shootingStar"));
}

TEST_F(StackTest, LightningShowsFourBoltsAndTheFlashEnvelope)
{
    SkyConditions c = SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::storm);
    const auto stack = build(c, {400, 128}, true, 0);
    const auto bolt = named(*stack, "bolt");
    ASSERT_TRUE(bolt);
    // The bolt's box is flush with the right edge, 246 + 154 = 400, and ends at the ground line,
    // 105.
    EXPECT_EQ(bolt->frame(), (gfx::Rect{246, 0, 154, 105}));
    // Opacity every 0.05 s: a full flash, a gap, then a second one at 0.78 that falls to 0.8 and
    // 0.6 of itself, 0.624 and 0.468. Samples are taken just after each step, so they do not land
    // on the boundary between two values.
    const std::vector<double> expected{1, 1, 0, 0.78, 0.78, 0.624, 0.468, 0, 0};
    for (std::size_t j = 0; j < expected.size(); ++j)
        EXPECT_NEAR(opacityAt(bolt, 0.05 * j + 1e-6), expected[j], 1e-4) << j;
    EXPECT_NEAR(opacityAt(named(*stack, "flash"), 0.01), 0.45 * 0.85, 1e-9);
    // Each flash cycle shows the next bolt: seeds 3, 34, 65 and 96.
    for (std::uint64_t m = 0; m < 4; ++m) {
        const gfx::Path path = stack->painter.boltPath(3 + 31 * m);
        // Redraws the expected bolt with a wide faint stroke under a narrow white one. Size and
        // origin must equal the bolt's frame, or the pixels will not line up.
        const auto image = SkyRaster::image({154, 105}, {246, 0}, [path](gfx::Canvas& canvas) {
            canvas.strokePath(path, gfx::Color{0.8, 0.85, 1.0, 0.38}, gfx::StrokeStyle::rounded(3.5));
            canvas.strokePath(path, gfx::Color::white(), gfx::StrokeStyle::rounded(1.3));
        });
        const auto shown = bolt->presentationValue("contents", 5.2 * m + 0.01);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(std::get<gfx::Image>(*shown).pixelsEqual(*image)) << m;
    }
    // A weaker storm still has the bolt layer, since opacityAt() needs one, but it stays dark
    // through the samples that flashed above.
    c.storm = 0.35;
    const auto mild = build(c, {400, 128}, true, 0);
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(opacityAt(named(*mild, "bolt"), 0.05 * j), 0) << j;
}

TEST_F(StackTest, RainSnowAndRingsFollowTheirLevels)
{
    // Count and speed change at different points: 0.59 and 0.6 both give 29 drops, but the speed
    // steps from 200 to 260. The splashes step up at 0.6 as well, from 3 to 7.
    for (auto [level, drops, speed] : std::vector<std::tuple<double, int, double>>{
             {0.59, 29, 200}, {0.6, 29, 260}, {0.98, 39, 260}, {0.99, 40, 260}}) {
        SkyConditions c = conditions(SkyPhase::day);
        c.rain = level;
        const auto stack = build(c, {376, 128});
        const auto clip = named(*stack, "rainClip");
        ASSERT_TRUE(clip);
        EXPECT_EQ(static_cast<int>(clip->sublayers().size()), drops) << level;
        EXPECT_EQ(count(stack->front, "splash"), level >= 0.6 ? 7 : 3) << level;
        const auto* fall = clip->sublayers().front()->animation("y");
        ASSERT_TRUE(fall);
        // A drop falls the height plus 20, here 148 points, at a speed within a tenth of the
        // nominal one. At 200 points a second that allows about 0.67 to 0.82 s.
        EXPECT_GE((128 + 20) / fall->timing.duration, 0.9 * speed - 1e-9);
        EXPECT_LE((128 + 20) / fall->timing.duration, 1.1 * speed + 1e-9);
    }
    for (auto [level, flakes, scale] :
         std::vector<std::tuple<double, int, double>>{{0, 0, 0}, {0.5, 27, 0.8}, {1, 40, 1}}) {
        SkyConditions c = conditions(SkyPhase::day);
        c.snow = level;
        const auto stack = build(c, {376, 128});
        EXPECT_EQ(count(stack->front, "flake"), flakes) << level;
        // With no flakes there is no layer to look up, and named() would return an empty pointer.
        if (flakes) {
            EXPECT_NEAR(named(*stack, "flake")->model().opacity, scale * SkyPainter::flakes()[0].alpha, 1e-12);
        }
    }
    SkyConditions wet = conditions(SkyPhase::night);
    wet.placeSky = true;
    // A level at which the rings are barely visible, with an alpha of 0.0066, yet the full set of
    // 44 already exists.
    wet.rain = 0.2545;
    const auto stack = build(wet, {376, 128});
    const auto ring = named(*stack, "ring");
    ASSERT_TRUE(ring);
    EXPECT_NEAR(ring->model().strokeColor.a, 0.0066, 1e-9);
    EXPECT_EQ(count(named(*stack, "puddles"), "ring"), 2 * 2 * 11);
    // More rain than before but no place sky, so puddles depend on the place sky and not on rain
    // alone.
    wet.placeSky = false;
    wet.rain = 0.3;
    EXPECT_FALSE(named(*build(wet, {376, 128}), "puddles"));
}

TEST_F(StackTest, TwoBuildsAtDifferentTimesAgreeLater)
{
    SkyConditions c = SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::storm);
    c.placeSky = true;
    c.snow = 0.6;
    c.heatwave = 0.5;
    c.breezy = 0;
    c.clouds = 1;
    c.fog = 0.4;
    // Both start times lie before the first sample at 20 s. Layers phased by the shared clock must
    // then agree, although one stack is 7.7 s older.
    const auto a = build(c, {376, 128}, true, 3);
    const auto b = build(c, {376, 128}, true, 10.7);
    std::vector<const Layer*> left, right;
    for (const auto& root : {a->back, a->front})
        walk(root, [&](const Layer& l) { left.push_back(&l); });
    for (const auto& root : {b->back, b->front})
        walk(root, [&](const Layer& l) { right.push_back(&l); });
    // Layers are paired by position in the walk, so the trees need equal lengths before the second
    // list is indexed by the first.
    ASSERT_EQ(left.size(), right.size());
    int compared = 0;
    for (double t : {20.0, 33.33, 101.7}) {
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (left[i]->name == "shootingStar")
                continue; // its cycle starts with each stack
            const layers::LayerProperties p = left[i]->presentation(t), q = right[i]->presentation(t);
            EXPECT_NEAR(p.opacity, q.opacity, 1e-6) << left[i]->name << " " << t;
            EXPECT_NEAR(p.position.x, q.position.x, 1e-6) << left[i]->name << " " << t;
            EXPECT_NEAR(p.position.y, q.position.y, 1e-6) << left[i]->name << " " << t;
            EXPECT_NEAR(p.transform.tx, q.transform.tx, 1e-6) << left[i]->name << " " << t;
            ++compared;
        }
    }
    EXPECT_GT(compared, 300);
}

TEST_F(StackTest, ContainersCoverTheStackAndImagesAreAtTwoPixelsPerPoint)
{
    SkyConditions c = SkyConditions::preset(SkyPhase::night, SkyConditions::Preset::storm);
    c.placeSky = true;
    c.clouds = 1;
    const auto stack = build(c, {376, 128});
    for (const auto& layer : {stack->back, stack->front, stack->cloudHost})
        EXPECT_EQ(layer->frame(), (gfx::Rect{0, 0, 376, 128})) << layer->name;
    int images = 0;
    for (const auto& root : {stack->back, stack->front})
        walk(root, [&](const Layer& layer) {
            // Containers and shapes carry no image and are passed over, so the scale checks apply
            // to the rasterised layers.
            if (!layer.model().contents)
                return;
            ++images;
            EXPECT_EQ(layer.model().contentsScale, 2) << layer.name;
            EXPECT_EQ(layer.model().contents->scale(), 2) << layer.name;
        });
    EXPECT_GT(images, 40);
    EXPECT_EQ(stack->fronts, named(*stack, "stormFronts"));
    EXPECT_EQ(stack->painter.size, (gfx::Size{376, 128}));
    // The painter is held still even in a stack built with particles, because movement comes from
    // animations on the layers. A painter with a speed of its own would put motion into the images
    // too.
    EXPECT_TRUE(stack->painter.reduceMotion);
    EXPECT_EQ(stack->painter.e.speed, 0);
}

} // namespace sky_live_stack_test
