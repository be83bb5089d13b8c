/*
 * Checks how a shop card grows into its detail page, from the bare arithmetic up to rendered
 * frames. The morph tests feed a source (stage frame, card frame, optional slot top) and a
 * progress, 0 for the card and 1 for the page, into static functions and compare cut-out, scale
 * and offset. Others follow card frames from layout into a ShopHeroBox, and from there into the
 * source that opening or closing the screen leaves behind. The timed tests run on a manual clock:
 * it has to be moved first and the host updated after, or the old frame is measured again.
 */
#include "UI/PanelRootHarness.h"

#include "Shop/Model/Catalog.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/Screens/Shop/ShopHeroMorph.h"
#include "UI/Screens/Common/ShopMascotStage.h"
#include "UI/Screens/Shop/ShopMascotCard.h"
#include "UI/Screens/Shop/ShopMascotsGrid.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transaction.h"
#include "Core/Runtime/Observable.h"
#include "UI/Screens/Shop/ShopScreen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace shop_hero_morph_test {

using views::Rect;
using views::Size;

// Dova's card in the second row of the grid, as the slot lays it out.
const Rect kCard{0, 330, 112, 146};
// The stage sits 8 pt inside the card's left, top and right edges, which puts its centre at (56,
// 378). The placement checks below lean on that point.
const Rect kStage{8, 338, 96, 80};
// In the arithmetic tests this is the page itself. In the rendered test it is the slot, which is
// taller than the 400 pt page inside it.
const Size kPage{352, 600};

// Where a page-space rectangle lands on screen after the morph's scale and offset.
Rect onScreen(const Rect& r, const ShopDetailMorph::Placement& place)
{
    // The scale works about the page's top left corner and the offset is added afterwards in
    // screen points, so it moves the origin but leaves width and height alone.
    return {place.offset.x + place.scale * r.x, place.offset.y + place.scale * r.y, place.scale * r.width,
            place.scale * r.height};
}

TEST(ShopDetailMorphTest, AtTheStartTheCutOutIsTheCard)
{
    const ShopHeroSource source{kStage, kCard, std::nullopt};
    // The cut-out comes back in page space, before scaling. With a scale of about 0.488 the card's
    // 112 pt width is about 229.6 pt there, so it has to go through onScreen before it can be
    // compared with kCard.
    const ShopDetailMorph::Geometry g = ShopDetailMorph::geometry(source, 0, kPage);
    const ShopDetailMorph::Placement place = ShopDetailMorph::placement(source, 0, kPage.width);
    const Rect cut = onScreen(g.rect, place);
    EXPECT_NEAR(cut.x, kCard.x, 1e-9);
    EXPECT_NEAR(cut.y, kCard.y, 1e-9);
    EXPECT_NEAR(cut.width, kCard.width, 1e-9);
    EXPECT_NEAR(cut.height, kCard.height, 1e-9);
    // The radius is in page space too: about 28.7 there, which the scale brings back to the 14 pt
    // seen on screen.
    EXPECT_NEAR(g.radius * g.scale, 14, 1e-9);
    // The start scale is the ratio of stage heights, 80 pt on the card to 164 pt on the page.
    EXPECT_NEAR(g.scale, 80.0 / 164, 1e-9);
    // The page's stage centre lies on the card's.
    EXPECT_NEAR(place.offset.x + place.scale * kPage.width / 2, kStage.midX(), 1e-9);
    // The page's stage centre is 120 pt below its top. Scaled that is about 58.5, so the offset
    // must be about 319.5 to reach the card's centre at 378.
    EXPECT_NEAR(place.offset.y + place.scale * 120, kStage.midY(), 1e-9);
}

TEST(ShopDetailMorphTest, FullPageAtThreeQuartersAndIdentityAtOne)
{
    const ShopHeroSource source{kStage, kCard, std::nullopt};
    // The cut-out opens faster than the page grows: at 0.75 it already spans the whole page while
    // the scale is still below 1.
    const ShopDetailMorph::Geometry g = ShopDetailMorph::geometry(source, 0.75, kPage);
    EXPECT_EQ(g.rect, (Rect{0, 0, kPage.width, kPage.height}));
    EXPECT_LT(g.scale, 1); // still growing
    const ShopDetailMorph::Geometry end = ShopDetailMorph::geometry(source, 1, kPage);
    EXPECT_EQ(end.rect, (Rect{0, 0, kPage.width, kPage.height}));
    EXPECT_DOUBLE_EQ(end.scale, 1);
    EXPECT_DOUBLE_EQ(end.radius, 14);
    const ShopDetailMorph::Placement place = ShopDetailMorph::placement(source, 1, kPage.width);
    EXPECT_DOUBLE_EQ(place.scale, 1);
    EXPECT_NEAR(place.offset.x, 0, 1e-9);
    EXPECT_NEAR(place.offset.y, 0, 1e-9);
}

TEST(ShopDetailMorphTest, BackdropAndFollowerOpacities)
{
    struct Case {
        double p, backdrop, follower;
    };
    // Both fades run between 0.55 and 0.9 and mirror each other. At 0.725, halfway through that
    // span, (0.725 - 0.55) / 0.35 gives 0.5 for each.
    for (const Case& c : {Case{0, 1, 0}, Case{0.55, 1, 0}, Case{0.725, 0.5, 0.5}, Case{0.9, 0, 1}, Case{1, 0, 1}}) {
        EXPECT_NEAR(ShopDetailMorph::backdropOpacity(c.p), c.backdrop, 1e-9) << c.p;
        EXPECT_NEAR(ShopDetailMorph::followerOpacity(c.p), c.follower, 1e-9) << c.p;
    }
}

TEST(ShopDetailMorphTest, WithoutASourceThePageFadesAndRises)
{
    for (double p : {0.0, 0.5, 1.0}) {
        const ShopDetailMorph::Placement place = ShopDetailMorph::placement(std::nullopt, p, kPage.width);
        EXPECT_DOUBLE_EQ(place.scale, 1);
        EXPECT_DOUBLE_EQ(place.offset.x, 0);
        // The page starts 18 pt low and rises evenly: 18 at the start, 9 at half way, 0 on
        // arrival.
        EXPECT_DOUBLE_EQ(place.offset.y, (1 - p) * 18);
        EXPECT_DOUBLE_EQ(ShopDetailMorph::pageOpacity(std::nullopt, p), p);
    }
    // A spring can carry the progress past 1, so the opacity is held at 1 there.
    EXPECT_DOUBLE_EQ(ShopDetailMorph::pageOpacity(std::nullopt, 1.4), 1);
    // With a source the page is opaque from the first frame, because the cut-out reveals it
    // instead of a fade.
    EXPECT_DOUBLE_EQ(ShopDetailMorph::pageOpacity(ShopHeroSource{kStage, kCard, std::nullopt}, 0), 1);
}

TEST(ShopDetailMorphTest, TinyStagesAndMissingCards)
{
    // A 2 pt stage would give 2 / 164, about 0.012. The start scale is held at 0.1 instead, and
    // geometry must use the same bound.
    const ShopHeroSource tiny{{10, 10, 40, 2}, kCard, std::nullopt};
    EXPECT_DOUBLE_EQ(ShopDetailMorph::startScale(tiny), 0.1);
    EXPECT_DOUBLE_EQ(ShopDetailMorph::geometry(tiny, 0, kPage).scale, 0.1);
    // Without a card frame the stage is the cut-out's starting box.
    const ShopHeroSource stageOnly{kStage, {}, std::nullopt};
    const ShopDetailMorph::Geometry g = ShopDetailMorph::geometry(stageOnly, 0, kPage);
    const Rect cut = onScreen(g.rect, ShopDetailMorph::placement(stageOnly, 0, kPage.width));
    EXPECT_NEAR(cut.y, kStage.y, 1e-9);
    EXPECT_NEAR(cut.height, kStage.height, 1e-9);
    // A slot top moves the start to where the card was seen.
    const ShopHeroSource scrolled{kStage, kCard, 200.0};
    const ShopDetailMorph::Placement place = ShopDetailMorph::placement(scrolled, 0, kPage.width, 50);
    // The shift is the slot top less the last argument, 200 - 50 = 150, so the stage centre starts
    // at 378 + 150 = 528.
    EXPECT_NEAR(place.offset.y + place.scale * 120, kStage.midY() + 150, 1e-9);
}

TEST(ShopCardFrameKeyTest, PartsMergeAndTheRegistryKeepsUnloadedCards)
{
    ShopCardFrameKey::Value pass;
    // Stage and card arrive as separate parts of one layout pass. The reduction fills in whichever
    // part is not empty, so neither report wipes out the other.
    ShopCardFrameKey::reduce(pass, {{MascotID("shiba"), {kStage, {}}}});
    ShopCardFrameKey::reduce(pass, {{MascotID("shiba"), {{}, kCard}}});
    ShopCardFrameKey::reduce(pass, {{MascotID("shiba"), {{}, {}}}}); // an empty part never overwrites
    EXPECT_EQ(pass.at(MascotID("shiba")), (ShopCardFrames{kStage, kCard}));

    ShopHeroBox box;
    box.merge(pass);
    // This pass names the fox alone. Entries are replaced by key, and a key the pass leaves out
    // stays as it was.
    box.merge({{MascotID("fox"), {{8, 500, 96, 80}, {0, 492, 112, 146}}}});
    EXPECT_EQ(box.frames.size(), 2u); // shiba's entry stays though its card was not reported again
    box.merge({{MascotID("shiba"), {{}, kCard}}});
    EXPECT_TRUE(box.frames.at(MascotID("shiba")).stage.isEmpty()); // across passes a report replaces the entry
    // A source needs a stage to grow from. A card frame alone is not enough, and an unknown id
    // gives none either.
    EXPECT_FALSE(box.sourceFor(MascotID("shiba")));
    EXPECT_FALSE(box.sourceFor(MascotID("cat")));

    // Reporting a single part is enough to make the entry usable again.
    box.report(MascotID("shiba"), ShopCardPart::stage, kStage);
    ASSERT_TRUE(box.sourceFor(MascotID("shiba")));
    EXPECT_FALSE(box.sourceFor(MascotID("shiba"))->slotTop);
    box.visible = Rect{0, 120, 352, 400};
    // The slot top is the visible area's top negated: scrolled down by 120, the slot begins 120
    // above the viewport. A closing source carries no slot top even when the visible area is
    // known.
    EXPECT_EQ(box.sourceFor(MascotID("shiba"))->slotTop, -120);
    EXPECT_FALSE(box.closingSource(MascotID("shiba"))->slotTop);
    EXPECT_FALSE(box.closingSource(std::nullopt));
}

TEST(ShopCardFrameKeyTest, HeroLogRectangles)
{
    EXPECT_EQ(ShopScreen::qaRect(Rect{12, 40, 112, 146}), "(12.0, 40.0, 112.0, 146.0)");
    // Edges are rounded outwards, not the sizes. The right edge 12.4 + 100.2 = 112.6 goes up to
    // 113 and the left down to 12, hence a width of 101. The bottom edge 50.6 goes to 51, hence a
    // height of 11.
    EXPECT_EQ(ShopScreen::qaRect(Rect{12.4, 40.6, 100.2, 10}), "(12.0, 40.0, 101.0, 11.0)");
    EXPECT_EQ(ShopScreen::qaRect(std::nullopt), "(inf, inf, 0.0, 0.0)");
    ShopHeroBox box;
    box.source = ShopHeroSource{kStage, kCard, std::nullopt};
    // Values not yet known still print: a missing slot top as nan, a missing visible area as the
    // same infinite rectangle qaRect gives for no value.
    EXPECT_EQ(ShopScreen::qaLine("open shiba", box),
              "shop-hero open shiba: stage (8.0, 338.0, 96.0, 80.0) card (0.0, 330.0, 112.0, 146.0) slotTop nan "
              "visible (inf, inf, 0.0, 0.0)\n");
    box.source->slotTop = -12.5;
    // The visible area is rounded outwards as well: 12.5 goes down to 12 and 512.5 up to 513,
    // which makes the height 501. The slot top keeps its fraction.
    box.visible = Rect{0, 12.5, 352, 500};
    EXPECT_EQ(ShopScreen::qaLine("open shiba", box),
              "shop-hero open shiba: stage (8.0, 338.0, 96.0, 80.0) card (0.0, 330.0, 112.0, 146.0) slotTop -12.5 "
              "visible (0.0, 12.0, 352.0, 501.0)\n");
    EXPECT_NEAR(ShopScreen::frozenGridFade(0.3), 0.5, 1e-9);
    EXPECT_NEAR(ShopScreen::frozenGridFade(0.85), 1, 1e-9);
    // A progress below 0 is held at no fade.
    EXPECT_NEAR(ShopScreen::frozenGridFade(-1), 0, 1e-9);
}

TEST(ShopDetailScreenHeroTest, OpeningTakesTheSourceAndClosingOffScreenScrollsBack)
{
    uitest::PanelHarness h;
    ShopScreen::Local local;
    // Both parts must be in the box before open is called, since open builds the source from what
    // has been reported by then.
    local.hero.report(MascotID("shiba"), ShopCardPart::stage, kStage);
    local.hero.report(MascotID("shiba"), ShopCardPart::card, kCard);
    ShopScreen::open(*h.model, local, MascotID("shiba"));
    ASSERT_TRUE(local.hero.source);
    EXPECT_EQ(local.hero.source->card, kCard);
    // The card is on screen: back to it, nothing to scroll.
    local.hero.visible = Rect{0, 200, 352, 500};
    // The visible area runs from 200 to 700 and the card from 330 to 476, so the page can shrink
    // back onto it in place.
    ShopScreen::close(*h.model, local, true);
    ASSERT_TRUE(local.hero.source);
    EXPECT_FALSE(local.hero.pendingScroll);
    EXPECT_EQ(ShopScreen::qaLine("back", local.hero).find("(scrolling"), std::string::npos);
    // The grid was scrolled far down meanwhile: the card is off screen.
    ShopScreen::open(*h.model, local, MascotID("shiba"));
    // Now the visible area starts at 900, well below the card's bottom at 476. The source is kept
    // and the mascot's id is left as the scroll target.
    local.hero.visible = Rect{0, 900, 352, 500};
    ShopScreen::close(*h.model, local, true);
    EXPECT_EQ(local.hero.pendingScroll, MascotID("shiba"));
    EXPECT_TRUE(local.hero.offScreen(local.hero.source));
    // Leaving for Earn goes back without a card: no source, nothing pending.
    ShopScreen::open(*h.model, local, MascotID("shiba"));
    ShopScreen::close(*h.model, local, false);
    EXPECT_FALSE(local.hero.source);
    EXPECT_FALSE(local.hero.pendingScroll);
    // A card never laid out opens with a fade.
    ShopScreen::open(*h.model, local, MascotID("unicorn"));
    EXPECT_FALSE(local.hero.source);
}

// Whether any view in the tree under `node` is still playing its exit.
bool morphTestDeparting(const views::Node& node)
{
    // An exit at this node settles the answer; otherwise the children are searched depth first
    // until one is found.
    if (!node.departing().empty())
        return true;
    for (const auto& c : node.children())
        if (morphTestDeparting(*c))
            return true;
    return false;
}

TEST(ShopDetailScreenHeroTest, TheGridLeavesInItsOwnTimeWhileThePageGrows)
{
    uitest::PanelHarness h;
    h.mountAt(views::View(ShopScreen{}), {352, 1600}, h.env());
    auto clock = std::make_shared<views::ManualAnimationClock>(10);
    h.host->setClock(clock);
    h.settle();
    ShopScreen::open(*h.model, h.local<ShopScreen>(), MascotID("shiba"));
    // Settling while the clock still reads 10 starts the animations at that time, which the
    // offsets below count from.
    h.settle();
    clock->setTime(10 + 0.1);
    h.settle();
    EXPECT_TRUE(morphTestDeparting(*h.host->root())) << "the grid fades under the page";
    // The grid's 0.2 s ease-out is over, not the page's spring: the grid is gone and draws no more.
    clock->setTime(10 + ShopScreen::gridSeconds(1) + 0.02);
    // The clock reads 10.22 here, 0.02 s past the end of the grid's fade. Two separate durations
    // are at work, so the host is still animating though nothing is departing.
    h.settle();
    EXPECT_FALSE(morphTestDeparting(*h.host->root()));
    EXPECT_TRUE(h.host->isAnimating()) << "the page still grows";
}

TEST(ShopDetailMorphTest, SlowedForQA)
{
    // The factor stretches both animations: the grid goes from 0.2 s to 0.8 s at 4, and at 1 the
    // hero animation is exactly the theme's.
    EXPECT_EQ(ShopScreen::heroAnimation(false, 4), views::Animation::spring(2.0, 0.84, 0));
    EXPECT_DOUBLE_EQ(ShopScreen::gridSeconds(4), 0.8);
    EXPECT_DOUBLE_EQ(ShopScreen::gridSeconds(1), 0.2);
    EXPECT_EQ(ShopScreen::heroAnimation(false, 1), Theme::Motion::hero());
}

TEST(ShopCardFrameKeyTest, EveryCardAndTeaserReportsItsFramesWhileTheGridLaysOut)
{
    uitest::PanelHarness h;
    ShopHeroBox box;
    // The cards find the box through the environment and measure themselves in the named space, so
    // both have to be set around the grid.
    const views::View grid = views::View(ShopMascotsGrid{})
                                 .frame(352, std::nullopt)
                                 .coordinateSpace("shop.slot")
                                 .environment<ShopHeroBoxKey>(&box);
    views::Host host(grid, h.env(true));
    // The frames are reported during layout; before this update the box is empty.
    host.update(views::Proposal{});
    EXPECT_EQ(box.frames.size(), Catalog::all().size());
    for (const auto& [id, frames] : box.frames) {
        EXPECT_FALSE(frames.stage.isEmpty()) << id.rawValue();
        EXPECT_FALSE(frames.card.isEmpty()) << id.rawValue();
        // Every stage must lie within its card on all four sides, or the cut-out would start with
        // part of the picture outside it.
        EXPECT_GE(frames.stage.minX(), frames.card.minX()) << id.rawValue();
        EXPECT_GE(frames.stage.minY(), frames.card.minY()) << id.rawValue();
        EXPECT_LE(frames.stage.maxX(), frames.card.maxX()) << id.rawValue();
        EXPECT_LE(frames.stage.maxY(), frames.card.maxY()) << id.rawValue();
    }
    ASSERT_TRUE(box.frames.contains(MascotID("shiba")));
    EXPECT_NEAR(box.frames.at(MascotID("shiba")).card.width, ShopMascotCard::width, 1e-9);
    EXPECT_TRUE(box.sourceFor(MascotID("goldenCat")));
}

TEST(ShopDetailMorphTest, StagePicturesAreCachedAtWholeScales)
{
    struct Case {
        double device, cached;
    };
    // Scales round up to a whole number and never go below 1, which also covers 0 and NaN. A tiny
    // excess over 2 counts as rounding noise and stays 2, while 1.3 becomes 2.
    for (const Case& c : {Case{0.49, 1}, Case{0.98, 1}, Case{1, 1}, Case{1.3, 2}, Case{2, 2}, Case{2.0000000001, 2},
                          Case{2.5, 3}, Case{0, 1}, Case{std::nan(""), 1}})
        EXPECT_EQ(ShopMascotStage::cacheScale(c.device), c.cached) << c.device;
}

// A page of solid parts: a 38 pt top row and the rest fading in as followers, the 164 pt stage between them
// (its centre 120 pt below the top), over an opaque ground.
struct MorphTestPage {
    bool operator==(const MorphTestPage&) const = default;
    views::View body(views::Ctx& cx) const
    {
        // The page has no members and so equals any other page; its look varies with this
        // progress, read from the environment.
        const double hero = cx.env<ShopHeroProgressKey>();
        const auto part = [](gfx::Color c, double h) { return views::Shape::rect().fill(c).frame(kPage.width, h); };
        // The heights add up to 38 + 164 + 198 = 400, and the stage's centre falls at 38 + 82 =
        // 120, the point the morph aligns.
        return views::VStack(views::HAlign::leading, 0,
                             {shopHeroFollower(part(gfx::Color::rgb8(200, 40, 40), 38), hero),
                              part(gfx::Color::rgb8(40, 160, 60), 164),
                              shopHeroFollower(part(gfx::Color::rgb8(40, 60, 200), 198), hero)})
            .background(views::Shape::rect().fill(gfx::Color::rgb8(240, 240, 240)));
    }
};

// The page inserted live under the hero transition, or a still of the morph at a fixed progress.
struct MorphTestSlot {
    // May be null for a still, which never reads it. The box is needed in both modes, and the slot
    // owns neither.
    const Observable<bool>* open = nullptr;
    ShopHeroBox* box = nullptr;
    std::optional<double> still;
    bool operator==(const MorphTestSlot&) const = default;
    views::View body(views::Ctx&) const
    {
        views::Children items;
        // A ground of the slot's size, so only the page moves.
        items.add(views::Shape::rect().fill(gfx::Color::clear()).frame(kPage.width, kPage.height));
        // The still is tested first, so the null flag of a still is not dereferenced. In live mode
        // the flag is read here in the body, and the page is inserted once it turns true.
        if (still)
            items.add(ShopDetailMorph::apply(views::View(MorphTestPage{}), *still, box->source, kPage.width));
        else if (open->get())
            items.add(views::View(MorphTestPage{})
                          .transition(ShopHeroTransition::make(box, kPage.width))
                          .id(views::Key("page")));
        return views::ZStack(views::Alignment::top(), std::move(items))
            .frame(kPage.width, kPage.height, views::Alignment::top());
    }
};

// The share of pixels whose colours differ by more than a resampled edge would.
double differingShare(const gfx::Image& a, const gfx::Image& b)
{
    // Images of different size cannot be compared pixel by pixel and count as wholly different.
    if (a.widthPx() != b.widthPx() || a.heightPx() != b.heightPx())
        return 1;
    int differing = 0;
    for (int y = 0; y < a.heightPx(); ++y)
        for (int x = 0; x < a.widthPx(); ++x) {
            const gfx::Color p = a.pixel(x, y), q = b.pixel(x, y);
            // Colours are weighted by alpha before they are compared, so the hidden colour of a
            // transparent pixel makes no difference. One channel or the alpha being off by more
            // than 0.1 is enough to count the pixel.
            if (std::max({std::abs(p.r * p.a - q.r * q.a), std::abs(p.g * p.a - q.g * q.a),
                          std::abs(p.b * p.a - q.b * q.a), std::abs(p.a - q.a)}) > 0.1)
                ++differing;
        }
    return double(differing) / (double(a.widthPx()) * a.heightPx());
}

// Takes a point measured from the top and flips it, as the image's rows count from the bottom. At
// scale 2 a 600 pt slot has 1200 rows, and y = 1 reads row 1197. The point must lie inside the
// image.
double morphAlphaAt(const gfx::Image& img, views::Point p)
{
    return img.pixel(static_cast<int>(p.x * img.scale()), img.heightPx() - 1 - static_cast<int>(p.y * img.scale())).a;
}

TEST(ShopDetailMorphTest, ALiveFrameCutsAndPlacesThePageAsItsStill)
{
    uitest::PanelHarness h;
    // The box and the flag are declared ahead of the host because the slot inside it holds plain
    // pointers to them.
    ShopHeroBox box;
    box.source = ShopHeroSource{kStage, kCard, std::nullopt};
    Observable<bool> open{false};
    auto clock = std::make_shared<views::ManualAnimationClock>(10);
    views::Host live(views::View(MorphTestSlot{&open, &box, std::nullopt}), h.env(true));
    live.setClock(clock);
    // Lays out the closed slot first, so that the page is later inserted into an existing tree and
    // gets its transition.
    live.update(kPage);
    // A linear second makes the progress equal to the time elapsed: at 10.15 the morph stands at
    // 0.15.
    views::withAnimation(views::Animation::linear(1), [&] { open.set(true); });
    live.update(kPage);
    // The morph works on the page's laid-out height of 400, not on the slot's 600.
    const Size page{kPage.width, 400};
    for (double p : {0.15, 0.5, 0.85}) {
        clock->setTime(10 + p);
        live.update(kPage);
        const auto frame = views::ImageRenderer::render(live, views::Proposal::of(kPage), 2);
        views::Host stillHost(views::View(MorphTestSlot{nullptr, &box, p}), h.env(true));
        stillHost.update(kPage);
        const auto still = views::ImageRenderer::render(stillHost, views::Proposal::of(kPage), 2);
        ASSERT_TRUE(frame && still);
        // At 704 by 1200 pixels, 1 % allows for about 8400 differing pixels along the edges.
        EXPECT_LT(differingShare(*frame, *still), 0.01) << p;
        // The cut-out's edges on screen: the page's ground inside, nothing outside.
        const ShopDetailMorph::Geometry g = ShopDetailMorph::geometry(*box.source, p, page);
        const Rect cut = onScreen(g.rect, ShopDetailMorph::placement(box.source, p, kPage.width));
        const double midY = cut.y + cut.height / 2;
        // The sample is taken 2 pt inside the edge to stay off its blended pixels. The cut-out may
        // begin left of the slot, so the edge is held at 0 to keep the sample in the image.
        EXPECT_GT(morphAlphaAt(*frame, {std::max(cut.minX(), 0.0) + 2, midY}), 0.95) << p;
        // Outside is sampled only where there is room for it between the cut-out and the slot's
        // edge.
        if (cut.minX() > 3) {
            EXPECT_LT(morphAlphaAt(*frame, {cut.minX() - 2, midY}), 0.05) << p;
        }
        EXPECT_GT(morphAlphaAt(*frame, {cut.midX(), cut.minY() + 2}), 0.95) << p;
        if (cut.minY() > 3) {
            EXPECT_LT(morphAlphaAt(*frame, {cut.midX(), cut.minY() - 2}), 0.05) << p;
        }
    }
    // Arrived, the page draws as it lays out: its corners are not cut.
    clock->setTime(12);
    // The animation ended at 11, so at 12 the page is at rest.
    live.update(kPage);
    const auto rest = views::ImageRenderer::render(live, views::Proposal::of(kPage), 2);
    ASSERT_TRUE(rest);
    // A 14 pt corner would cut this point away: it lies about 18.4 from the corner's centre at
    // (14, 14).
    EXPECT_GT(morphAlphaAt(*rest, {1, 1}), 0.95);
    EXPECT_GT(morphAlphaAt(*rest, {kPage.width - 1, 399}), 0.95);
}

} // namespace shop_hero_morph_test
} // namespace qelvane
