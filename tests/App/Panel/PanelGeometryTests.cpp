/*
 * Pins down where a pop-up panel is placed around a tray icon and how its height animates. The
 * geometry tests build screens by hand as an id, a full frame and a visible frame, so the
 * difference between the two frames is the room reserved for bars. An icon frame or click point
 * becomes an anchor, and the anchor with a requested height becomes a panel rectangle. Most tests
 * are tables of named cases run through one loop, with the name printed on failure. Expected
 * rectangles are exact whole numbers, so a changed margin, gap or rounding rule shows up at once.
 * The last two tests step the height spring by hand, without a real clock.
 */
#include "Ports/PanelGeometry.h"
#include "App/Panel/PanelHeightSpring.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qelvane {
namespace panel_geometry_test {

// A 1512-point laptop screen with a 24-point top bar, and a second screen to its left.
const PanelScreen kLaptop{1, {0, 0, 1512, 982}, {0, 24, 1512, 958}};
// Its x range runs from -1920 to 0, so its right edge is at 0 and points on it have negative x.
// Its bar is 30 points, not 24, which lets an expected y show which screen an anchor came from.
const PanelScreen kLeft{2, {-1920, 0, 1920, 1080}, {-1920, 30, 1920, 1050}};

// The argument is the height left under a 24-point bar, not the full screen height. The id is 3,
// so anchors meant for these screens must carry 3 too.
PanelScreen withVisibleHeight(double height) { return {3, {0, 0, 1512, height + 24}, {0, 24, 1512, height}}; }

// Checks the last step, from anchor to rectangle. The anchor x is the panel's middle: 700 - 188 =
// 512 for a width of 376. The top sits 6 below the anchor, so 24 gives 30.
TEST(PanelGeometry, FrameKeepsTheWidthInsideTheScreenAndClampsTheHeight)
{
    const PanelScreen short800 = withVisibleHeight(800);
    const PanelScreen short600 = withVisibleHeight(600);
    const PanelScreen tiny = withVisibleHeight(150);
    struct Case {
        const char* name;
        double height;
        // Left empty to test the placement used when no anchor could be worked out.
        std::optional<PanelAnchor> anchor;
        // A pointer because the screen itself may be unknown; null selects the fixed fallback
        // rectangle.
        const PanelScreen* screen;
        PanelRect expected;
    };
    // Worked numbers: x is held to 8 inside the sides, so 1400 - 188 = 1212 becomes 1512 - 8 - 376
    // = 1128. The height is held between 200 and 640, then to the visible height less 24: 600
    // gives 576, and 150 gives 126, so the screen limit wins over the minimum. For the half point,
    // 112.5 becomes 113 and 30.5 becomes 31.
    const Case cases[] = {
        {"near the right edge stays 8 inside", 520, PanelAnchor{1, 1400, 24}, &kLaptop, {1128, 30, 376, 520}},
        {"near the left edge is raised to 8", 520, PanelAnchor{1, 100, 24}, &kLaptop, {8, 30, 376, 520}},
        {"a half point rounds away from zero", 520, PanelAnchor{1, 300.5, 24.5}, &kLaptop, {113, 31, 376, 520}},
        {"below the minimum", 150, PanelAnchor{1, 700, 24}, &kLaptop, {512, 30, 376, 200}},
        {"tall request on an 800-point screen", 2000, PanelAnchor{3, 700, 24}, &short800, {512, 30, 376, 640}},
        {"tall request on a 600-point screen", 2000, PanelAnchor{3, 700, 24}, &short600, {512, 30, 376, 576}},
        {"a screen too short for the minimum", 520, PanelAnchor{3, 700, 24}, &tiny, {512, 30, 376, 126}},
        {"no anchor: the screen's top-right corner", 520, std::nullopt, &kLaptop, {1128, 30, 376, 520}},
        {"no screen: the fallback frame", 2000, std::nullopt, nullptr, {1056, 6, 376, 640}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelGeometry::frame(c.height, c.anchor, c.screen), c.expected) << c.name;
}

// Checks which screen the panel opens on. A click follows the pointer into another screen's top
// bar, a shortcut follows the pointer's screen if the icon's place is known, and the menu and
// launch cases stay with the icon or the main screen.
TEST(PanelGeometry, AnchorFollowsTheTriggerAcrossScreens)
{
    const PanelRect button{1390, 0, 20, 24}; // on the laptop, mid x 1400
    struct Case {
        const char* name;
        PanelTrigger trigger;
        PanelPoint mouse;
        std::optional<PanelRect> buttonFrame;
        // Given apart from the frame, so a frame that doesn't lie on its claimed screen can be
        // tested.
        std::optional<int> buttonScreen;
        std::optional<int> mainScreen;
        // Empty when neither an icon screen nor a main screen is known, even if the pointer is on
        // a listed screen.
        std::optional<PanelAnchor> expected;
    };
    // On the left screen the bar ends at 30, so y 32 still counts as a bar click and 33 falls back
    // to the icon. The shortcut keeps the icon's distance from the right edge: 1512 - 1400 = 112,
    // hence 0 - 112 = -112. The corner anchor 1316 is 1512 - 8 - 188, the middle of a panel flush
    // with the right margin. An icon reaching down to 20 + 24 = 44 pushes the anchor below the
    // bar's 24.
    const Case cases[] = {
        {"click on the icon", PanelTrigger::statusItem, {1400, 10}, button, 1, 1, PanelAnchor{1, 1400, 24}},
        {"click in the other screen's top bar",
         PanelTrigger::statusItem,
         {-300, 20},
         button,
         1,
         1,
         PanelAnchor{2, -300, 30}},
        {"within the 2-point band", PanelTrigger::statusItem, {-300, 32}, button, 1, 1, PanelAnchor{2, -300, 30}},
        {"below the other screen's top bar",
         PanelTrigger::statusItem,
         {-300, 33},
         button,
         1,
         1,
         PanelAnchor{1, 1400, 24}},
        {"shortcut on the icon's screen", PanelTrigger::hotkey, {500, 500}, button, 1, 1, PanelAnchor{1, 1400, 24}},
        {"shortcut on the other screen keeps the distance from the right edge",
         PanelTrigger::hotkey,
         {-900, 500},
         button,
         1,
         1,
         PanelAnchor{2, -112, 30}},
        {"shortcut on the other screen without icon geometry",
         PanelTrigger::hotkey,
         {-900, 500},
         std::nullopt,
         std::nullopt,
         1,
         PanelAnchor{1, 1316, 24}},
        {"shortcut with the pointer off every screen",
         PanelTrigger::hotkey,
         {5000, 5000},
         button,
         1,
         1,
         PanelAnchor{1, 1400, 24}},
        {"shortcut with no icon screen",
         PanelTrigger::hotkey,
         {-900, 500},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"menu without icon geometry: top-right corner",
         PanelTrigger::menu,
         {0, 0},
         std::nullopt,
         std::nullopt,
         1,
         PanelAnchor{1, 1316, 24}},
        {"an icon frame off its screen falls back",
         PanelTrigger::launch,
         {0, 0},
         PanelRect{4000, 0, 20, 24},
         1,
         1,
         PanelAnchor{1, 1316, 24}},
        {"an icon lower than the top bar hangs from its bottom",
         PanelTrigger::menu,
         {0, 0},
         PanelRect{1390, 20, 20, 24},
         1,
         1,
         PanelAnchor{1, 1400, 44}},
        {"no screen known", PanelTrigger::menu, {0, 0}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        PanelScreenState state{{kLaptop, kLeft}, c.mainScreen, c.mouse, c.buttonFrame, c.buttonScreen};
        EXPECT_EQ(PanelGeometry::resolveAnchor(c.trigger, state), c.expected) << c.name;
    }
}

// The panel opens away from the tray wherever it is, from the icon's frame (XEmbed) or only the point the
// tray says was clicked (StatusNotifierItem), with or without room reserved for the tray.
TEST(PanelGeometry, FrameOpensAwayFromTheTraysEdge)
{
    // Reserves 28 points at the bottom, since the visible frame ends at 772 while the screen ends
    // at 800.
    const PanelScreen bottomBar{1, {0, 0, 1280, 800}, {0, 0, 1280, 772}};
    const PanelScreen bare{2, {0, 0, 1280, 800}, {0, 0, 1280, 800}};
    const PanelScreen topBar{3, {0, 0, 1280, 800}, {0, 28, 1280, 772}};
    const PanelScreen leftDock{4, {0, 0, 1920, 1080}, {48, 0, 1872, 1080}};
    const PanelScreen rightDock{5, {0, 0, 1920, 1080}, {0, 0, 1872, 1080}};
    const PanelScreen bigBare{6, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}};
    const PanelScreen laptop{7, {0, 0, 1512, 982}, {0, 0, 1512, 982}};
    // A known point without an icon frame is passed as a 1 x 1 rectangle, so its middle is half a
    // point further on; that half shows in the expected rounding.
    const auto click = [](double x, double y) { return PanelRect{x, y, 1, 1}; };
    struct Case {
        const char* name;
        PanelRect button;
        const PanelScreen* screen;
        PanelEdge edge;
        PanelRect expected;
    };
    // With no reserved band, the bar's depth is taken as twice the click's distance from the edge:
    // 800 - 787.5 = 12.5, so the bar starts at 775 and the panel's top is 775 - 6 - 520 = 249.
    // Beside a dock the 8-point margin beats the 6-point gap: 48 + 8 = 56. The right dock click is
    // nearer the bottom (19.5) than the right side (23.5), yet the right side is expected, where
    // the band is reserved; its y is held to 1080 - 8 - 520 = 552.
    const Case cases[] = {
        {"click in a bottom bar: above the bar, inside the right edge",
         click(1190, 787),
         &bottomBar,
         PanelEdge::bottom,
         {896, 246, 376, 520}},
        {"icon frame in a bottom bar", {1200, 776, 22, 22}, &bottomBar, PanelEdge::bottom, {896, 246, 376, 520}},
        {"click in a bottom bar that reserves nothing: above twice its depth",
         click(1190, 787),
         &bare,
         PanelEdge::bottom,
         {896, 249, 376, 520}},
        {"click in a top bar: under the bar, raised to the left margin",
         click(100, 12),
         &topBar,
         PanelEdge::top,
         {8, 34, 376, 520}},
        {"click in a top bar that reserves nothing", click(700, 11), &bare, PanelEdge::top, {513, 29, 376, 520}},
        {"icon in the top-right corner counts as a top tray",
         {1495, 0, 16, 24},
         &laptop,
         PanelEdge::top,
         {1128, 30, 376, 520}},
        {"click in a left dock: beside it, centred on the click, inside the margin",
         click(24, 500),
         &leftDock,
         PanelEdge::left,
         {56, 241, 376, 520}},
        {"click in a left dock that reserves nothing", click(20, 400), &bigBare, PanelEdge::left, {47, 141, 376, 520}},
        {"click low in a right dock: beside it, kept above the bottom and inside the margins",
         click(1896, 1060),
         &rightDock,
         PanelEdge::right,
         {1488, 552, 376, 520}},
        {"an icon far from every edge hangs under itself",
         {900, 500, 20, 20},
         &bigBare,
         PanelEdge::top,
         {722, 526, 376, 520}},
    };
    for (const Case& c : cases) {
        // The edge is checked on its own and again inside the anchor, so a failure tells whether
        // the choice of edge or the placement went wrong.
        EXPECT_EQ(PanelGeometry::trayEdge(c.button, *c.screen), c.edge) << c.name;
        const PanelAnchor anchor = PanelGeometry::anchorForButton(c.button, *c.screen);
        EXPECT_EQ(anchor.edge, c.edge) << c.name;
        EXPECT_EQ(PanelGeometry::frame(520, anchor, c.screen), c.expected) << c.name;
        // Through the whole rule, as a click on the icon resolves it.
        PanelScreenState state{{*c.screen}, c.screen->id, {c.button.x, c.button.y}, c.button, c.screen->id};
        // The pointer is put at the icon's corner, so the click rule must arrive at the same
        // anchor as the direct call, edge included.
        EXPECT_EQ(PanelGeometry::resolveAnchor(PanelTrigger::statusItem, state), anchor) << c.name;
    }
}

// For a bottom tray the fixed side is the panel's bottom, at 772 - 6 = 766. A height of 300 puts
// the top at 466, and 2000 is cut to 640 with the top at 126.
TEST(PanelGeometry, APanelOverABottomTrayGrowsUpwardAndStaysOnTheScreen)
{
    const PanelScreen bottomBar{1, {0, 0, 1280, 800}, {0, 0, 1280, 772}};
    const PanelAnchor anchor = PanelGeometry::anchorForButton({600, 780, 1, 1}, bottomBar);
    const PanelRect small = PanelGeometry::frame(300, anchor, &bottomBar);
    const PanelRect tall = PanelGeometry::frame(2000, anchor, &bottomBar);
    EXPECT_EQ(small.bottom(), 766);
    EXPECT_EQ(tall.bottom(), 766); // the bottom stays put as the height changes
    EXPECT_EQ(tall.height, 640);
    EXPECT_GE(tall.y, bottomBar.visibleFrame.y);
}

// A click point remembered from a tray that has since moved: the desktop's panel went from the bottom to the
// top, so the old point at the bottom now lies in the free area and is forgotten; a point in the reserved band,
// a real icon frame, or a point on a screen that reserves nothing (a tray that reserves no room) is kept.
TEST(PanelGeometry, AClickPointOutsideTheTraysReservedBandIsStale)
{
    const PanelScreen topPanel{1, {0, 0, 1280, 900}, {0, 28, 1280, 872}};
    // Same id and size as the screen above with the band on the other side, standing for one
    // screen before and after its panel moves.
    const PanelScreen bottomPanel{1, {0, 0, 1280, 900}, {0, 0, 1280, 872}};
    const PanelScreen noStruts{1, {0, 0, 1280, 900}, {0, 0, 1280, 900}};
    struct Case {
        const char* name;
        PanelRect button;
        const PanelScreen* screen;
        bool stale;
    };
    // Under the top panel the visible frame runs from 28 to 900, so a point at y 886 is in the
    // free area and stale, while y 14 is in the band. The 22 x 22 frame overlaps that same free
    // area but is kept, because staleness applies to 1 x 1 click points.
    const Case cases[] = {
        {"the old bottom click after the panel moved to the top", {1240, 886, 1, 1}, &topPanel, true},
        {"a click in the top panel", {1240, 14, 1, 1}, &topPanel, false},
        {"a click in the bottom panel", {1240, 886, 1, 1}, &bottomPanel, false},
        {"the old top click after the panel moved to the bottom", {1240, 14, 1, 1}, &bottomPanel, true},
        {"a tray that reserves no room", {1240, 886, 1, 1}, &noStruts, false},
        {"an icon's own frame is read afresh, never stale", {1230, 870, 22, 22}, &topPanel, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelGeometry::isStaleClickPoint(c.button, *c.screen), c.stale) << c.name;
}

// A tray host's click point read at every scale it may have used, pixels first: the reading where the pointer
// is wins, one in the tray's reserved strip before one in the free area; a host whose numbers fit nowhere
// near the pointer gives way to the pointer on the tray. A 2560 x 1440 screen at two pixels a point with a
// 32-point panel at the bottom; the strip also comes from the panel's own reservation.
TEST(PanelGeometry, ATrayHostsClickPointIsTrustedWhereThePointerAndTheTrayAre)
{
    const PanelScreen hidpi{1, {0, 0, 1280, 720}, {0, 0, 1280, 688}};
    const std::vector<PanelRect> strip{{0, 688, 1280, 32}};
    const std::vector<PanelRect> none;
    // The same screen with nothing reserved in its visible frame, so a tray can be recognised only
    // through the strips passed in.
    const PanelScreen flat{1, {0, 0, 1280, 720}, {0, 0, 1280, 720}};
    struct Case {
        const char* name;
        // One raw position read at several scales, in order of preference; the order matters when
        // nothing else decides.
        std::vector<PanelPoint> readings;
        PanelPoint pointer;
        const PanelScreen* screen;
        const std::vector<PanelRect>* strips;
        std::optional<PanelPoint> expected;
    };
    // At two pixels a point, a raw 1219 reads as 609.5 if it was pixels and 1219 if it was points,
    // and the pointer near 1220 settles it. In the strip case both readings are 10 from the
    // pointer, but the strip starts at 688, so y 700 beats 680. With the pointer off the tray, a
    // reading in the strip is still preferred to the first one.
    const Case cases[] = {
        {"a scaled host's point: its own units, not pixels", {{609.5, 352}, {1219, 704}}, {1220, 705}, &hidpi,
         &strip, PanelPoint{1219, 704}},
        {"a host in pixels", {{1219, 704}, {2438, 1408}}, {1219, 704}, &hidpi, &strip, PanelPoint{1219, 704}},
        {"near the pointer, the one in the strip", {{1219, 680}, {1219, 700}}, {1219, 690}, &hidpi, &strip,
         PanelPoint{1219, 700}},
        {"the strip known only from the reservation", {{609.5, 352}, {1219, 704}}, {1219, 704}, &flat, &strip,
         PanelPoint{1219, 704}},
        {"no reading near the pointer on the tray: the pointer", {{0, 0}, {0, 0}}, {1230, 700}, &hidpi, &strip,
         PanelPoint{1230, 700}},
        {"the pointer away from the tray: the reading on the tray", {{609.5, 352}, {1219, 704}}, {300, 300},
         &hidpi, &strip, PanelPoint{1219, 704}},
        {"nothing on a tray: the first reading", {{609.5, 352}, {1219, 704}}, {100, 100}, &flat, &none,
         PanelPoint{609.5, 352}},
        {"a tray that reserves nothing, clicked", {{1240, 710}, {2480, 1420}}, {1240, 711}, &flat, &none,
         PanelPoint{1240, 710}},
        {"no readings", {}, {1240, 711}, &hidpi, &strip, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelGeometry::clickPoint(c.readings, c.pointer, {*c.screen}, *c.strips), c.expected) << c.name;
}

// Without the icon's place (opened at launch, before any click) the panel goes to the right end of the tray:
// under a top band, or above a bottom band when the screen reserves only that one.
TEST(PanelGeometry, WithoutTheIconsPlaceThePanelGoesToTheReservedEdge)
{
    const PanelScreen topBar{1, {0, 0, 1280, 720}, {0, 28, 1280, 692}};
    const PanelScreen bottomBar{1, {0, 0, 1280, 720}, {0, 0, 1280, 688}};
    const PanelScreen both{1, {0, 0, 1280, 720}, {0, 28, 1280, 660}};
    const PanelScreen none{1, {0, 0, 1280, 720}, {0, 0, 1280, 720}};
    struct Case {
        const char* name;
        const PanelScreen* screen;
        PanelAnchor expected;
        PanelRect frame;
    };
    // The anchor x is 1280 - 8 - 188 = 1084, which puts the panel flush with the right margin at
    // 896. Above the bottom band the top is 688 - 6 - 400 = 282; under the top band it is 28 + 6 =
    // 34.
    const Case cases[] = {
        {"a top band", &topBar, {1, 1084, 28, PanelEdge::top, 0}, {896, 34, 376, 400}},
        {"only a bottom band", &bottomBar, {1, 1084, 688, PanelEdge::bottom, 0}, {896, 282, 376, 400}},
        {"both bands: the top", &both, {1, 1084, 28, PanelEdge::top, 0}, {896, 34, 376, 400}},
        {"no band: the top", &none, {1, 1084, 0, PanelEdge::top, 0}, {896, 6, 376, 400}},
    };
    for (const Case& c : cases) {
        // The icon's frame and screen are left unset, which is what makes the rule fall back to
        // the main screen's reserved edge.
        PanelScreenState state;
        state.screens = {*c.screen};
        state.mainScreen = 1;
        const auto anchor = PanelGeometry::resolveAnchor(PanelTrigger::launch, state);
        // Must stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(anchor) << c.name;
        EXPECT_EQ(*anchor, c.expected) << c.name;
        EXPECT_EQ(PanelGeometry::frame(400, anchor, c.screen), c.frame) << c.name;
    }
}

// Starts at 520 at rest with a target of 300, so the value falls and an overshoot shows as a value
// below 300.
TEST(PanelHeightSpring, SettlesOnTheTargetWithASmallOvershoot)
{
    PanelHeightSpring spring{520, 0, 300};
    double lowest = spring.value;
    int steps = 0;
    // A true result from advance means the spring has settled. The limit of 600 steps, ten seconds
    // of motion, keeps a spring that never settles from hanging the test; the later check on steps
    // then fails instead.
    while (!spring.advance(1.0 / 60) && steps < 600) {
        lowest = std::min(lowest, spring.value);
        ++steps;
    }
    // Exact equality needs the settling step to land on the target and clear the velocity, not
    // merely come close.
    EXPECT_EQ(spring.value, 300);
    EXPECT_EQ(spring.velocity, 0);
    EXPECT_LT(steps, 60); // well within a second at 60 frames a second
    EXPECT_LT(lowest, 300); // a bounce of 0.16 overshoots...
    EXPECT_GT(lowest, 300 - 10); // ...but only a little
}

// Both springs cover 0.2 seconds, as 12 steps of 1/60 or 24 of 1/120. A stepping method whose
// error grows with the step length would drift apart by more than the tolerance.
TEST(PanelHeightSpring, PathDoesNotDependOnTheFrameRateAndLongStallsAreCapped)
{
    PanelHeightSpring at60{200, 0, 600};
    PanelHeightSpring at120{200, 0, 600};
    for (int i = 0; i < 12; ++i)
        at60.advance(1.0 / 60);
    for (int i = 0; i < 24; ++i)
        at120.advance(1.0 / 120);
    // The velocity is compared as well as the position, since springs at the same height with
    // different speeds would part on the next step.
    EXPECT_NEAR(at60.value, at120.value, 1e-6);
    EXPECT_NEAR(at60.velocity, at120.velocity, 1e-6);

    PanelHeightSpring stalled{200, 0, 600};
    PanelHeightSpring capped{200, 0, 600};
    stalled.advance(2.0);
    capped.advance(0.1);
    // Holds when a 2-second step is cut to the same length as a 0.1-second one. It sets an upper
    // bound on the cap: a cap of 0.05 would pass too, but one above 0.1 would let the two springs
    // differ.
    EXPECT_EQ(stalled.value, capped.value);
}

} // namespace panel_geometry_test
} // namespace qelvane
