#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/Layer.h"
#include "TestAnimations.h"
#include "Toolkit/Views/ManualAnimationClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qelvane::layers {
namespace {

using testing::fromTo;
constexpr auto fade = testing::fadeIn;

double opacityAt(const Layer& layer, double mediaTime) { return layer.presentation(mediaTime).opacity; }

// host (speed 2, begun at media 10, offset 1) → strip (speed 0.5, offset 3) → animated leaf
struct TwoLevelTree {
    std::shared_ptr<Layer> host = Layer::make();
    std::shared_ptr<Layer> strip = Layer::make();
    std::shared_ptr<Layer> leaf = Layer::make();

    TwoLevelTree()
    {
        host->timeBase = {10, 2, 1};
        strip->timeBase = {0, 0.5, 3};
        host->addSublayer(strip);
        strip->addSublayer(leaf);
    }
};

TEST(LayerTest, SpeedAndOffsetCarryThroughTwoLevelsOfTimeBase)
{
    TwoLevelTree tree;
    // host local = (t − 10) × 2 + 1; strip local = host × 0.5 + 3; the leaf shares the strip's clock.
    EXPECT_DOUBLE_EQ(tree.host->localTime(10), 1);
    EXPECT_DOUBLE_EQ(tree.strip->localTime(10), 3.5);
    EXPECT_DOUBLE_EQ(tree.leaf->localTime(11), 4.5);

    tree.leaf->addAnimation("fade", fade(3.5, 4)); // runs from media 10 to 14 (the two speeds cancel)
    EXPECT_DOUBLE_EQ(opacityAt(*tree.leaf, 10), 0);
    EXPECT_DOUBLE_EQ(opacityAt(*tree.leaf, 11), 0.25);
    EXPECT_DOUBLE_EQ(opacityAt(*tree.leaf, 13), 0.75);

    tree.host->timeBase.speed = 4; // now the strip runs at twice the media rate
    tree.host->timeBase.beginTime = 10.5;
    // host local at 11 = 0.5 × 4 + 1 = 3 → strip 4.5: still a quarter through at media 11, half at 11.5.
    EXPECT_DOUBLE_EQ(opacityAt(*tree.leaf, 11), 0.25);
    EXPECT_DOUBLE_EQ(opacityAt(*tree.leaf, 11.5), 0.5);

    tree.host->timeBase.speed = 0; // stopped: the strip holds its phase whatever the media time
    EXPECT_DOUBLE_EQ(opacityAt(*tree.leaf, 11), opacityAt(*tree.leaf, 500));
}

TEST(LayerTest, RetimingAtNowKeepsLocalTimeContinuous)
{
    TwoLevelTree tree;
    const double now = 12.3;
    const double local = tree.strip->localTime(now);
    // Change speed without a jump: begin at the parent's time now, offset by the local time now.
    tree.strip->timeBase = {tree.host->localTime(now), 3, local};
    EXPECT_NEAR(tree.strip->localTime(now), local, 1e-12);
    EXPECT_NEAR(tree.strip->localTime(now + 1), local + 3 * 2, 1e-12); // host runs at 2
}

TEST(LayerTest, ConvertTimeBetweenLayersAndBackToMedia)
{
    TwoLevelTree tree;
    auto other = Layer::make();
    other->timeBase = {0, 3, 0};
    tree.host->addSublayer(other);

    const double media = 17.25;
    EXPECT_NEAR(tree.leaf->convertTime(other->localTime(media), other.get()), tree.leaf->localTime(media), 1e-9);
    EXPECT_NEAR(tree.leaf->convertTime(media, nullptr), tree.leaf->localTime(media), 1e-12);
    EXPECT_NEAR(*tree.leaf->mediaTimeForLocal(tree.leaf->localTime(media)), media, 1e-9);

    tree.strip->timeBase.speed = 0;
    EXPECT_FALSE(tree.leaf->mediaTimeForLocal(1).has_value());
}

TEST(LayerTest, PresentationValuesReadBack)
{
    auto layer = Layer::make();
    layer->model().position = {40, 60};
    layer->addAnimation("level", fromTo("position.y", 0, 100, 5, 1));

    EXPECT_EQ(std::get<gfx::Point>(*layer->presentationValue("position", 5.5)), (gfx::Point{40, 50}));
    EXPECT_DOUBLE_EQ(std::get<double>(*layer->presentationValue("position.y", 4)), 60); // not begun
    EXPECT_DOUBLE_EQ(std::get<double>(*layer->presentationValue("position.y", 7)), 60); // over
    EXPECT_EQ(layer->model().position.y, 60); // the model never moves
    EXPECT_FALSE(layer->presentationValue("no.such.key", 5).has_value());
    EXPECT_DOUBLE_EQ(std::get<double>(*layer->presentationValue("bounds.size.width", 5)), 0);
}

TEST(LayerTest, KeptAnimationHoldsItsEndAfterCompletion)
{
    auto layer = Layer::make();
    BasicAnimation a = fade(1, 1);
    a.timing.fillMode = FillMode::forwards;
    a.removedOnCompletion = false;
    layer->model().opacity = 0.3;
    layer->addAnimation("fade", a);
    layer->finishCompletedAnimations(5);
    EXPECT_NE(layer->animation("fade"), nullptr);
    EXPECT_DOUBLE_EQ(opacityAt(*layer, 5), 1);

    a.removedOnCompletion = true;
    layer->addAnimation("fade", a);
    EXPECT_DOUBLE_EQ(opacityAt(*layer, 5), 0.3); // over and removed: the model shows
    layer->finishCompletedAnimations(5);
    EXPECT_EQ(layer->animation("fade"), nullptr);
}

TEST(LayerTest, CompletionsReportFinishedOrInterrupted)
{
    auto layer = Layer::make();
    std::vector<std::pair<std::string, bool>> calls;
    auto tracked = [&](const std::string& name, double begin) {
        BasicAnimation a = fade(begin, 1);
        a.completion = [&calls, name](bool finished) { calls.emplace_back(name, finished); };
        return a;
    };
    layer->addAnimation("a", tracked("first", 0.5));
    layer->addAnimation("a", tracked("replacement", 0.5)); // the first is interrupted
    layer->addAnimation("b", tracked("removed", 0.5));
    layer->removeAnimation("b");
    layer->finishCompletedAnimations(1.0); // not over yet
    layer->finishCompletedAnimations(1.5);
    layer->finishCompletedAnimations(9.0); // nothing twice

    const std::vector<std::pair<std::string, bool>> expected{
        {"first", false}, {"removed", false}, {"replacement", true}};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(layer->hasAnimations());
}

TEST(LayerTest, BeginTimeZeroMeansNowOnTheTreeClock)
{
    auto clock = std::make_shared<views::ManualAnimationClock>(100);
    auto root = Layer::make();
    root->setClock(clock);
    auto child = Layer::make();
    child->timeBase = {0, 2, 0}; // local = 2 × media
    root->addSublayer(child);

    child->addAnimation("fade", fade(0, 1));
    EXPECT_DOUBLE_EQ(child->animation("fade")->timing.beginTime, 200);
    EXPECT_DOUBLE_EQ(opacityAt(*child, 100.25), 0.5);

    auto loose = Layer::make(); // no clock: 0 stays 0
    loose->addAnimation("fade", fade(0, 1));
    EXPECT_DOUBLE_EQ(loose->animation("fade")->timing.beginTime, 0);
}

TEST(LayerTest, NextChangeTimeDrivesFrames)
{
    auto root = Layer::make();
    auto child = Layer::make();
    root->addSublayer(child);
    EXPECT_FALSE(root->nextChangeTime(0).has_value()); // still

    child->addAnimation("later", fade(5, 1));
    EXPECT_DOUBLE_EQ(*root->nextChangeTime(1), 5); // sleep until it begins
    EXPECT_DOUBLE_EQ(*root->nextChangeTime(5.5), 5.5);
    EXPECT_DOUBLE_EQ(*root->nextChangeTime(7), 7); // over: its completion is due
    root->finishCompletedAnimations(7);
    EXPECT_FALSE(root->nextChangeTime(7).has_value());

    BasicAnimation loop = fade(0.5, 1);
    loop.timing.repeatCount = MediaTiming::forever;
    child->addAnimation("loop", loop);
    child->timeBase.speed = 0; // a stopped time base shows one phase: nothing to redraw
    EXPECT_FALSE(root->nextChangeTime(3).has_value());
    child->timeBase.speed = 1;
    child->model().hidden = true; // hidden, but its own animation may still be showing it: keep going
    EXPECT_TRUE(root->nextChangeTime(3).has_value());
}

TEST(LayerTest, TreeEditsKeepOneParent)
{
    auto a = Layer::make();
    auto b = Layer::make();
    auto child = Layer::make();
    a->addSublayer(child);
    b->insertSublayer(child, 0);
    EXPECT_TRUE(a->sublayers().empty());
    ASSERT_EQ(b->sublayers().size(), 1u);
    EXPECT_EQ(child->superlayer(), b.get());

    auto mask = Layer::make();
    b->setMask(mask);
    EXPECT_EQ(mask->superlayer(), b.get());
    mask->removeFromSuperlayer();
    EXPECT_EQ(b->mask(), nullptr);

    child->removeFromSuperlayer();
    EXPECT_EQ(child->superlayer(), nullptr);
    EXPECT_TRUE(b->sublayers().empty());

    // No cycles: a layer cannot go inside itself or its own subtree.
    a->addSublayer(b);
    b->addSublayer(child);
    child->addSublayer(a);
    child->addSublayer(child);
    child->setMask(a);
    EXPECT_TRUE(child->sublayers().empty());
    EXPECT_EQ(child->mask(), nullptr);
    EXPECT_EQ(a->superlayer(), nullptr);
}

TEST(LayerTest, FrameFollowsTheAnchorPoint)
{
    auto layer = Layer::make();
    layer->model().anchorPoint = {0, 1};
    layer->setFrame({10, 20, 30, 40});
    EXPECT_EQ(layer->model().position, (gfx::Point{10, 60}));
    EXPECT_EQ(layer->frame(), (gfx::Rect{10, 20, 30, 40}));
}

TEST(LayerTest, EveryWayOfChangingTheModelCountsInTheRevisionUpToTheRoot)
{
    struct Case {
        const char* name;
        void (*change)(Layer&);
    };
    const Case cases[] = {
        {"a new frame", [](Layer& l) { l.setFrame({1, 2, 3, 4}); }},
        {"the same frame again", [](Layer& l) { l.setFrame(l.frame()); }},
        {"the model reached", [](Layer& l) { l.model().opacity = 0.5; }},
        {"an animation", [](Layer& l) { l.addAnimation("fade", fade(0, 1)); }},
    };
    for (const Case& c : cases) {
        TwoLevelTree tree;
        tree.leaf->setFrame({0, 0, 10, 10});
        const std::uint64_t leaf = tree.leaf->revision(), host = tree.host->revision();
        c.change(*tree.leaf);
        EXPECT_GT(tree.leaf->revision(), leaf) << c.name;
        EXPECT_GT(tree.host->revision(), host) << c.name;
    }
}

} // namespace
} // namespace qelvane::layers
