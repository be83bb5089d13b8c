#include "Model/AppModel.h"
#include "App/Panel/PanelController.h"
#include "Core/Runtime/Log.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "UI/DesignSystem/Components/TickerGlyphCache.h"
#include "UI/DesignSystem/Components/TickerStyle.h"
#include "UI/DesignSystem/DisplayLinkDriver.h"
#include "UI/DesignSystem/FrameClock.h"
#include "FakePanelDesktop.h"
#include "Mascot/Characters/MascotRoster.h"
#include "Toolkit/Graphics/Blur.h"
#include "Toolkit/Graphics/DrawingCaches.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/StrokeCache.h"
#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Core/Runtime/FrameTicker.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "UI/DesignSystem/ProcessIconCache.h"
#include "UI/Screens/Shop/ShopCardPlate.h"
#include "UI/Screens/Shop/ShopMomentClock.h"
#include "UI/Screens/Shop/ShopMascotsGrid.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace qelvane {
namespace panel_controller_test {

using namespace std::chrono_literals;
using testing::FakePanelDesktop;
using testing::FakePanelWindow;
using testing::FakeStatusButton;
using Notice = PanelDesktop::Notice;

struct CapturedLog final : LogSink {
    std::vector<std::string> lines;
    void write(const LogEntry& entry) override { lines.push_back(entry.message); }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

const PanelScreen kLaptop{1, {0, 0, 1512, 982}, {0, 24, 1512, 958}};
const PanelScreen kLeft{2, {-1920, 0, 1920, 1080}, {-1920, 30, 1920, 1050}};

class PanelControllerTest : public ::testing::Test {
public:
    PanelControllerTest()
    {
        desktop.screenList = {kLaptop};
        desktop.main = 1;
        button.frame = PanelRect{1000, 0, 20, 24};
        button.screen = 1;
        panel.setStatusButton(&button);
        model->events().subscribe([this](const AppEvent& e) {
            if (e.kind() == AppEvent::Kind::panelOpened)
                ++opened;
            if (e.kind() == AppEvent::Kind::panelClosed)
                ++closed;
        });
    }

    FakePanelWindow& window() { return *desktop.lastWindow; }
    PanelNavigation& navigation() { return model->navigation(); }

    CapturedLog log;
    ScopedLogSink logScope{log};
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    FakePanelDesktop desktop;
    FakeStatusButton button;
    PanelController panel{*model, loop, desktop};
    int opened = 0;
    int closed = 0;
};

TEST_F(PanelControllerTest, ToggleOpensAndClosesAndThePurgeReleasesTheWindowFourSecondsLater)
{
    panel.toggle(PanelTrigger::statusItem);
    ASSERT_TRUE(panel.isOpen());
    EXPECT_TRUE(log.has("panel open (statusItem)"));
    EXPECT_TRUE(window().visible);
    EXPECT_TRUE(window().content);
    EXPECT_TRUE(button.highlighted);
    EXPECT_EQ(window().currentFrame, (PanelRect{822, 30, 376, 520})); // under the icon's middle, 6 below the bar
    EXPECT_EQ(navigation().openAnchorX.peek(), 188);
    EXPECT_EQ(model->metrics().demand(), MetricsDemand::panel(false));

    panel.open(PanelTrigger::menu); // already open: brought to the front, nothing posted
    EXPECT_EQ(opened, 1);

    panel.toggle(PanelTrigger::statusItem);
    EXPECT_FALSE(panel.isOpen());
    EXPECT_TRUE(log.has("panel close (requested)"));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(button.highlighted);
    EXPECT_EQ(model->metrics().demand(), MetricsDemand::menuBar());
    EXPECT_TRUE(window().visible); // fading out
    loop.advanceBy(140ms);
    EXPECT_FALSE(window().visible);
    EXPECT_FALSE(window().content);

    ProcessIconCache::shared().icon("/nonexistent/qelvane-purge-test"); // remembered as a miss
    ASSERT_EQ(ProcessIconCache::shared().missCount(), 1u);
    loop.advanceBy(3999ms);
    EXPECT_EQ(desktop.windowsMade, 1);
    EXPECT_EQ(ProcessIconCache::shared().missCount(), 1u);
    const int releases = desktop.codePageReleases;
    loop.advanceBy(1ms);
    EXPECT_EQ(desktop.windowsMade, 2) << "the shown window goes, a fresh one waits";
    EXPECT_FALSE(window().visible);
    EXPECT_EQ(desktop.codePageReleases, releases + 1) << "the purge lets go of the code the panel ran";
    EXPECT_EQ(ProcessIconCache::shared().missCount(), 0u) << "the purge empties the process icons and their misses";
    EXPECT_TRUE(log.has("mascot cache purged (kept [\"cat\"]), panel window released"));
    loop.advanceBy(1s);
    EXPECT_TRUE(log.has("closed footprint 3 MB at release, 3 MB 1 s later"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
}

// The window is mapped while its views are built: shown, still clear and in place, before the content.
TEST_F(PanelControllerTest, OpeningShowsTheClearWindowBeforeBuildingItsViews)
{
    for (int round = 0; round < 2; ++round) {
        panel.toggle(PanelTrigger::statusItem);
        ASSERT_TRUE(panel.isOpen());
        const std::vector<std::string>& calls = window().calls;
        const auto front = std::find(calls.begin(), calls.end(), "front");
        ASSERT_NE(front, calls.end());
        EXPECT_EQ(std::vector<std::string>(front, calls.end()), (std::vector<std::string>{"front", "content", "open"}));
        EXPECT_EQ(window().alphaAtFront, 0);
        EXPECT_EQ(window().currentFrame, (PanelRect{822, 30, 376, 520}));
        panel.toggle(PanelTrigger::statusItem);
        loop.advanceBy(140ms);
        window().calls.clear();
    }
}

// The screens learn which way the tray lies from the panel, so the welcome can point at its icon.
TEST_F(PanelControllerTest, OpeningTellsWhichWayTheTrayLies)
{
    panel.toggle(PanelTrigger::statusItem);
    EXPECT_EQ(navigation().traySide.peek(), TraySide::above);
    panel.toggle(PanelTrigger::statusItem);

    desktop.screenList = {PanelScreen{1, {0, 0, 1280, 800}, {0, 0, 1280, 772}}};
    button.frame = PanelRect{600, 776, 24, 24};
    panel.toggle(PanelTrigger::statusItem);
    ASSERT_TRUE(panel.isOpen());
    EXPECT_EQ(navigation().traySide.peek(), TraySide::below);
    EXPECT_EQ(PanelGeometry::traySide(PanelEdge::left), TraySide::left);
    EXPECT_EQ(PanelGeometry::traySide(PanelEdge::right), TraySide::right);
}

// Once an opening's first frames are out, the Shop grid's stills are drawn while the panel idles, so the
// Shop's first showing finds them; an opening closed before then prepares nothing.
TEST_F(PanelControllerTest, AnOpeningPreparesTheShopsStillsOnceItsFirstFramesAreOut)
{
    MascotRenderer& renderer = model->renderer();
    const std::size_t stills = ShopMascotsGrid::stills(model->shop()).size();
    panel.toggle(PanelTrigger::statusItem);
    loop.advanceBy(900ms);
    EXPECT_EQ(renderer.cachedStillCount(), 0u) << "nothing during the opening";
    loop.advanceBy(3s);
    EXPECT_EQ(renderer.cachedStillCount(), stills);

    panel.toggle(PanelTrigger::statusItem);
    loop.advanceBy(4200ms); // the purge lets them go
    EXPECT_EQ(renderer.cachedStillCount(), 0u);
    panel.toggle(PanelTrigger::statusItem);
    loop.advanceBy(500ms);
    panel.toggle(PanelTrigger::statusItem);
    loop.advanceBy(3s);
    EXPECT_EQ(renderer.cachedStillCount(), 0u) << "closed before they were due";
}

TEST_F(PanelControllerTest, TheDelayedPurgeDrawsTheHeadersFramesOfTheMascotsPresentStateAhead)
{
    // The purge forgets the header lists of moods the mascot has left; the next opening must not draw the
    // present one in its first frame.
    MascotRenderer& renderer = model->renderer();
    const auto presentKey = [&] {
        const MascotState& state = model->mascot().state();
        return renderer.colorKey(model->mascot().displayedMascot(), state.mood, state.accessories,
                                 MascotRenderer::kHeaderHeight, state.loadBand);
    };
    panel.toggle(PanelTrigger::statusItem);
    panel.toggle(PanelTrigger::statusItem);
    loop.advanceBy(4200ms); // the purge
    renderer.purge({}); // as if the header's lists kept were of another mood
    ASSERT_FALSE(renderer.isCached(presentKey()) || renderer.isPending(presentKey()));
    loop.advanceBy(2s);
    EXPECT_TRUE(renderer.isCached(presentKey()) || renderer.isPending(presentKey()));
    loop.advanceBy(5s);
    EXPECT_TRUE(renderer.isCached(presentKey()));
    EXPECT_EQ(gfx::DrawingCaches::bytes(), 0u) << "what drawing them kept goes again";

    // Opened before it is due: nothing is drawn for a panel already showing its header.
    renderer.purge({});
    panel.toggle(PanelTrigger::statusItem);
    panel.toggle(PanelTrigger::statusItem);
    loop.advanceBy(4200ms);
    renderer.purge({});
    panel.toggle(PanelTrigger::statusItem);
    loop.advanceBy(3s);
    EXPECT_FALSE(renderer.isCached(presentKey()) || renderer.isPending(presentKey()));
}

TEST_F(PanelControllerTest, TheDelayedPurgeEmptiesTheTickerGlyphCache)
{
    // Bitmaps do not matter here: a renderer that makes sized entries without drawing.
    TickerGlyphCache::setRenderer([](const TickerGlyph&, int, const gfx::Color&, double) {
        return TickerGlyphCache::Entry{std::nullopt, 0, 0, 8, 8};
    });
    const TickerGlyph glyph{gfx::GlyphFont(), "Inter Regular@24.0", 20, 0};
    const std::vector<double> black{0, 0, 0, 1};
    TickerGlyphCache::lookup(glyph, 0, gfx::Color::black(), black, 2);
    ASSERT_EQ(TickerGlyphCache::count(), 1u);

    panel.open(PanelTrigger::menu);
    panel.close();
    loop.advanceBy(4139ms);
    EXPECT_EQ(TickerGlyphCache::count(), 1u);
    loop.advanceBy(1ms);
    EXPECT_EQ(desktop.windowsMade, 2);
    EXPECT_EQ(TickerGlyphCache::count(), 0u);
    EXPECT_EQ(TickerGlyphCache::bytes(), 0u);
    const auto misses = TickerGlyphCache::misses();
    TickerGlyphCache::lookup(glyph, 0, gfx::Color::black(), black, 2);
    EXPECT_EQ(TickerGlyphCache::misses(), misses + 1);
    TickerGlyphCache::setRenderer({});
}

TEST_F(PanelControllerTest, TheDelayedPurgeEmptiesTheDrawingCachesTheTextCachesAndTheShopPictures)
{
    gfx::ensureGuiApplication();
    // A path kept by its owner (a mascot's memoised limb) whose parts overlap keeps the outline made for it.
    const gfx::Path limb = gfx::Path::ellipse({0, 0, 40, 20}).united(gfx::Path::ellipse({20, 0, 40, 20}));
    ASSERT_TRUE(limb.mayOverlap());
    const gfx::Path outline = limb.outline();
    ASSERT_GT(gfx::keptPathOutlineBytes(), 0u);
    // A shadow blurred once is kept to be handed out again.
    QImage layer(120, 80, QImage::Format_ARGB32_Premultiplied);
    layer.fill(0xFF000000u);
    (void)gfx::blur::shadow(layer, QColor(0, 0, 0, 80), 6);
    ASSERT_GT(gfx::blur::keptShadowBytes(), 0u);
    {
        // A wide stroke keeps its outline, a big bitmap its buffer once dropped, a card its pictures.
        std::optional<gfx::Image> image = gfx::Image::createForPoints({376, 300}, 2);
        ASSERT_TRUE(image);
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.strokePath(gfx::Path::ellipse({20, 20, 200, 120}), gfx::Color::black(), gfx::StrokeStyle{.width = 6});
        const ShopCardPlate plate{.cornerRadius = 14,
                                  .fill = views::ColorPair(gfx::Color::white()),
                                  .shadow = {views::ColorPair(gfx::Color::black().withAlpha(0.3)), 8, 2},
                                  .outline = std::nullopt,
                                  .outlineStroke = {},
                                  .outlineSpins = false};
        for (int i = 0; i < 3; ++i)
            plate.draw(canvas, {160, 200}, gfx::Color::white(), views::ColorScheme::light);
        // A label measured and drawn keeps its metrics, its pieces and their shapes.
        gfx::Text::measure("Overview", gfx::Font::system(13));
        canvas.drawText("Overview", gfx::Font::system(13), gfx::Color::black(), {10, 40});
    }
    ASSERT_GT(gfx::DrawingCaches::bytes(), 0u);
    ASSERT_GT(gfx::Text::threadCacheEntries(), 0u);
    ASSERT_GT(ShopCardPlate::picturesKept(), 0u);

    panel.open(PanelTrigger::menu);
    panel.close();
    loop.advanceBy(4139ms);
    EXPECT_GT(gfx::DrawingCaches::bytes(), 0u) << "kept while the panel may come back";
    loop.advanceBy(1ms);
    EXPECT_EQ(desktop.windowsMade, 2);
    EXPECT_EQ(gfx::DrawingCaches::bytes(), 0u);
    EXPECT_EQ(gfx::keptPathOutlineBytes(), 0u) << "the outlines of paths still alive go too";
    EXPECT_EQ(gfx::blur::keptShadowBytes(), 0u) << "and the shadows kept to be handed out again";
    EXPECT_EQ(gfx::Text::threadCacheEntries(), 0u);
    EXPECT_EQ(ShopCardPlate::picturesKept(), 0u);
    EXPECT_EQ(limb.outline(), outline) << "asked again, the outline is made afresh";
}

TEST_F(PanelControllerTest, WhatTheTraysFirstFramesKeptIsReleasedSoonAfterLaunch)
{
    gfx::ensureGuiApplication();
    // The tray draws its first lists: a mascot's poses are solved and its wide strokes kept.
    model->renderer().menuBarFrames(MascotID("cat"), MascotMood::running, {}, 0, false, false);
    {
        std::optional<gfx::Image> image = gfx::Image::createForPoints({60, 40}, 2);
        ASSERT_TRUE(image);
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        canvas.strokePath(gfx::Path::ellipse({4, 4, 50, 30}), gfx::Color::black(), gfx::StrokeStyle{.width = 6});
    }
    const auto memos = [] {
        std::size_t entries = 0;
        for (const auto& [id, character] : MascotRoster::library().characters())
            entries += character->memoEntries();
        return entries;
    };
    ASSERT_GT(gfx::StrokeCache::shared().bytes(), 0u);
    ASSERT_GT(memos(), 0u);
    const std::size_t lists = model->renderer().cachedListCount();

    EXPECT_EQ(desktop.codePageReleases, 0);
    loop.advanceBy(4s);
    EXPECT_EQ(desktop.codePageReleases, 1) << "the start's code leaves the resident set";
    EXPECT_EQ(gfx::StrokeCache::shared().bytes(), 0u);
    EXPECT_EQ(memos(), 0u);
    EXPECT_GE(model->renderer().cachedListCount(), lists) << "the tray's lists stay";
    EXPECT_TRUE(TickerStyle::prepared()) << "the first opening's number faces are loaded ahead";
    EXPECT_FALSE(log.has("mascot cache purged (kept [\"cat\"]), panel window released")) << "no purge yet";
}

TEST_F(PanelControllerTest, TheFirstOpeningsWindowAndRunnerFramesAreMadeWhileTheTrayIdlesAfterLaunch)
{
    gfx::ensureGuiApplication();
    const MascotState& state = model->mascot().state();
    const MascotRenderer::Key header = model->renderer().colorKey(model->mascot().displayedMascot(), state.mood,
                                                                  state.accessories, MascotRenderer::kHeaderHeight,
                                                                  state.loadBand);
    ASSERT_FALSE(model->renderer().isCached(header));
    ASSERT_EQ(desktop.windowsMade, 0);
    loop.advanceBy(6s);
    EXPECT_TRUE(model->renderer().isCached(header)) << "the header's runner";
    EXPECT_EQ(desktop.windowsMade, 1);
    EXPECT_FALSE(window().visible);
    EXPECT_FALSE(window().content);

    panel.open(PanelTrigger::menu);
    EXPECT_EQ(desktop.windowsMade, 1) << "the opening shows the window made ahead";
    EXPECT_TRUE(window().visible);
}

TEST_F(PanelControllerTest, TheDebugLogReportsTheFirstFramesAfterAnOpen)
{
    panel.open(PanelTrigger::menu);
    loop.advanceBy(790ms);
    EXPECT_FALSE(std::any_of(log.lines.begin(), log.lines.end(),
                             [](const std::string& l) { return l.starts_with("panel open first frame"); }));
    loop.advanceBy(100ms);
    EXPECT_TRUE(log.has("panel open first frame 16.7 ms, late frames 0 in 0.8 s (longest gap 0.0 ms)"));
}

TEST_F(PanelControllerTest, ReopeningWithinTheDelayReusesTheWindowAndCancelsThePurge)
{
    panel.open(PanelTrigger::menu);
    panel.close();
    loop.advanceBy(3s);
    panel.open(PanelTrigger::menu);
    EXPECT_EQ(desktop.windowsMade, 1);
    EXPECT_EQ(window().installs, 2); // a fresh content host at every open
    panel.close();
    loop.advanceBy(5s);
    EXPECT_EQ(desktop.windowsMade, 2) << "made fresh by the purge";
    panel.open(PanelTrigger::menu);
    EXPECT_EQ(desktop.windowsMade, 2) << "and shown by the opening";
}

TEST_F(PanelControllerTest, ReopeningDuringTheFadeKeepsTheWindowUp)
{
    panel.open(PanelTrigger::menu);
    panel.close();
    loop.advanceBy(100ms);
    panel.open(PanelTrigger::menu);
    loop.advanceBy(10s);
    EXPECT_TRUE(window().visible);
    EXPECT_TRUE(window().content);
    EXPECT_EQ(desktop.windowsMade, 1);
    EXPECT_EQ(std::count(window().calls.begin(), window().calls.end(), "orderOut"), 0);
}

TEST_F(PanelControllerTest, ATrayClickRightAfterAnAutomaticCloseIsIgnored)
{
    struct Case {
        PanelTrigger trigger;
        Duration after;
        bool opens;
    };
    const Case cases[] = {
        {PanelTrigger::statusItem, 299ms, false},
        {PanelTrigger::statusItem, 300ms, true},
        {PanelTrigger::hotkey, 0ms, true},
        {PanelTrigger::menu, 0ms, true},
    };
    for (const Case& c : cases) {
        panel.open(PanelTrigger::menu);
        desktop.raise(Notice::spaceChanged);
        ASSERT_FALSE(panel.isOpen());
        loop.advanceBy(c.after);
        panel.toggle(c.trigger);
        EXPECT_EQ(panel.isOpen(), c.opens) << panelTriggerName(c.trigger) << " after "
                                           << std::chrono::duration_cast<std::chrono::milliseconds>(c.after).count();
        panel.close();
        loop.advanceBy(1s);
    }
    EXPECT_TRUE(log.has("panel close (automatic: space change)"));

    // A requested close sets no guard.
    panel.open(PanelTrigger::menu);
    panel.close();
    panel.toggle(PanelTrigger::statusItem);
    EXPECT_TRUE(panel.isOpen());
}

TEST_F(PanelControllerTest, ALongCloseStartsAgainOnTheOverview)
{
    struct Case {
        Duration closedFor;
        bool clearClosedAt;
        PanelTab expected;
    };
    const Case cases[] = {
        {59s, false, PanelTab::processes},
        {61s, false, PanelTab::overview},
        {61s, true, PanelTab::processes}, // a tab entry of the tray menu clears the close time
    };
    for (const Case& c : cases) {
        panel.open(PanelTrigger::menu);
        navigation().show(PanelTab::processes);
        panel.close();
        loop.advanceBy(c.closedFor);
        if (c.clearClosedAt)
            panel.clearClosedAt();
        panel.open(PanelTrigger::menu);
        EXPECT_EQ(navigation().tab.peek(), c.expected);
        panel.close();
    }

    // The reset leaves a detail over the Overview open.
    panel.open(PanelTrigger::menu);
    navigation().show(PanelTab::overview);
    navigation().detail.set(MetricDetail::gpu);
    panel.close();
    loop.advanceBy(2min);
    panel.open(PanelTrigger::menu);
    EXPECT_EQ(navigation().detail.peek(), MetricDetail::gpu);
}

TEST_F(PanelControllerTest, KeptOpenRefusesEveryAutomaticCloseButNotTheUsersOwn)
{
    panel.setKeepOpen(true);
    panel.open(PanelTrigger::menu);
    log.lines.clear();
    desktop.raise(Notice::spaceChanged);
    desktop.raise(Notice::screensSlept);
    window().callbacks.resignedKey();
    panel.close(true, "outside click");
    EXPECT_TRUE(panel.isOpen());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(log.lines.empty());

    window().callbacks.escape();
    EXPECT_FALSE(panel.isOpen());
    panel.open(PanelTrigger::menu);
    EXPECT_TRUE(window().callbacks.keyEquivalent({panelCommand, "w"}));
    EXPECT_FALSE(panel.isOpen());
    panel.open(PanelTrigger::menu);
    panel.toggle(PanelTrigger::statusItem);
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(closed, 3);
}

TEST_F(PanelControllerTest, AutomaticClosesNameTheirReason)
{
    struct Case {
        std::function<void(PanelControllerTest&)> source;
        const char* line;
    };
    const Case cases[] = {
        {[](PanelControllerTest& t) { t.desktop.raise(Notice::spaceChanged); },
         "panel close (automatic: space change)"},
        {[](PanelControllerTest& t) { t.desktop.raise(Notice::screensSlept); },
         "panel close (automatic: screens slept)"},
        {[](PanelControllerTest& t) { t.window().callbacks.resignedKey(); },
         "panel close (automatic: resign key, 250 ms after open)"},
    };
    for (const Case& c : cases) {
        panel.open(PanelTrigger::statusItem);
        loop.advanceBy(250ms);
        c.source(*this);
        EXPECT_FALSE(panel.isOpen()) << c.line;
        EXPECT_TRUE(log.has(c.line)) << c.line;
        loop.advanceBy(1s);
    }
}

TEST_F(PanelControllerTest, FocusLossAfterTheLaunchOpenCountsOnlyWhenTheUserMoved)
{
    struct Case {
        std::optional<double> idle;
        bool staysOpen;
        const char* line;
    };
    const Case cases[] = {
        {5.0, true, "panel resign key ignored (opened at launch, 0 ms after open, no input for 5.0 s)"},
        {0.2, false, "panel close (automatic: resign key, 0 ms after open)"},
    };
    for (const Case& c : cases) {
        desktop.idle = c.idle;
        panel.open(PanelTrigger::launch);
        window().callbacks.resignedKey();
        EXPECT_EQ(panel.isOpen(), c.staysOpen);
        EXPECT_TRUE(log.has(c.line)) << c.line;
        panel.close();
        loop.advanceBy(1s);
    }
    // Unknown idle time counts as no input at all.
    desktop.idle = std::nullopt;
    panel.open(PanelTrigger::launch);
    window().callbacks.resignedKey();
    EXPECT_TRUE(panel.isOpen());
    // Opened any other way, focus loss closes whatever the idle time.
    panel.close();
    desktop.idle = 5.0;
    panel.open(PanelTrigger::hotkey);
    window().callbacks.resignedKey();
    EXPECT_FALSE(panel.isOpen());
}

TEST_F(PanelControllerTest, DemandFollowsTheScreensThatListProcesses)
{
    panel.open(PanelTrigger::menu);
    struct Case {
        PanelTab tab;
        std::optional<MetricDetail> detail;
        MetricsDemand expected;
    };
    const Case cases[] = {
        {PanelTab::processes, std::nullopt, MetricsDemand::panel(true)},
        {PanelTab::shop, std::nullopt, MetricsDemand::panel(false)},
        {PanelTab::overview, MetricDetail::cpu, MetricsDemand::panel(true)},
        {PanelTab::overview, MetricDetail::memory, MetricsDemand::panel(true)},
        {PanelTab::overview, MetricDetail::battery, MetricsDemand::panel(true)},
        {PanelTab::overview, MetricDetail::network, MetricsDemand::panel(false)},
        {PanelTab::settings, std::nullopt, MetricsDemand::panel(false)},
    };
    for (const Case& c : cases) {
        navigation().show(c.tab);
        navigation().detail.set(c.detail);
        loop.runUntilIdle();
        EXPECT_EQ(model->metrics().demand(), c.expected) << c.expected.text();
    }
    panel.close();
    navigation().show(PanelTab::processes);
    loop.runUntilIdle();
    EXPECT_EQ(model->metrics().demand(), MetricsDemand::menuBar());
}

TEST_F(PanelControllerTest, EscapeAndCommandBracketGoBackBeforeClosing)
{
    for (const bool useEscape : {true, false}) {
        const auto back = [&] {
            if (useEscape)
                window().callbacks.escape();
            else
                window().callbacks.keyEquivalent({panelCommand, "["});
        };
        panel.open(PanelTrigger::menu);
        navigation().detail.set(MetricDetail::cpu);
        back();
        EXPECT_TRUE(panel.isOpen());
        EXPECT_EQ(navigation().detail.peek(), std::nullopt);
        navigation().editingLayout.set(true);
        back();
        EXPECT_TRUE(panel.isOpen());
        EXPECT_FALSE(navigation().editingLayout.peek());
        back();
        EXPECT_FALSE(panel.isOpen());
        loop.advanceBy(1s);
    }
    EXPECT_TRUE(log.has("escape"));
    EXPECT_TRUE(log.has("shortcut back"));
}

TEST_F(PanelControllerTest, CommandKeysSwitchTabsAndQuit)
{
    int quits = 0;
    panel.setQuitHandler([&] { ++quits; });
    panel.open(PanelTrigger::menu);
    EXPECT_TRUE(window().callbacks.keyEquivalent({panelCommand, "3"}));
    EXPECT_EQ(navigation().tab.peek(), PanelTab::shop);
    EXPECT_TRUE(log.has("shortcut tab(Qelvane.PanelTab.shop)"));
    EXPECT_FALSE(window().callbacks.keyEquivalent({panelCommand | panelShift, "2"}));
    EXPECT_EQ(navigation().tab.peek(), PanelTab::shop);
    EXPECT_TRUE(window().callbacks.keyEquivalent({panelCommand, "q"}));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(panel.isOpen()); // quitting is not closing
}

TEST_F(PanelControllerTest, HeightRequestsSnapRightAfterOpenThenSpring)
{
    panel.open(PanelTrigger::menu);
    const std::size_t framesAtOpen = window().frames.size();
    panel.setContentHeight(520.5); // within the dead band
    EXPECT_EQ(panel.contentHeight(), 520);
    EXPECT_EQ(window().frames.size(), framesAtOpen);

    loop.advanceBy(200ms);
    panel.setContentHeight(400);
    EXPECT_FALSE(panel.heightSpring());
    EXPECT_EQ(window().currentFrame.height, 400); // snapped

    loop.advanceBy(300ms);
    panel.setContentHeight(400.6); // 0.6 away: honoured
    EXPECT_EQ(panel.contentHeight(), 400.6);
    panel.setContentHeight(600);
    ASSERT_TRUE(panel.heightSpring());
    loop.advanceBy(100ms);
    EXPECT_GT(window().currentFrame.height, 400);
    EXPECT_LT(window().currentFrame.height, 600);
    panel.setContentHeight(150); // retargeted in flight, clamped to the minimum
    ASSERT_TRUE(panel.heightSpring());
    EXPECT_EQ(panel.heightSpring()->target, 200);
    EXPECT_NE(panel.heightSpring()->velocity, 0);
    loop.advanceBy(2s);
    EXPECT_FALSE(panel.heightSpring());
    EXPECT_EQ(window().currentFrame, (PanelRect{822, 30, 376, 200}));
    EXPECT_EQ(panel.contentHeight(), 150); // kept unclamped

    // While closed the height is only remembered; the next open uses it.
    panel.close();
    panel.setContentHeight(480);
    loop.advanceBy(1s);
    panel.open(PanelTrigger::menu);
    EXPECT_EQ(window().currentFrame.height, 480);
}

TEST_F(PanelControllerTest, ReducedMotionSnapsHeightsAndShortensTheFades)
{
    desktop.motionReduced = true;
    panel.open(PanelTrigger::menu);
    loop.advanceBy(1s);
    panel.setContentHeight(300);
    EXPECT_FALSE(panel.heightSpring());
    EXPECT_EQ(window().currentFrame.height, 300);
    panel.close();
    EXPECT_EQ(window().calls.back(), "close reduced");
    loop.advanceBy(149ms);
    EXPECT_TRUE(window().visible);
    loop.advanceBy(1ms);
    EXPECT_FALSE(window().visible);
}

TEST_F(PanelControllerTest, ReanchoringFollowsScreensThatComeAndGo)
{
    std::vector<std::string> frameLines;
    panel.setFrameLineSink([&](const std::string& line) { frameLines.push_back(line); });
    desktop.screenList = {kLaptop, kLeft};
    desktop.mouse = {-900, 10}; // in the left screen's top bar
    panel.open(PanelTrigger::statusItem);
    EXPECT_EQ(panel.anchor(), (PanelAnchor{2, -900, 30}));
    EXPECT_EQ(frameLines.back(), "panel-frame -1088 36 376 520\n");

    // Screens changed but the left one is still there: the panel stays on it, at the icon's distance
    // from the right edge.
    desktop.raise(Notice::screensChanged);
    EXPECT_EQ(panel.anchor(), (PanelAnchor{2, -502, 30}));

    // The left screen is unplugged: back under the icon.
    desktop.screenList = {kLaptop};
    desktop.raise(Notice::screensChanged);
    EXPECT_EQ(panel.anchor(), (PanelAnchor{1, 1010, 24}));
    EXPECT_EQ(window().currentFrame, (PanelRect{822, 30, 376, 520}));
    EXPECT_EQ(frameLines.back(), "panel-frame 822 30 376 520\n");
}

// Live, the pointer and the icon's place are each a round trip to the display server, made while the
// opening waits for its first frame.
TEST_F(PanelControllerTest, AnOpeningAndAReanchoringAskWhereThePointerAndTheIconAreOnceEach)
{
    panel.open(PanelTrigger::statusItem);
    EXPECT_EQ(desktop.mouseAsked, 1);
    EXPECT_EQ(button.placeAsked, 1);
    EXPECT_EQ(window().currentFrame, (PanelRect{822, 30, 376, 520}));

    desktop.raise(Notice::screensChanged);
    EXPECT_EQ(desktop.mouseAsked, 2);
    EXPECT_EQ(button.placeAsked, 2);
}

TEST_F(PanelControllerTest, AccessibilityChangesReinstallTheContentWhileOpen)
{
    panel.open(PanelTrigger::menu);
    EXPECT_FALSE(window().highContrast);
    desktop.contrastIncreased = true;
    desktop.transparencyReduced = true;
    desktop.raise(Notice::accessibilityChanged);
    EXPECT_TRUE(window().highContrast);
    EXPECT_TRUE(window().opaque);
    EXPECT_TRUE(window().content);
}

// The desktop may ask for higher contrast without a switch of its own for transparency: the border comes
// with an opaque background, at the opening and when the setting flips while open.
TEST_F(PanelControllerTest, HigherContrastAlsoMakesTheBackgroundOpaque)
{
    desktop.contrastIncreased = true;
    panel.open(PanelTrigger::menu);
    EXPECT_TRUE(window().highContrast);
    EXPECT_TRUE(window().opaque);

    desktop.contrastIncreased = false;
    desktop.raise(Notice::accessibilityChanged);
    EXPECT_FALSE(window().highContrast);
    EXPECT_FALSE(window().opaque);

    desktop.contrastIncreased = true;
    desktop.raise(Notice::accessibilityChanged);
    EXPECT_TRUE(window().highContrast);
    EXPECT_TRUE(window().opaque);
    EXPECT_TRUE(window().content);
}

TEST_F(PanelControllerTest, TheAppearanceSettingReachesTheWindow)
{
    panel.open(PanelTrigger::menu);
    model->settings().general.appearance.set(AppearancePreference::dark);
    loop.runUntilIdle();
    EXPECT_EQ(window().appearance, AppearancePreference::dark);
}

// The panel's height spring, the design system's 30 Hz frames, the Shop's 60 Hz celebrations, the views'
// transitions and a layer host all run at once on one loop: one timer between them, every frame on the
// 60 Hz grid, the 30 Hz ones on its even lines, and no timer once they all stop.
TEST_F(PanelControllerTest, EveryFrameSourceSharesOneTimerAndOneGrid)
{
    panel.open(PanelTrigger::menu);
    loop.advanceBy(400ms + 5ms);
    const std::size_t timersBefore = loop.pendingTimerCount();

    std::vector<Duration> shopFrames, viewFrames, layerFrames;
    DisplayLinkDriver shop(loop, ShopMomentClock::frameRate, [&] { shopFrames.push_back(loop.now()); });
    auto viewClock = std::make_shared<views::LoopAnimationClock>(loop);
    FrameClock design(loop, viewClock); // the design system's frames are the views' own
    FrameClock::Subscription designSubscription = design.subscribe();
    loop.advanceBy(3ms);
    shop.start();
    loop.advanceBy(7ms);
    views::AnimationClock::Subscription viewSubscription = viewClock->subscribe(
        [&] { viewFrames.push_back(loop.now()); });
    layers::LayerHost host(loop, std::make_shared<views::LoopAnimationClock>(loop));
    host.setOnFrame([&] { layerFrames.push_back(loop.now()); });
    auto layer = layers::Layer::make();
    layers::BasicAnimation fade("opacity");
    fade.fromValue = 0.0;
    fade.toValue = 1.0;
    fade.timing.beginTime = host.mediaTime();
    fade.timing.duration = 1;
    layer->addAnimation("fade", fade);
    host.root()->addSublayer(layer);
    panel.setContentHeight(600);
    ASSERT_TRUE(panel.heightSpring());
    EXPECT_LE(loop.pendingTimerCount(), timersBefore + 1) << "one frame timer however many sources run";

    loop.advanceBy(300ms);
    EXPECT_LE(loop.pendingTimerCount(), timersBefore + 1);
    for (const auto* frames : {&shopFrames, &viewFrames, &layerFrames}) {
        ASSERT_FALSE(frames->empty());
        for (const Duration t : *frames)
            EXPECT_EQ(FrameTicker::lineTime(FrameTicker::lineAtOrAfter(t)), t) << "off the grid at " << t.count();
    }
    for (const Duration t : viewFrames)
        EXPECT_EQ(FrameTicker::lineAtOrAfter(t) % 2, 0) << "a 30 Hz frame on an odd line at " << t.count();
    EXPECT_NEAR(static_cast<double>(shopFrames.size()), 18, 1);
    EXPECT_NEAR(static_cast<double>(design.frame()), 9.5, 1);

    designSubscription.reset();
    shop.stop();
    viewSubscription.reset();
    layer->removeAllAnimations();
    loop.advanceBy(2s); // the spring settles, the layer host draws its last frame
    EXPECT_FALSE(panel.heightSpring());
    EXPECT_LE(loop.pendingTimerCount(), timersBefore) << "no frame timer once every source has stopped";
}

} // namespace panel_controller_test
} // namespace qelvane
