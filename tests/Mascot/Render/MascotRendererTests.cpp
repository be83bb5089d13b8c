/*
 * Checks what the renderer caches, under which keys, and what it throws away. Counting characters
 * record each draw request, so a cache hit shows as an unchanged draw count and a miss as new
 * requests whose phase, size, band and mood can be read back. The tests cover tray and colour
 * lists, transitions, single stills, purging, eviction and the fallback to a near list. Time comes
 * from a virtual loop, and one test uses the real roster because the counting characters keep no
 * drawing memos.
 */
#include "Mascot/Characters/MascotRoster.h"
#include "Mascot/Render/CountingCharacter.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Mascot/Render/MascotView.h"

#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Graphics/HeadlessGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qelvane {
namespace {

using namespace std::chrono_literals;
using testing::CountingCharacter;

class MascotRendererTest : public ::testing::Test {
protected:
    // The 0.5 entry gives this character a second load band, asked for as band 1 below; the other
    // character has none. Their frame counts differ too, 8 against 4.
    std::shared_ptr<CountingCharacter> counter = std::make_shared<CountingCharacter>("counter", 8,
                                                                                     std::vector<double>{0.5});
    std::shared_ptr<CountingCharacter> other = std::make_shared<CountingCharacter>("other", 4);
    MascotLibrary library = testing::libraryOf({counter, other});
    VirtualMainLoop loop;
    MascotRenderer renderer{library, loop};
    const MascotID a{"counter"};
    const MascotID b{"other"};
};

TEST_F(MascotRendererTest, IdenticalRequestsRenderOnceAndShareTheList)
{
    const MascotFrameList first = renderer.menuBarFrames(a, MascotMood::running, {}, 0, false, false);
    EXPECT_EQ(counter->draws, 8);
    const MascotFrameList second = renderer.menuBarFrames(a, MascotMood::running, {}, 0, false, false);
    EXPECT_EQ(counter->draws, 8);
    EXPECT_TRUE(first.sharesFramesWith(second));
    ASSERT_EQ(first.size(), 8u);
    EXPECT_TRUE(first[0].isTemplate());
    EXPECT_EQ(first[0].widthPx(), 60);
    EXPECT_EQ(first[0].heightPx(), 36);
    // Frame i is drawn at phase i / n, with the key's values in the request.
    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(counter->requests[static_cast<std::size_t>(i)].phase, i / 8.0);
    EXPECT_EQ(counter->requests[0].size, (gfx::Size{30, 18}));
    // A 30 x 18 point frame is drawn at two pixels a point, 60 x 36 = 2160 pixels. At four bytes
    // each that is 8640 bytes a frame, for eight frames.
    EXPECT_EQ(renderer.cachedBytes(), 8u * 8640u);
}

TEST_F(MascotRendererTest, BlinkAndAttentionAreListsOfTheirOwn)
{
    renderer.menuBarFrames(a, MascotMood::running, {}, 0, false, false);
    renderer.menuBarFrames(a, MascotMood::running, {}, 0, true, false);
    // The last two arguments are blink and attention. Both belong to the key, so three calls that
    // differ only in them leave three lists.
    renderer.menuBarFrames(a, MascotMood::running, {}, 0, false, true);
    EXPECT_EQ(renderer.cachedListCount(), 3u);
    EXPECT_TRUE(counter->requests.back().attention);
}

TEST_F(MascotRendererTest, RestingMoodsShareOneEntryAcrossLoadBands)
{
    renderer.menuBarFrames(a, MascotMood::sitting, {}, 0, false, false);
    const std::size_t bytes = renderer.cachedBytes();
    renderer.menuBarFrames(a, MascotMood::sitting, {}, 1, false, false);
    // Equal bytes show that no second list was stored: a sitting mascot looks the same in each
    // band, so the band is left out of its key.
    EXPECT_EQ(renderer.cachedBytes(), bytes);
    // A moving mood draws its band.
    renderer.menuBarFrames(a, MascotMood::running, {}, 1, false, false);
    EXPECT_EQ(counter->requests.back().band, 1);
}

TEST_F(MascotRendererTest, OnlyTheExactHeaderHeightKeepsHeaderBookkeeping)
{
    // Moves the clock off zero, so that the time of use checked below can only come from the loop.
    loop.advanceBy(5s);
    // Neither 88 nor 44.5 is the header's height of 44, so these calls cache lists without
    // touching the time of last use or the order.
    renderer.colorFrames(a, MascotMood::running, {}, 88, 0);
    renderer.colorFrames(a, MascotMood::running, {}, 44.5, 0);
    EXPECT_FALSE(renderer.lastHeaderColorUse());
    EXPECT_TRUE(renderer.headerColorOrder().empty());

    renderer.colorFrames(a, MascotMood::running, {}, 44, 0);
    renderer.colorFrames(b, MascotMood::sitting, {}, 44, 0);
    EXPECT_EQ(renderer.lastHeaderColorUse(), Duration(5s));
    EXPECT_EQ(renderer.headerColorOrder(), (std::vector<MascotID>{a, b}));
    // A cache hit still counts as a use: it moves the character to the end of the order, which
    // runs from least to most recently shown.
    renderer.colorFrames(a, MascotMood::running, {}, 44, 0);
    EXPECT_EQ(renderer.headerColorOrder(), (std::vector<MascotID>{b, a}));
    // A colour frame 44 points high is round(44 * 5 / 3) = 73 points wide.
    EXPECT_EQ(counter->requests.back().size, (gfx::Size{73, 44}));
    EXPECT_FALSE(counter->requests.back().from);
}

TEST_F(MascotRendererTest, PurgeKeepsTrayListsAndTheTwoLatestHeaderLists)
{
    // Three header-height lists of a (the header's runner in two moods, then the report's track), one of b.
    renderer.colorFrames(a, MascotMood::sitting, {}, 44, 0);
    renderer.colorFrames(a, MascotMood::sleeping, {}, 44, 0);
    renderer.colorFrames(a, MascotMood::running, {}, 88, 0);
    renderer.colorFrames(a, MascotMood::running, {}, 44, 0);
    // The two places go to distinct lists. Counted by request, both would fall to this running
    // list and the sleeping one would be lost.
    renderer.colorFrames(a, MascotMood::running, {}, 44, 0); // asked again: still one of the two
    renderer.colorFrames(b, MascotMood::running, {}, 44, 0);
    renderer.menuBarFrames(a, MascotMood::running, {}, 0, false, false);
    renderer.menuBarTransitionFrames(a, MascotMood::running, MascotMood::sitting, {}, 0);
    renderer.menuBarFrames(b, MascotMood::running, {}, 0, false, false);
    renderer.menuBarPoofFrames({30, 18});

    // Nine lists go in and four stay: the tray running list of a, its two latest header lists and
    // the dust cloud. The tray transition of a is dropped even though a is named as kept.
    renderer.purge({a});
    EXPECT_EQ(renderer.cachedListCount(), 4u);
    EXPECT_TRUE(renderer.isCached(renderer.colorKey(a, MascotMood::running, {}, 44, 0)));
    EXPECT_TRUE(renderer.isCached(renderer.colorKey(a, MascotMood::sleeping, {}, 44, 0)));
    EXPECT_FALSE(renderer.isCached(renderer.colorKey(a, MascotMood::sitting, {}, 44, 0)));
    EXPECT_FALSE(renderer.isCached(renderer.colorKey(a, MascotMood::running, {}, 88, 0)));
    EXPECT_TRUE(renderer.isCached(renderer.menuBarKey(a, MascotMood::running, {}, 0, false, false)));
    EXPECT_FALSE(renderer.isCached(renderer.menuBarKey(b, MascotMood::running, {}, 0, false, false)));
    EXPECT_FALSE(renderer.isCached(renderer.colorKey(b, MascotMood::running, {}, 44, 0)));
    EXPECT_EQ(renderer.lastHeaderColorKey(a), renderer.colorKey(a, MascotMood::running, {}, 44, 0));
    // The header bookkeeping and the dust cloud survive.
    EXPECT_EQ(renderer.headerColorOrder().size(), 2u);
    const int draws = counter->draws;
    renderer.menuBarPoofFrames({30, 18});
    renderer.colorFrames(a, MascotMood::sleeping, {}, 44, 0);
    EXPECT_EQ(counter->draws, draws) << "the kept lists draw nothing again";

    // With no character named, the purge also takes the header lists and the dust cloud that
    // survived the first one.
    renderer.purge({});
    EXPECT_EQ(renderer.cachedListCount(), 0u);
    EXPECT_EQ(renderer.cachedBytes(), 0u);
}

TEST(MascotRendererPurge, PurgeDropsTheCharactersDrawingMemos)
{
    // Real characters keep the poses they solved and measured; a purge after the panel closed lets them go,
    // the lists it keeps needing no more drawing.
    ASSERT_TRUE(gfx::ensureGuiApplication());
    const MascotLibrary& library = MascotRoster::library();
    VirtualMainLoop loop;
    MascotRenderer renderer{library, loop};
    const MascotID cat{"cat"};
    const MascotID tray = library.characters().begin()->first;
    renderer.colorFrames(cat, MascotMood::running, {}, 44, 0);
    renderer.menuBarFrames(tray, MascotMood::running, {}, 0, false, false);
    // Sums the memos over the whole library, because the purge has to empty those of the kept tray
    // character as well.
    const auto kept = [&library] {
        std::size_t entries = 0;
        for (const auto& [id, character] : library.characters())
            entries += character->memoEntries();
        return entries;
    };
    ASSERT_GT(library.character(cat).memoEntries(), 0u);
    const std::size_t listBytes = renderer.cachedBytes();

    renderer.purge({tray});
    EXPECT_EQ(kept(), 0u);
    EXPECT_GT(renderer.cachedBytes(), 0u) << "the tray lists stay";
    // Not a strict comparison: the tray character is simply the first in the library and could be
    // the cat itself, in which case its header list may stay too.
    EXPECT_LE(renderer.cachedBytes(), listBytes);
    // Asks for a mood not rendered before, since a cached list would draw nothing and leave the
    // memos empty.
    renderer.colorFrames(cat, MascotMood::sleeping, {}, 44, 0);
    EXPECT_GT(library.character(cat).memoEntries(), 0u) << "drawing again fills them again";
}

TEST_F(MascotRendererTest, TransitionsRenderProgressStepsOrNothing)
{
    EXPECT_TRUE(renderer.menuBarTransitionFrames(a, MascotMood::running, MascotMood::panic, {}, 0).empty());
    EXPECT_EQ(counter->draws, 0);
    // Caching the empty answer means the same pointless change is not worked out again on each
    // request.
    EXPECT_EQ(renderer.cachedListCount(), 1u); // the empty answer is cached too

    const MascotFrameList tray = renderer.menuBarTransitionFrames(a, MascotMood::running, MascotMood::sitting, {}, 1);
    ASSERT_EQ(tray.size(), 4u);
    // The n steps sit at (i + 1) / (n + 1), leaving out 0 and 1, where the picture would equal the
    // plain mood on either side. Four tray steps give 0.2, 0.4, 0.6 and 0.8; the eight colour
    // steps below run from 1/9 to 8/9.
    EXPECT_DOUBLE_EQ(counter->requests[0].phase, 0.2);
    EXPECT_DOUBLE_EQ(counter->requests[3].phase, 0.8);
    EXPECT_EQ(counter->requests[0].from, MascotMood::running);
    EXPECT_EQ(counter->requests[0].mood, MascotMood::sitting);
    // Band 1 was passed in, but the mood entered is sitting, which draws with band 0.
    EXPECT_EQ(counter->requests[0].band, 0); // the band of the mood entered

    counter->requests.clear();
    EXPECT_EQ(renderer.colorTransitionFrames(a, MascotMood::sleeping, MascotMood::running, {}, 44, 0).size(), 8u);
    EXPECT_DOUBLE_EQ(counter->requests[0].phase, 1.0 / 9);
    EXPECT_DOUBLE_EQ(counter->requests[7].phase, 8.0 / 9);
}

TEST_F(MascotRendererTest, FramePickingWrapsThePhase)
{
    const auto listOf = [&](int count) {
        counter->frameCounts[{MascotMood::offline, MascotRenderTarget::menuBarTemplate}] = count;
        // The frame count is not part of the key, so the count doubles as an accessory value to
        // keep the lists apart. With equal accessories the second call would return the cached
        // ten-frame list.
        return renderer.menuBarFrames(a, MascotMood::offline, MascotAccessories(count), 0, false, false);
    };
    const MascotFrameList ten = listOf(10);
    const MascotFrameList four = listOf(4);
    struct Case {
        const MascotFrameList* list;
        double phase;
        std::optional<std::size_t> index;
    };
    const MascotFrameList empty;
    // The whole part of the phase is dropped and the rest is scaled by the list's size and rounded
    // down. So -0.25 wraps to 0.75 and 0.75 * 4 gives index 3, as does 7.75. Phases that are not
    // finite fall back to frame 0, and an empty list has no index at all.
    const Case cases[] = {
        {&ten, 1.0, 0},
        {&ten, 0.999, 9},
        {&four, -0.25, 3},
        {&four, 0.5, 2},
        {&four, 7.75, 3},
        {&four, std::numeric_limits<double>::quiet_NaN(), 0},
        {&four, std::numeric_limits<double>::infinity(), 0},
        {&empty, 0.5, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.list->frameIndex(c.phase), c.index) << "phase " << c.phase << " of " << c.list->size();
    EXPECT_EQ(empty.frame(0.5), nullptr);
}

TEST_F(MascotRendererTest, AStillDrawsOnlyItsFrameAsTheWholeListWouldDrawIt)
{
    struct Case {
        double phase;
        double drawnAt; // the phase the one frame is drawn at: list frame i of 8 at i / 8
    };
    // A phase is wrapped, then lowered to the frame it falls in: 1.95 becomes 0.95, 0.95 * 8 = 7.6
    // gives frame 7, and that is drawn at 7 / 8 = 0.875.
    const Case cases[] = {{0.3, 0.25}, {1.95, 0.875}, {-0.1, 0.875}, {0.0, 0.0}};
    double height = 30;
    for (const Case& c : cases) {
        height += 2; // a list of its own per case
        const int before = counter->draws;
        const MascotRenderer::Still still = renderer.colorStill(a, MascotMood::running, {}, height, 0, c.phase);
        ASSERT_NE(still.image(), nullptr) << c.phase;
        EXPECT_EQ(counter->draws, before + 1) << c.phase;
        EXPECT_DOUBLE_EQ(counter->requests.back().phase, c.drawnAt) << c.phase;
        // A still must not pass for a finished list, or a later list request would find a single
        // frame under the key.
        EXPECT_FALSE(renderer.isCached(renderer.colorKey(a, MascotMood::running, {}, height, 0)));
        // Asked again: the kept frame, not drawn again.
        const MascotRenderer::Still again = renderer.colorStill(a, MascotMood::running, {}, height, 0, c.phase);
        EXPECT_EQ(again.image(), still.image());
        EXPECT_EQ(counter->draws, before + 1);
        // The same pixels as that frame of the whole list.
        const MascotFrameList list = renderer.colorFrames(a, MascotMood::running, {}, height, 0);
        // The still was drawn before the list, so the two are separate images here and only their
        // pixels can be compared; from now on the list's frame takes over.
        EXPECT_TRUE(still.image()->pixelsEqual(*list.frame(c.phase))) << c.phase;
        // With the list kept, the still is the list's own frame.
        EXPECT_EQ(renderer.colorStill(a, MascotMood::running, {}, height, 0, c.phase).image(), list.frame(c.phase));
    }
    // A still at the header's height is no header list.
    loop.advanceBy(5s);
    EXPECT_NE(renderer.colorStill(b, MascotMood::running, {}, MascotRenderer::kHeaderHeight, 0, 0.3).image(), nullptr);
    EXPECT_FALSE(renderer.lastHeaderColorUse());
    EXPECT_TRUE(renderer.headerColorOrder().empty());
    EXPECT_FALSE(renderer.isCached(renderer.colorKey(b, MascotMood::running, {}, MascotRenderer::kHeaderHeight, 0)));
}

TEST_F(MascotRendererTest, StillsAreCappedAndGoWithAPurge)
{
    // Each height makes a still of its own, so three more are asked for than may be kept. The
    // limit is separate from that of the lists, whose count stays at zero.
    for (std::size_t i = 0; i < MascotRenderer::kStillCap + 3; ++i)
        renderer.colorStill(a, MascotMood::sitting, {}, 100 + double(i), 0, 0);
    EXPECT_EQ(renderer.cachedStillCount(), MascotRenderer::kStillCap);
    EXPECT_EQ(renderer.cachedListCount(), 0u);
    EXPECT_GT(renderer.cachedBytes(), 0u);
    // Stills go even for the character named as kept; only lists can survive a purge.
    renderer.purge({a});
    EXPECT_EQ(renderer.cachedStillCount(), 0u);
    EXPECT_EQ(renderer.cachedBytes(), 0u);
}

TEST_F(MascotRendererTest, MemosGoForTheCharactersNamedAlone)
{
    // Taken as a baseline, so the check holds whatever number of releases came before this call.
    const int kept = counter->memoReleases;
    renderer.releaseMemos(std::vector<MascotID>{b});
    EXPECT_EQ(other->memoReleases, 1);
    EXPECT_EQ(counter->memoReleases, kept);
}

TEST_F(MascotRendererTest, PreparedStillsAreDrawnOnePerTurnAndAPurgeEndsThem)
{
    renderer.colorStill(a, MascotMood::running, {}, 40, 0, 0.5); // kept already: not drawn again
    // The first two differ only in phase, but 0.5 falls in frame 4 of 8 and 0.3 in frame 2, so
    // they are separate stills. The first is kept already, which leaves three to draw.
    const std::vector<MascotRenderer::StillRequest> requests{{a, MascotMood::running, 40, 0.5},
                                                              {a, MascotMood::running, 40, 0.3},
                                                              {b, MascotMood::sitting, 30, 0.0},
                                                              {a, MascotMood::running, 36, 0.9}};
    int done = 0;
    // Adds up both characters, because one of the requests is for b and its draw would be missed
    // in the counter alone.
    const int before = counter->draws + other->draws;
    renderer.prepareStills(requests, [&] { ++done; });
    EXPECT_EQ(counter->draws + other->draws, before) << "returns at once";
    loop.runUntilIdle();
    EXPECT_EQ(counter->draws + other->draws, before + 1) << "one still a turn";
    loop.advanceBy(1s);
    EXPECT_EQ(counter->draws + other->draws, before + 3);
    // The callback runs once for the whole batch, not once a still.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(renderer.cachedStillCount(), 4u);
    EXPECT_EQ(renderer.cachedListCount(), 0u);
    // Asked for now, each is the prepared one.
    const int drawn = counter->draws + other->draws;
    for (const auto& r : requests)
        EXPECT_NE(renderer.colorStill(r.id, r.mood, {}, r.height, 0, r.phase).image(), nullptr);
    EXPECT_EQ(counter->draws + other->draws, drawn);

    // A purge mid-way: nothing after it is drawn, and `done` never runs.
    renderer.prepareStills({{a, MascotMood::sitting, 50, 0}, {a, MascotMood::sitting, 52, 0}}, [&] { ++done; });
    loop.runUntilIdle();
    renderer.purge({});
    const int atPurge = counter->draws;
    loop.advanceBy(1s);
    EXPECT_EQ(counter->draws, atPurge);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(renderer.cachedStillCount(), 0u);
}

TEST_F(MascotRendererTest, ColourHeightsAreKeptToHalfPoints)
{
    // Heights are rounded to the nearest half point before they become part of the key: 43.8 * 2 =
    // 87.6 rounds to 88, which is 44 points, and 44.1 * 2 = 88.2 ends there too.
    renderer.colorFrames(a, MascotMood::running, {}, 43.8, 0);
    const int draws = counter->draws;
    renderer.colorFrames(a, MascotMood::running, {}, 44.1, 0);
    // Negative and positive zero must give the same key; as two keys they would leave three lists
    // instead of two. Height 0 is cached as an empty list.
    renderer.colorFrames(a, MascotMood::running, {}, -0.0, 0);
    renderer.colorFrames(a, MascotMood::running, {}, 0.0, 0);
    EXPECT_EQ(counter->draws, draws); // 44.1 shares the 44-point list; no pixels at height 0
    EXPECT_EQ(renderer.cachedListCount(), 2u);
    EXPECT_TRUE(renderer.colorFrames(a, MascotMood::running, {}, std::numeric_limits<double>::quiet_NaN(), 0).empty());
}

TEST_F(MascotRendererTest, ColourListsBeyondTheCapGoLeastRecentlyUsedFirst)
{
    renderer.colorFrames(a, MascotMood::running, {}, 44, 0); // the header list: never evicted
    // Heights 10, 11, 12 and so on fill the cache past its limit. Asking for 10 again in each
    // round keeps it the most recently used, so 11 becomes the oldest and the first to go.
    for (std::size_t i = 0; i < MascotRenderer::kColorListCap + 5; ++i) {
        renderer.colorFrames(a, MascotMood::sitting, {}, 10 + double(i), 0);
        renderer.colorFrames(a, MascotMood::sitting, {}, 10, 0); // kept in use all along
    }
    renderer.menuBarFrames(a, MascotMood::running, {}, 0, false, false);
    // The header list and the tray list are not counted against the limit, so they come on top of
    // it.
    EXPECT_EQ(renderer.cachedListCount(), MascotRenderer::kColorListCap + 2); // + header + tray
    EXPECT_TRUE(renderer.isCached(renderer.colorKey(a, MascotMood::running, {}, 44, 0)));
    EXPECT_TRUE(renderer.isCached(renderer.colorKey(a, MascotMood::sitting, {}, 10, 0)));
    EXPECT_FALSE(renderer.isCached(renderer.colorKey(a, MascotMood::sitting, {}, 11, 0)));
    EXPECT_TRUE(renderer.isCached(
        renderer.colorKey(a, MascotMood::sitting, {}, 10 + double(MascotRenderer::kColorListCap + 4), 0)));
}

TEST_F(MascotRendererTest, NearestCachedPrefersTheBareStateThenTheLatestPlainList)
{
    const auto key = renderer.colorKey(a, MascotMood::running, MascotAccessories{MascotAccessories::sweat}, 44, 0);
    EXPECT_FALSE(renderer.nearestCached(key));
    const auto umbrella = renderer.colorFrames(a, MascotMood::running, {MascotAccessories::umbrella}, 44, 1);
    // This list has no accessories and is newer than the umbrella one, but its height differs from
    // the key's, so it is not accepted as near. The umbrella list is, although its band differs.
    renderer.colorFrames(a, MascotMood::running, {}, 88, 0);
    ASSERT_TRUE(renderer.nearestCached(key));
    EXPECT_TRUE(renderer.nearestCached(key)->sharesFramesWith(umbrella));
    const auto bare = renderer.colorFrames(a, MascotMood::running, {}, 44, 0);
    EXPECT_TRUE(renderer.nearestCached(key)->sharesFramesWith(bare));
}

TEST_F(MascotRendererTest, ViewPicksTheColourFrameAtItsPhaseAndNamesItself)
{
    const MascotView view{a, MascotMood::sitting, {}, 44, 0.5};
    const auto image = view.frame(renderer);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->heightPx(), 88);
    EXPECT_FALSE(image->isTemplate());
    // The view asks for phase 0.5, yet the last draw is at 7/8: it renders the whole list and then
    // picks its frame, rather than drawing a still.
    EXPECT_DOUBLE_EQ(counter->requests.back().phase, 7 / 8.0);
    EXPECT_EQ(view.accessibilityLabel(), "counter mascot, sitting");
    // At height 0 the list is empty, so the view has no image to give.
    EXPECT_FALSE((MascotView{a, MascotMood::sitting, {}, 0, 0}).frame(renderer));
}

} // namespace
} // namespace qelvane
