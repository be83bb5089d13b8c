/*
 * Checks the functions behind the onboarding diorama, menu bar and gift against fixed numbers,
 * then mounts and renders the real views. The functions take time, load or distance as plain
 * arguments, so a moment of an animation can be tested without playing it; the nap spot differs in
 * that it keeps state between calls. The last two tests use a panel harness: one counts loop tasks
 * to show which views keep asking for frames, the other renders each piece in light and dark,
 * checks that a second light render matches, and writes PNG files to the build folder.
 */
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "Toolkit/Views/Stack.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Onboarding/OnboardingDiorama.h"
#include "UI/Screens/Onboarding/OnboardingGift.h"
#include "UI/Screens/Onboarding/OnboardingMenuBar.h"
#include "UI/Screens/Common/PanelBackground.h"
#include "../PanelRootHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace qelvane {
namespace onboarding_drawn_test {

using D = OnboardingDiorama;

TEST(OnboardingDioramaTest, BreezeFollowsTheLoad)
{
    // The breeze jumps from 0 to 0.55 at a load of 0.6, then rises by 1.5 per unit of load up to
    // 1: at 0.8 it is 0.55 + 1.5 * 0.2 = 0.85, and it reaches 1 at 0.9.
    EXPECT_DOUBLE_EQ(D::breezy(0.59), 0);
    EXPECT_DOUBLE_EQ(D::breezy(0.6), 0.55);
    EXPECT_NEAR(D::breezy(0.8), 0.85, 1e-12);
    EXPECT_DOUBLE_EQ(D::breezy(0.9), 1);
    EXPECT_DOUBLE_EQ(D::breezy(1), 1);
    EXPECT_DOUBLE_EQ(D::breezy(std::nan("")), 0);
    // The outro keeps the breeze but stops the ground.
    const Date date = MetricsFixtures::referenceDate();
    // Only the last flag differs between the two calls. The breeze is still worked out from 0.9,
    // while the load handed on becomes 0.
    const SkyConditions outro = D::conditions(date, false, 0.9, false, 3, true);
    EXPECT_DOUBLE_EQ(outro.breezy, 1);
    EXPECT_DOUBLE_EQ(outro.load, 0);
    EXPECT_DOUBLE_EQ(D::conditions(date, false, 0.9, false, 3, false).load, 0.9);
}

TEST(OnboardingDioramaTest, TreesAndCozySpots)
{
    const std::vector<double>& trees = D::treeXs();
    ASSERT_EQ(trees.size(), 24u);
    EXPECT_NEAR(trees.front(), 270.8, 0.1);
    for (double x : trees) {
        EXPECT_GT(x, 260);
        EXPECT_LT(x, 2100);
    }
    // The ground under the mascot: 92 and 248 are clear, 249 is not (no trees counted).
    EXPECT_TRUE(D::isCozy(0, 92, false));
    EXPECT_TRUE(D::isCozy(0, 248, false));
    EXPECT_FALSE(D::isCozy(0, 249, false));
    // Distance plus mascot position is 1300 here and -1100 on the next line. On ground that
    // repeats every 1200 pt both land on 100, inside the clear stretch, so a negative sum has to
    // wrap as well.
    EXPECT_TRUE(D::isCozy(1200, 100, false));
    EXPECT_TRUE(D::isCozy(-1200 + 50, 50, false));
    // A tree 28 to 64 pt ahead spoils a clear spot while trees count; without one the spot stays cozy.
    const double mascotX = 376 * 0.44;
    // Works out the tree positions apart from isCozy(). Trees move at 0.4 of the distance on a
    // strip that wraps at 2160 pt; fmod keeps the sign of its first argument, so a negative result
    // is moved up by one strip. With the mascot at 165.44 the window runs from 193.44 to 229.44.
    auto treeAhead = [&](double distance) {
        for (double x : trees) {
            double on = std::fmod(x - distance * 0.4, 2160);
            if (on < 0)
                on += 2160;
            if (on >= mascotX + 28 && on <= mascotX + 64)
                return true;
        }
        return false;
    };
    int spoiled = 0, kept = 0;
    // Over 6000 pt the trees move about 2400 pt, more than one whole strip, so each tree passes
    // the window. Spots that are not clear even without trees are skipped, as they show nothing
    // about the trees' effect.
    for (double d = 0; d < 6000; d += 0.5) {
        if (!D::isCozy(d, mascotX, false))
            continue;
        if (treeAhead(d)) {
            ++spoiled;
            EXPECT_FALSE(D::isCozy(d, mascotX, true)) << d;
        } else {
            ++kept;
            EXPECT_TRUE(D::isCozy(d, mascotX, true)) << d;
        }
    }
    // Both outcomes must have come up, or the loop would have passed without testing one of them.
    EXPECT_GT(spoiled, 0);
    EXPECT_GT(kept, 0);
}

TEST(OnboardingDioramaTest, NapSpotSeeksParksAndResets)
{
    D::NapSpot nap;
    EXPECT_FALSE(nap.seeking());
    // Not cozy: it seeks from its first frame; trees count for 3 s.
    std::vector<bool> treesAsked;
    auto notCozy = [&](bool trees) {
        treesAsked.push_back(trees);
        return false;
    };
    // step() returns true while the search goes on. It starts at 100, so 102.9 is 2.9 s in and
    // still counts trees, while 103.0 is exactly 3 s in and no longer does.
    EXPECT_TRUE(nap.step(100, notCozy));
    EXPECT_TRUE(nap.seeking());
    EXPECT_TRUE(nap.step(102.9, notCozy));
    EXPECT_TRUE(nap.step(103.0, notCozy));
    EXPECT_EQ(treesAsked, (std::vector<bool>{true, true, false}));
    // A cozy answer parks it for good.
    EXPECT_FALSE(nap.step(104, [](bool) { return true; }));
    EXPECT_TRUE(nap.isParked);
    EXPECT_FALSE(nap.step(105, notCozy));
    // A change of mood resets it; it seeks again from a new start.
    nap.reset();
    EXPECT_FALSE(nap.isParked);
    // The start has to go too: if 100 were kept, the step at 200 would be 100 s into the old
    // search, long past the time in which trees count.
    EXPECT_FALSE(nap.seekStart);
    EXPECT_TRUE(nap.step(200, notCozy));
    EXPECT_EQ(nap.seekStart, 200);
}

TEST(OnboardingDioramaTest, FrozenGroundRunnerLinesAndTint)
{
    EXPECT_DOUBLE_EQ(D::frozenTime(0), 87);
    EXPECT_DOUBLE_EQ(D::frozenTime(1), 87.0 / 4);
    EXPECT_DOUBLE_EQ(D::groundInset(56), 16);
    EXPECT_DOUBLE_EQ(D::groundInset(40), 16);
    EXPECT_DOUBLE_EQ(D::groundInset(128), 23);
    EXPECT_DOUBLE_EQ(D::groundInset(196), 23);
    // A 100 by 50 picture becomes 62 pt high and keeps its 2:1 shape, so it is 124 wide. Its
    // bottom is at 196 - 23 + 4 = 177, 4 pt below the ground line.
    const gfx::Rect r = D::runnerRect({376, 196}, 100, 50);
    EXPECT_DOUBLE_EQ(r.height, 62);
    EXPECT_DOUBLE_EQ(r.width, 124);
    EXPECT_DOUBLE_EQ(r.x + r.width / 2, 376 * 0.44);
    EXPECT_DOUBLE_EQ(r.y + r.height, 196 - 23 + 4);
    EXPECT_DOUBLE_EQ(D::runnerRect({376, 196}, 10, 0).width, 620); // a height of at least 1
    EXPECT_FALSE(D::tinted(0.6));
    EXPECT_TRUE(D::tinted(0.61));
    // No value is not the same as 0, which is the strength right at the threshold of 0.7. From
    // there it grows by 3 per unit of load, (0.9 - 0.7) * 3 = 0.6, and a full load gives no more.
    EXPECT_EQ(D::speedLines(true, 0.69, false), std::nullopt);
    EXPECT_EQ(D::speedLines(true, 0.7, false), 0.0);
    EXPECT_NEAR(*D::speedLines(true, 0.9, false), 0.6, 1e-12);
    EXPECT_NEAR(*D::speedLines(true, 1.0, false), 0.6, 1e-12);
    EXPECT_EQ(D::speedLines(false, 0.9, false), std::nullopt);
    EXPECT_EQ(D::speedLines(true, 0.9, true), std::nullopt);
}

TEST(OnboardingDioramaTest, TheOutroFlightArcsIntoTheSlot)
{
    // The runner's middle is (131, 131) and the slot's is (311, 12). The flight leaves at 0.2 s
    // and lands at 0.95 s, so 0.575 s is half way; the straight line is then at y = 71.5 and the
    // arc at 25.5.
    const gfx::Rect runner{100, 100, 62, 62};
    const gfx::Rect slot{300, 3, 22, 18};
    for (double T : {0.0, 0.2}) {
        const auto f = D::flight(T, runner, slot);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->rect, runner) << T;
        EXPECT_DOUBLE_EQ(f->opacity, 1);
    }
    // Half way, the arc at its highest: 46 pt above the straight line.
    const auto mid = D::flight(0.575, runner, slot);
    ASSERT_TRUE(mid);
    const double lineY = (131 + 12) / 2.0;
    EXPECT_NEAR(mid->rect.y + mid->rect.height / 2, lineY - 46, 1e-9);
    const auto landed = D::flight(0.95, runner, slot);
    ASSERT_TRUE(landed);
    EXPECT_NEAR(landed->rect.height, 18, 1e-9);
    EXPECT_NEAR(landed->rect.x + landed->rect.width / 2, 311, 1e-9);
    EXPECT_NEAR(landed->rect.y + landed->rect.height / 2, 12, 1e-9);
    // The fade begins at 0.85 s, before the landing, and takes 0.15 s, so a third of the opacity
    // is left at 0.95 s. From 1.0 s on there is no flight.
    EXPECT_NEAR(landed->opacity, 1 - (0.95 - 0.85) / 0.15, 1e-9);
    EXPECT_FALSE(D::flight(1.0, runner, slot));
    EXPECT_FALSE(D::flight(1.3, runner, slot));
}

TEST(OnboardingMenuBarTest, SlideMascotRingAndSlot)
{
    namespace B = OnboardingMenuBar;
    EXPECT_DOUBLE_EQ(B::offset(0), -24);
    EXPECT_DOUBLE_EQ(B::offset(0.35), 0);
    EXPECT_DOUBLE_EQ(B::offset(1), 0);
    // The mascot fades in between 0.8 and 1.05 s, so 0.9 s gives 0.1 / 0.25 = 0.4.
    EXPECT_DOUBLE_EQ(B::mascotAlpha(0.8), 0);
    EXPECT_NEAR(B::mascotAlpha(0.9), 0.4, 1e-9);
    EXPECT_DOUBLE_EQ(B::mascotAlpha(1.05), 1);
    // Both ends of the ring's time, 0.95 and 1.45 s, already give none; 1.2 s is the middle.
    EXPECT_FALSE(B::ring(0.95));
    EXPECT_FALSE(B::ring(1.45));
    const auto ring = B::ring(1.2);
    ASSERT_TRUE(ring);
    EXPECT_NEAR(ring->radius, 18, 1e-9);
    EXPECT_NEAR(ring->opacity, 0.35, 1e-9);
    // The slot ends 12 pt left of the last item at any width (the tray's text when it shows one, else
    // Wi-Fi), and everything moves with the width.
    gfx::ensureGuiApplication();
    const Date date = MetricsFixtures::referenceDate();
    for (double width : {300.0, 376.0, 520.0}) {
        for (const std::optional<std::string>& text : {std::optional<std::string>(), std::optional<std::string>("37%")}) {
            const B::Layout l = B::layout({width, 196}, date, 22, B::TrayLook{text, std::nullopt});
            // Items are listed from right to left: items[0] is the clock, 12 pt from the right
            // edge, and back() is the leftmost, which the slot is placed against. The tray's text,
            // when there is one, comes last.
            ASSERT_EQ(l.items.size(), text ? 4u : 3u);
            if (text)
                EXPECT_EQ(l.items[3].text, *text);
            else
                EXPECT_EQ(l.items[2].text, "wifi");
            EXPECT_NEAR(l.slot.x + l.slot.width, l.items.back().x - 12, 1e-9) << width;
            EXPECT_NEAR(l.items[0].x + l.items[0].width, width - 12, 1e-9);
            EXPECT_DOUBLE_EQ(l.slot.height, 18);
            EXPECT_DOUBLE_EQ(l.slot.y, 3);
        }
    }
    // The clock in the desktop's form.
    EXPECT_EQ(B::layout({376, 196}, date, 22, B::TrayLook{std::nullopt, true}).items[0].text,
              B::clockText(date, true));
    EXPECT_EQ(B::ink(true), gfx::Color::white());
    EXPECT_EQ(B::ink(false), gfx::Color::rgb8(29, 33, 64));
    EXPECT_EQ(OnboardingMenuBarMock::spokenLabel("Mochi"),
              "Mochi lives in your tray, next to the clock. Click it to open this panel.");
}

// A desktop whose tray runs along the bottom: the outro's bar rises from the diorama's bottom edge and the
// mascot's slot lies in it; drawn, the bar's rows are at the bottom and the top rows stay the scene's.
TEST(OnboardingMenuBarTest, ABottomTraysBarRisesFromTheBottom)
{
    namespace B = OnboardingMenuBar;
    EXPECT_DOUBLE_EQ(B::offset(0, true), 24);
    EXPECT_DOUBLE_EQ(B::offset(0.35, true), 0);
    EXPECT_DOUBLE_EQ(B::offset(0, false), -24);
    gfx::ensureGuiApplication();
    const Date date = MetricsFixtures::referenceDate();
    const B::TrayLook bottom{std::nullopt, std::nullopt, true};
    const B::Layout l = B::layout({376, 196}, date, 22, bottom);
    // The 24 pt bar starts at 196 - 24 = 172, and the slot keeps its 3 pt margin inside it, so its
    // y is 175.
    EXPECT_DOUBLE_EQ(l.slot.y, 196 - 24 + 3);
    EXPECT_DOUBLE_EQ(l.slot.height, 18);
    EXPECT_DOUBLE_EQ(B::layout({376, 196}, date, 22, B::TrayLook{}).slot.y, 3);

    for (const bool atBottom : {false, true}) {
        std::optional<gfx::Image> made = gfx::Image::createForPoints({376, 196}, 1);
        ASSERT_TRUE(made);
        gfx::Image& image = *made;
        {
            // The inner block ends the canvas before the pixels are read. At 1.2 s the bar has
            // long finished its slide, which ends at 0.35 s.
            gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
            B::draw(canvas, {376, 196}, 1.2, false, date, MascotID("cat"), nullptr,
                    B::TrayLook{std::nullopt, std::nullopt, atBottom});
        }
        // Rows in points from the top; the image's rows count from the bottom.
        const auto covered = [&](int rowFromTop) { return image.pixel(8, 195 - rowFromTop).a > 0.5; };
        // A top bar covers rows 0 to 24 and a bottom bar rows 172 to 196, so rows 4 and 186 each
        // lie in one of them and row 100 in neither. At scale 1 a point is a pixel, and row 4 is
        // read at y = 191.
        EXPECT_EQ(covered(4), !atBottom) << atBottom;
        EXPECT_EQ(covered(186), atBottom) << atBottom;
        EXPECT_FALSE(covered(100)) << atBottom;
    }
}

TEST(OnboardingGiftTest, OpeningValuesAndGeometry)
{
    using G = OnboardingGift;
    // No time means the gift is still closed, which is not the same as time 0: the glow goes from
    // 0.25 to 0.55 as soon as the opening begins, while the lid is still fully there.
    const G::Values closed = G::values(std::nullopt);
    EXPECT_DOUBLE_EQ(closed.glowOpacity, 0.25);
    EXPECT_DOUBLE_EQ(closed.lidOpacity, 1);
    const G::Values first = G::values(0.0);
    EXPECT_DOUBLE_EQ(first.glowOpacity, 0.55);
    EXPECT_DOUBLE_EQ(first.coinOpacity, 0);
    EXPECT_DOUBLE_EQ(first.coinScale, 0.4);
    EXPECT_DOUBLE_EQ(first.lidOpacity, 1);
    const G::Values lidGone = G::values(0.45);
    EXPECT_DOUBLE_EQ(lidGone.lidOpacity, 0);
    EXPECT_DOUBLE_EQ(lidGone.lidDx, -30);
    EXPECT_DOUBLE_EQ(lidGone.lidDy, -70);
    EXPECT_DOUBLE_EQ(lidGone.lidDegrees, -50);
    // The coin peaks near 0.28 s at about 1.072, and rests at scale 1 from 0.5 s.
    double peak = 0, at = 0;
    // Steps of 1 ms are fine enough for the 0.01 s allowed on the peak's time. The coin grows from
    // 0.4 past its final size and then settles back.
    for (double t = 0; t <= 0.5; t += 0.001) {
        const double s = G::values(t).coinScale;
        if (s > peak) {
            peak = s;
            at = t;
        }
    }
    EXPECT_NEAR(peak, 1.072, 0.002);
    EXPECT_NEAR(at, 0.28, 0.01);
    EXPECT_DOUBLE_EQ(G::values(0.5).coinScale, 1);
    EXPECT_DOUBLE_EQ(G::values(0.15).coinOpacity, 1);
    const G::Geometry g = G::geometry(112, 124);
    EXPECT_NEAR(g.box.width, 69.44, 1e-9);
    EXPECT_NEAR(g.box.height, 44.64, 1e-9);
    EXPECT_NEAR(g.box.y, 73.36, 1e-9);
    // The box ends 6 pt above the lower edge at 124. The coin starts 12 pt above the box's top,
    // 73.36 - 12 = 61.36, and rises 30 pt to 31.36.
    EXPECT_NEAR(g.box.y + g.box.height, 118, 1e-9);
    EXPECT_NEAR(g.hintY, 39.88, 1e-9);
    EXPECT_NEAR(g.coinY0, 61.36, 1e-9);
    EXPECT_NEAR(g.coinY1, 31.36, 1e-9);
    EXPECT_EQ(G::spokenLabel(true, 100), "Welcome gift, click to open");
    EXPECT_EQ(G::spokenLabel(false, 100), "100 Fish welcome gift");
    // Frozen wins; closed has none; reduced motion shows t = 2 s at once.
    const Date opened = Date::fromSecondsSinceReferenceDate(1000);
    // The arguments are the frozen time, the moment of opening, the present and reduce motion.
    // They are weighed in that order, so a frozen 0.25 holds even 9 s after opening.
    EXPECT_EQ(G::timeSinceOpening(0.25, std::nullopt, opened, false), 0.25);
    EXPECT_EQ(G::timeSinceOpening(0.25, opened, opened.addingSeconds(9), false), 0.25);
    EXPECT_EQ(G::timeSinceOpening(std::nullopt, std::nullopt, opened, false), std::nullopt);
    EXPECT_EQ(G::timeSinceOpening(std::nullopt, opened, opened.addingSeconds(0.1), true), 2.0);
    EXPECT_NEAR(*G::timeSinceOpening(std::nullopt, opened, opened.addingSeconds(0.3), false), 0.3, 1e-9);
}

// The drawn pieces for review: build/ui/onboarding-*.png, light and dark; a frozen picture holds still.
// Loop tasks a second of `drawn` runs on the live view layer, the model's own included.
std::size_t onboardingTasksInASecond(uitest::PanelHarness& h, views::View drawn, bool reduceMotion = false,
                                     bool snapshot = false)
{
    h.mountAt(drawn.frame(376, 196), {376, 196}, h.env(snapshot).with<views::ReduceMotionKey>(reduceMotion));
    // This second is not counted, so that work started by mounting can finish before the next one
    // is measured.
    h.loop.advanceBy(std::chrono::seconds(1));
    h.settle();
    return h.loop.advanceBy(std::chrono::seconds(1));
}

// Only a live diorama asks for frames here; a frozen diorama (reduced motion, a capture), a closed gift and a
// frozen gift are drawn once and leave the frame clock alone.
TEST(OnboardingDrawnTest, FrozenPiecesAndAClosedGiftAskForNoFrames)
{
    uitest::PanelHarness h(false);
    const MascotID mascot = h.model->mascot().equipped();
    const views::View diorama(
        OnboardingDiorama{.mascot = mascot, .mood = MascotMood::running, .load = 0.95, .cyclesPerSecond = 3.85});
    // An empty view shows what the harness and the model run by themselves. The same harness
    // serves all the mounts, so a piece that asks for no frames must match this count exactly.
    const std::size_t baseline = onboardingTasksInASecond(h, views::View());
    EXPECT_GT(onboardingTasksInASecond(h, diorama), baseline + 20);
    EXPECT_EQ(onboardingTasksInASecond(h, diorama, true), baseline);
    EXPECT_EQ(onboardingTasksInASecond(h, diorama, false, true), baseline);
    EXPECT_EQ(onboardingTasksInASecond(h, views::View(OnboardingGift{})), baseline);
    EXPECT_EQ(onboardingTasksInASecond(h, views::View(OnboardingGift{.frozenT = 0.55})), baseline);
}

TEST(OnboardingDrawnTest, WritesTheSheets)
{
    gfx::ensureGuiApplication();
    uitest::PanelHarness h;
    AppModel* model = h.model.get();
    const MascotID mascot = model->mascot().equipped();
    struct Piece {
        std::string name;
        SnapshotSize size;
        std::function<views::View()> make;
    };
    // The inner lambda copies its arguments because it runs after this call has returned. Each run
    // builds a new view, so the renders below do not share one.
    auto diorama = [mascot](MascotMood mood, double load, double cps, std::optional<double> outro) {
        return [=] {
            return views::View(
                       OnboardingDiorama{
                           .mascot = mascot, .mood = mood, .load = load, .cyclesPerSecond = cps, .outro = outro})
                .frame(376, 196);
        };
    };
    auto gift = [](std::optional<double> t) {
        return [t] { return views::View(OnboardingGift{.frozenT = t}).padding(12).background(PanelBackground{}); };
    };
    // Numbers at the end of a name are milliseconds: outro-300 is drawn at 0.3 s. Names must
    // differ, since they become file names and a repeated one would overwrite the earlier picture.
    // The gift's scenes are 112 by 124 pt plus 12 pt of padding on each side.
    const std::vector<Piece> pieces{
        {"onboarding-diorama-meet", {376, 196}, diorama(MascotMood::running, 0.35, 1.2, std::nullopt)},
        {"onboarding-diorama-busy", {376, 196}, diorama(MascotMood::running, 0.95, 3.2, std::nullopt)},
        {"onboarding-diorama-asleep", {376, 196}, diorama(MascotMood::sleeping, 0.0, 0.4, std::nullopt)},
        {"onboarding-diorama-outro-300", {376, 196}, diorama(MascotMood::running, 0.35, 1.2, 0.3)},
        {"onboarding-diorama-outro-650", {376, 196}, diorama(MascotMood::running, 0.35, 1.2, 0.65)},
        {"onboarding-diorama-outro-1200", {376, 196}, diorama(MascotMood::running, 0.35, 1.2, 1.2)},
        {"onboarding-menubar-mock",
         {376, 70},
         [mascot] {
             return views::View(OnboardingMenuBarMock{.mascot = mascot, .name = "Mochi"})
                 .padding(12)
                 .background(PanelBackground{});
         }},
        {"onboarding-gift-closed", {136, 148}, gift(std::nullopt)},
        {"onboarding-gift-250", {136, 148}, gift(0.25)},
        {"onboarding-gift-550", {136, 148}, gift(0.55)},
        {"onboarding-gift-2000", {136, 148}, gift(2.0)},
    };
    const auto folder = std::filesystem::path(QELVANE_BUILD_DIR) / "ui";
    std::filesystem::create_directories(folder);
    // The fixed date keeps the clock of the day out of the pictures, which the pixel comparison
    // below relies on.
    const SnapshotEnvironment environment{.isSnapshot = true, .displayDate = MetricsFixtures::referenceDate()};
    for (const Piece& piece : pieces) {
        // The scene holds the model as a plain pointer, so the harness that owns it must outlive
        // the renders.
        const SnapshotScene scene = SnapshotScene::view(
            piece.name, piece.size, {SnapshotAppearance::light, SnapshotAppearance::dark},
            [model, make = piece.make](SnapshotAppearance) { return make().environment<AppModelKey>(model); });
        const auto light = views::renderViewScene(scene, SnapshotAppearance::light, environment);
        const auto dark = views::renderViewScene(scene, SnapshotAppearance::dark, environment);
        // Rendered after the dark one, so that anything the dark render leaves behind would show
        // as a difference.
        const auto again = views::renderViewScene(scene, SnapshotAppearance::light, environment);
        ASSERT_TRUE(light && dark && again) << piece.name;
        // Scenes are drawn at two pixels a point, so 376 pt become 752 pixels.
        EXPECT_EQ(light->widthPx(), static_cast<int>(piece.size.width * 2)) << piece.name;
        EXPECT_TRUE(light->pixelsEqual(*again)) << piece.name;
        EXPECT_TRUE(light->writePng(folder / (piece.name + "-light.png")));
        EXPECT_TRUE(dark->writePng(folder / (piece.name + "-dark.png")));
    }
}

} // namespace onboarding_drawn_test
} // namespace qelvane
