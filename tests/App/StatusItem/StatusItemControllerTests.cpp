#include "App/StatusItem/StatusItemController.h"

#include "Model/ShellStatus.h"
#include "App/StatusItem/RecordingStatusItemHost.h"
#include "Core/Navigation/AppActions.h"
#include "Core/Runtime/Log.h"
#include "StatusItemTestSupport.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace status_item_controller_test {

using testing::RecordingPanel;
using testing::TestModel;

class RecordingActions final : public AppActions {
public:
    void openActivityMonitor() override { calls.push_back("systemMonitor"); }
    void quitApp() override { calls.push_back("quit"); }
    std::vector<std::string> calls;
};

// A controller over a test model, a recording tray and a recording panel, with pretend text widths.
// The live start sets the shell's actions only after the item exists; `actionsLast` does the same.
struct Harness {
    explicit Harness(bool trayAvailable = true, bool actionsLast = false) : host(trayAvailable)
    {
        auto actionsOwned = std::make_unique<RecordingActions>();
        actions = actionsOwned.get();
        if (!actionsLast)
            t.model->setActions(std::move(actionsOwned));
        controller = std::make_unique<StatusItemController>(StatusItemController::Dependencies{
            .loop = t.loop,
            .settings = t.model->settings(),
            .metrics = t.model->metrics(),
            .mascot = t.model->mascot(),
            .host = host,
            .panel = panel,
            .navigation = &t.model->navigation(),
            .actions = &t.model->actions(),
            .updates = &t.model->updates(),
            .shell = &shell,
            .measureText = testing::pretendWidth,
            .catalogName = [this](const MascotID& id) -> std::optional<std::string> {
                ++nameLookups;
                if (id == MascotID("cat"))
                    return std::string("Mochi");
                return std::nullopt;
            },
        });
        if (actionsLast)
            t.model->setActions(std::move(actionsOwned));
    }

    void feed(const std::function<void(MetricsSnapshot&)>& fill, MetricKinds kinds)
    {
        MetricsSnapshot sample;
        fill(sample);
        t.model->metrics().apply(sample, kinds, true);
        t.loop.runUntilIdle();
    }

    TestModel t;
    RecordingStatusItemHost host;
    RecordingPanel panel;
    ShellStatus shell;
    RecordingActions* actions = nullptr;
    int nameLookups = 0; // each redo of the item's text and spoken description asks for the name
    std::unique_ptr<StatusItemController> controller;
};

TEST(StatusItemControllerTest, StartShowsTheMascotAtOnceWithItsNameAndMenu)
{
    Harness h;
    h.controller->start();
    ASSERT_FALSE(h.host.images.empty());
    const gfx::Size mascot = h.controller->content().layout().mascotSize;
    EXPECT_GT(mascot.width, 0);
    EXPECT_EQ(h.controller->length(), mascot.width + 8);
    EXPECT_EQ(h.host.images.back().sizePoints().width, h.controller->length());
    EXPECT_EQ(h.host.images.back().sizePoints().height, StatusItemController::kTrayHeight);
    EXPECT_EQ(h.host.accessibilityLabel, "Qelvane");
    EXPECT_EQ(h.host.accessibilityHelp, "Opens the Qelvane panel");
    ASSERT_FALSE(h.host.accessibilityValues.empty());
    EXPECT_EQ(h.host.accessibilityValues.back().rfind("Mochi is ", 0), 0u);
    ASSERT_EQ(h.host.menus.size(), 1u);
    EXPECT_EQ(h.host.visibleCalls, std::vector<bool>{true});
    EXPECT_EQ(h.host.maxUpdateRates.back(), static_cast<double>(h.t.model->settings().menuBar.maxFPS.get()));
}

TEST(StatusItemControllerTest, ItTellsTheShellWhetherTheTrayDrawsTheText)
{
    for (const std::optional<bool> draws :
         {std::optional<bool>(), std::optional<bool>(false), std::optional<bool>(true)}) {
        Harness h;
        h.host.traysShowText = true;
        h.host.traysDrawText = draws;
        h.shell.trayDrawsText.set(std::optional<bool>(!draws.value_or(true)));
        h.controller->start();
        EXPECT_EQ(h.shell.trayDrawsText.peek(), draws);
    }
}

TEST(StatusItemControllerTest, WithNothingToShowTheMascotStaysEvenWhenHidden)
{
    Harness h;
    auto& menuBar = h.t.model->settings().menuBar;
    menuBar.showMascot.set(false);
    menuBar.textMetric.set(MenuBarTextMetric::none);
    h.controller->start();
    EXPECT_TRUE(h.controller->content().layout().showsMascot);
    EXPECT_EQ(h.controller->length(), 8 + h.controller->content().layout().mascotSize.width);

    // With a text the mascot may go: the item is the text's reserved width plus the margin.
    menuBar.textMetric.set(MenuBarTextMetric::cpu);
    h.t.loop.runUntilIdle();
    EXPECT_FALSE(h.controller->content().layout().showsMascot);
    EXPECT_EQ(h.controller->length(), 8 + 26);
}

TEST(StatusItemControllerTest, AVanishedReadingShowsADashAtTheReservedWidthAndSaysNoReading)
{
    Harness h;
    h.t.model->settings().menuBar.textMetric.set(MenuBarTextMetric::gpu);
    h.feed(
        [](MetricsSnapshot& s) {
            s.gpu = GPUMetrics{};
            s.gpu->utilization = 1.0;
        },
        MetricKinds::gpu);
    h.controller->start();
    EXPECT_EQ(h.controller->lastText(), "100%");
    const double length = h.controller->length();

    h.feed([](MetricsSnapshot& s) { s.gpu.reset(); }, MetricKinds::gpu);
    EXPECT_EQ(h.controller->lastText(), "\u2013");
    EXPECT_EQ(h.controller->length(), length);
    EXPECT_NE(h.host.accessibilityValues.back().find(", no reading"), std::string::npos)
        << h.host.accessibilityValues.back();
}

TEST(StatusItemControllerTest, DigitsThatShrinkKeepTheWidthAndSwitchingMetricsRestoresIt)
{
    Harness h;
    auto& menuBar = h.t.model->settings().menuBar;
    menuBar.textMetric.set(MenuBarTextMetric::cpu);
    h.feed([](MetricsSnapshot& s) { s.cpu.total = 0.09; }, MetricKinds::cpu);
    h.controller->start();
    const double cpuLength = h.controller->length();
    const std::size_t images = h.host.images.size();

    // Only the digits change: the text is redrawn, the item keeps its length.
    h.feed([](MetricsSnapshot& s) { s.cpu.total = 0.08; }, MetricKinds::cpu);
    EXPECT_EQ(h.controller->lastText(), "8%");
    EXPECT_EQ(h.controller->length(), cpuLength);
    EXPECT_GT(h.host.images.size(), images);

    h.feed([](MetricsSnapshot& s) { s.cpu.total = 1.0; }, MetricKinds::cpu);
    EXPECT_EQ(h.controller->length(), cpuLength);

    menuBar.textMetric.set(MenuBarTextMetric::network);
    h.t.loop.runUntilIdle();
    EXPECT_GT(h.controller->length(), cpuLength);
    menuBar.textMetric.set(MenuBarTextMetric::cpu);
    h.t.loop.runUntilIdle();
    EXPECT_EQ(h.controller->length(), cpuLength);
}

TEST(StatusItemControllerTest, WeatherJoinsTheTextWithItsOwnWidth)
{
    Harness h;
    auto& settings = h.t.model->settings();
    Observable<std::optional<std::string>> temperature{std::string("18\u00B0")};
    h.controller->weatherText = [&](TemperatureUnit) { return temperature.get(); };
    settings.weather.showInMenuBar.set(true);
    WeatherLocation oslo;
    oslo.name = "Oslo";
    oslo.latitude = 59.9;
    oslo.longitude = 10.7;
    settings.weather.location.set(oslo);
    h.controller->start();
    EXPECT_EQ(h.controller->lastText(), "18\u00B0");
    EXPECT_EQ(h.controller->content().layout().textWidth, 26); // "-88°"

    settings.menuBar.textMetric.set(MenuBarTextMetric::cpu);
    h.t.loop.runUntilIdle();
    EXPECT_EQ(h.controller->lastText(), "0%  18\u00B0");
    EXPECT_EQ(h.controller->content().layout().textWidth, 64);

    temperature.set(std::nullopt);
    h.t.loop.runUntilIdle();
    EXPECT_EQ(h.controller->lastText(), "0%");
}

TEST(StatusItemControllerTest, OnlyAChangeOfMoodRedoesTheTextAndDescriptionOfAnItemWithoutText)
{
    // Every sample moves the mascot's load and stride rate; without a text beside the mascot, the item's
    // text and spoken description hang on its mood and name alone.
    Harness h;
    h.controller->start();
    h.feed([](MetricsSnapshot& s) { s.cpu.total = 0.5; }, MetricKinds::cpu);
    ASSERT_EQ(h.t.model->mascot().state().mood, MascotMood::running);
    const int settled = h.nameLookups;
    for (const double load : {0.55, 0.6, 0.45})
        h.feed([load](MetricsSnapshot& s) { s.cpu.total = load; }, MetricKinds::cpu);
    ASSERT_EQ(h.t.model->mascot().state().mood, MascotMood::running);
    EXPECT_EQ(h.nameLookups, settled);

    const std::size_t spoken = h.host.accessibilityValues.size();
    h.t.model->mascot().celebrate();
    h.t.loop.runUntilIdle();
    EXPECT_GT(h.nameLookups, settled);
    ASSERT_GT(h.host.accessibilityValues.size(), spoken);
    const std::string& said = h.host.accessibilityValues.back();
    EXPECT_NE(said.find("celebrat"), std::string::npos) << said;
}

TEST(StatusItemControllerTest, ClicksToggleThePanelOrOpenTheMenu)
{
    struct Case {
        StatusItemClick click;
        bool menu;
    };
    const Case cases[] = {
        {{StatusItemClick::Button::primary, false}, false},
        {{StatusItemClick::Button::primary, true}, true},
        {{StatusItemClick::Button::secondary, false}, true},
        {{StatusItemClick::Button::secondary, true}, true},
    };
    for (const Case& c : cases) {
        Harness h;
        h.controller->start();
        h.host.click(c.click);
        EXPECT_EQ(h.host.menuShows, c.menu ? 1 : 0);
        EXPECT_EQ(h.panel.calls, c.menu ? std::vector<std::string>{} : std::vector<std::string>{"toggle statusItem"});
    }
}

TEST(StatusItemControllerTest, MenuEntriesReachThePanelTheActionsAndTheSettings)
{
    Harness h;
    int checks = 0;
    h.controller->checkForUpdates = [&] { ++checks; };
    h.controller->start();
    h.t.model->navigation().show(PanelTab::processes);

    h.host.choose(StatusMenuAction::openPanel);
    h.host.choose(StatusMenuAction::openShop);
    EXPECT_EQ(h.t.model->navigation().tab.get(), PanelTab::shop);
    h.host.choose(StatusMenuAction::openSettings);
    EXPECT_EQ(h.t.model->navigation().tab.get(), PanelTab::settings);
    EXPECT_EQ(h.panel.calls,
              (std::vector<std::string>{"open menu", "clearClosedAt", "open menu", "clearClosedAt", "open menu"}));
    h.host.move();
    EXPECT_EQ(h.panel.calls.back(), "reanchor");

    h.host.choose(StatusMenuAction::openSystemMonitor);
    h.host.choose(StatusMenuAction::quit);
    EXPECT_EQ(h.actions->calls, (std::vector<std::string>{"systemMonitor", "quit"}));
    h.host.choose(StatusMenuAction::checkForUpdates);
    EXPECT_EQ(checks, 1);

    // Pause flips the stored setting and the menu's check mark follows.
    auto& store = *h.t.model->settings().store;
    h.host.choose(StatusMenuAction::togglePause);
    EXPECT_TRUE(store.boolean("menuBar.pauseAnimation", false));
    h.t.loop.runUntilIdle();
    EXPECT_TRUE(h.host.menus.back().at(5).checked);
    h.host.choose(StatusMenuAction::togglePause);
    EXPECT_FALSE(store.boolean("menuBar.pauseAnimation", true));
}

TEST(StatusItemControllerTest, ActionsSetAfterTheItemExistsAreTheOnesTheMenuReaches)
{
    Harness h(true, true);
    h.controller->start();
    h.host.choose(StatusMenuAction::openSystemMonitor);
    h.host.choose(StatusMenuAction::quit);
    EXPECT_EQ(h.actions->calls, (std::vector<std::string>{"systemMonitor", "quit"}));
}

TEST(StatusItemControllerTest, TheSystemMonitorEntryIsEnabledOnlyWhenTheDesktopHasOne)
{
    Harness h;
    bool installed = false;
    h.controller->systemMonitorAvailable = [&] { return installed; };
    h.controller->start();
    ASSERT_FALSE(h.host.menus.empty());
    EXPECT_EQ(h.host.menus.back().at(4).action, StatusMenuAction::openSystemMonitor);
    EXPECT_FALSE(h.host.menus.back().at(4).enabled);
    installed = true; // installed while the app runs: the next opening of the menu sees it
    h.host.menuWillShow();
    EXPECT_TRUE(h.host.menus.back().at(4).enabled);
}

TEST(StatusItemControllerTest, ATrayThatStartsLaterShowsTheItemWithWhatWasKept)
{
    Harness h(false);
    h.t.model->settings().menuBar.textMetric.set(MenuBarTextMetric::cpu);
    h.controller->start();
    ASSERT_TRUE(h.host.images.empty());
    ASSERT_EQ(h.controller->lastText(), "0%");

    h.host.trayAppears();
    EXPECT_EQ(h.host.visibleCalls, std::vector<bool>{true});
    ASSERT_FALSE(h.host.images.empty());
    EXPECT_EQ(h.host.images.back().sizePoints().width, h.controller->length());
    EXPECT_GT(h.controller->content().layout().textWidth, 0); // the text is in the image
    EXPECT_EQ(h.host.accessibilityLabel, "Qelvane");
    ASSERT_FALSE(h.host.accessibilityValues.empty());
    EXPECT_EQ(h.host.accessibilityValues.back(), h.controller->lastAccessibilityValue());
    ASSERT_FALSE(h.host.menus.empty());
    EXPECT_EQ(h.host.menus.back().back().title, "Quit Qelvane");
    EXPECT_FALSE(h.host.maxUpdateRates.empty());

    // It now follows the metrics like an item that had a tray from the start.
    const std::size_t images = h.host.images.size();
    h.feed([](MetricsSnapshot& s) { s.cpu.total = 0.5; }, MetricKinds::cpu);
    EXPECT_EQ(h.controller->lastText(), "50%");
    EXPECT_GT(h.host.images.size(), images);
    h.host.click({});
    EXPECT_EQ(h.panel.calls, std::vector<std::string>{"toggle statusItem"});

    h.host.trayAppears(); // a second tray changes nothing
    EXPECT_EQ(h.host.visibleCalls, std::vector<bool>{true});
}

// A tray with a label (a StatusNotifierItem host) or a tool tip shows the text itself: the image is the
// tinted mascot frame alone, and the text comes with the widest text seen as its guide.
TEST(StatusItemControllerTest, ATrayThatShowsTheTextGetsTheMascotAloneAndTheTextApart)
{
    Harness h;
    h.host.traysShowText = true;
    h.host.panelTextColor = gfx::Color::white();
    auto& menuBar = h.t.model->settings().menuBar;
    menuBar.textMetric.set(MenuBarTextMetric::cpu);
    menuBar.showMascot.set(false); // the icon still needs the mascot
    h.feed([](MetricsSnapshot& s) { s.cpu.total = 0.37; }, MetricKinds::cpu);
    h.controller->start();
    ASSERT_FALSE(h.host.images.empty());
    const gfx::Size mascot = h.controller->content().layout().mascotSize;
    EXPECT_EQ(h.host.images.back().sizePoints(), mascot);
    EXPECT_EQ(h.controller->content().layout().textWidth, 0);
    ASSERT_FALSE(h.host.texts.empty());
    EXPECT_EQ(h.host.texts.back(), (RecordingStatusItemHost::Text{"37%", "100%"}));

    // New digits reach the label only; the image is untouched.
    const std::size_t images = h.host.images.size();
    h.feed([](MetricsSnapshot& s) { s.cpu.total = 0.05; }, MetricKinds::cpu);
    EXPECT_EQ(h.host.texts.back(), (RecordingStatusItemHost::Text{"5%", "100%"}));
    EXPECT_EQ(h.host.images.size(), images);

    menuBar.textMetric.set(MenuBarTextMetric::none);
    h.t.loop.runUntilIdle();
    EXPECT_EQ(h.host.texts.back(), (RecordingStatusItemHost::Text{"", ""}));
    const std::size_t texts = h.host.texts.size();
    h.feed([](MetricsSnapshot& s) { s.cpu.total = 0.5; }, MetricKinds::cpu);
    EXPECT_EQ(h.host.texts.size(), texts); // nothing new to say
}

TEST(StatusItemControllerTest, ALabelTrayAppearingLaterGetsTheKeptText)
{
    Harness h(false);
    h.host.traysShowText = true;
    h.t.model->settings().menuBar.textMetric.set(MenuBarTextMetric::cpu);
    h.controller->start();
    EXPECT_TRUE(h.host.texts.empty());
    h.host.trayAppears();
    ASSERT_FALSE(h.host.texts.empty());
    EXPECT_EQ(h.host.texts.back(), (RecordingStatusItemHost::Text{"0%", "100%"}));
    ASSERT_FALSE(h.host.images.empty());
    EXPECT_EQ(h.host.images.back().sizePoints(), h.controller->content().layout().mascotSize);
}

TEST(StatusItemControllerTest, ATrayAppearingAfterTheStopShowsNothing)
{
    Harness h(false);
    h.controller->start();
    h.controller->stop();
    h.host.trayAppears();
    EXPECT_TRUE(h.host.visibleCalls.empty());
    EXPECT_TRUE(h.host.images.empty());
}

TEST(StatusItemControllerTest, PausingStopsTheFramePump)
{
    Harness h;
    h.t.model->mascot().start();
    h.controller->start();
    ASSERT_TRUE(h.t.model->mascot().hasTimer());
    h.host.choose(StatusMenuAction::togglePause);
    h.t.loop.runUntilIdle();
    EXPECT_FALSE(h.t.model->mascot().hasTimer());
    h.host.choose(StatusMenuAction::togglePause);
    h.t.loop.runUntilIdle();
    EXPECT_TRUE(h.t.model->mascot().hasTimer());
}

TEST(StatusItemControllerTest, OpenShowsTheGlobalShortcutOnlyWhileEnabledAndRegistered)
{
    struct Case {
        bool enabled;
        bool registered;
        std::string shortcut;
    };
    const Case cases[] = {
        {true, true, "Ctrl+Alt+P"},
        {true, false, ""},
        {false, true, ""},
        {false, false, ""},
    };
    for (const Case& c : cases) {
        Harness h; // the default shortcut, Option-Command-P
        h.t.model->settings().general.globalShortcutEnabled.set(c.enabled);
        h.shell.hotKeyRegistered.set(c.registered);
        h.controller->start();
        EXPECT_EQ(h.host.menus.back().front().shortcut, c.shortcut) << c.enabled << c.registered;
        // Registration can come later; the menu follows.
        h.shell.hotKeyRegistered.set(true);
        h.t.loop.runUntilIdle();
        EXPECT_EQ(h.host.menus.back().front().shortcut, c.enabled ? "Ctrl+Alt+P" : "");
    }
}

TEST(StatusItemControllerTest, TheUpdateEntryFollowsTheUpdateState)
{
    Harness h;
    Observable<std::optional<std::string>> pending;
    h.controller->pendingUpdateVersion = [&] { return pending.get(); };
    UpdateStatus& updates = h.t.model->updates();
    updates.setIsAvailable(true);
    updates.setCanCheck(true);
    h.controller->start();
    EXPECT_EQ(h.host.menus.back().at(7).title, "Check for Updates\u2026");
    EXPECT_TRUE(h.host.menus.back().at(7).enabled);

    updates.apply(UpdateEvent::downloadStarted("2.1"));
    pending.set(std::string("2.1"));
    h.t.loop.runUntilIdle();
    EXPECT_EQ(h.host.menus.back().at(7).title, "Install Update (2.1)\u2026");
    EXPECT_FALSE(h.host.menus.back().at(7).enabled);

    updates.apply(UpdateEvent::readyToInstall("2.1"));
    h.t.loop.runUntilIdle();
    EXPECT_TRUE(h.host.menus.back().at(7).enabled);
}

TEST(StatusItemControllerTest, WithoutHooksTheUpdateEntryReadsTheStatusAndCallsItsDriver)
{
    struct CountingDriver : UpdateDriving {
        int checks = 0;
        void checkForUpdates() override { ++checks; }
        void setAutomaticChecks(bool) override {}
        void setAutomaticDownloads(bool) override {}
    };
    Harness h;
    UpdateStatus& updates = h.t.model->updates();
    h.controller->start();
    // No driver: nothing happens.
    h.host.choose(StatusMenuAction::checkForUpdates);
    auto driver = std::make_shared<CountingDriver>();
    updates.setDriver(driver);
    updates.setIsAvailable(true);
    updates.apply(UpdateEvent::found("2.1"));
    h.t.loop.runUntilIdle();
    EXPECT_EQ(h.host.menus.back().at(7).title, "Install Update (2.1)\u2026");
    EXPECT_TRUE(h.host.menus.back().at(7).enabled);
    h.host.choose(StatusMenuAction::checkForUpdates);
    EXPECT_EQ(driver->checks, 1);
}

TEST(StatusItemControllerTest, FramesWhileHiddenWaitAndOnlyTheNewestIsDrawn)
{
    Harness h;
    MascotAnimator& mascot = h.t.model->mascot();
    h.controller->start();
    const std::size_t shown = h.host.images.size();
    h.host.setShown(false);
    mascot.setHovering(true); // each publishes a fresh frame
    mascot.setHovering(false);
    mascot.invalidateFrames();
    EXPECT_EQ(h.host.images.size(), shown);
    EXPECT_TRUE(h.controller->hasPendingFrame());

    h.host.setShown(true);
    EXPECT_FALSE(h.controller->hasPendingFrame());
    EXPECT_LE(h.host.images.size(), shown + 1);
    ASSERT_TRUE(h.controller->content().currentFrame());
    EXPECT_TRUE(h.controller->content().currentFrame()->pixelsEqual(*mascot.publishedMenuBarFrame()));
}

TEST(StatusItemControllerTest, AReduceMotionChangeIsTracedAndRedrawsTheAnimation)
{
    struct Capture final : LogSink {
        void write(const LogEntry& entry) override { entries.push_back(entry); }
        std::vector<LogEntry> entries;
    } capture;
    ScopedLogSink scoped(capture);
    Harness h;
    h.controller->start();
    const std::size_t published = static_cast<std::size_t>(h.t.model->mascot().menuBarFrameSerial());
    h.controller->reduceMotionChanged(true);
    ASSERT_FALSE(capture.entries.empty());
    EXPECT_EQ(capture.entries.back(),
              (LogEntry{"shell", "accessibility display options changed (reduce motion: true)"}));
    EXPECT_GT(static_cast<std::size_t>(h.t.model->mascot().menuBarFrameSerial()), published);
}

TEST(StatusItemControllerTest, HoverDrawsWithAttention)
{
    Harness h;
    h.controller->start();
    h.host.hover(true);
    EXPECT_TRUE(h.t.model->mascot().hovering());
    h.host.hover(false);
    EXPECT_FALSE(h.t.model->mascot().hovering());
}

TEST(StatusItemControllerTest, AppearanceChangeRetintsTheTrayImageAtOnce)
{
    Harness h;
    h.controller->start();
    const std::size_t before = h.host.images.size();
    h.host.changeAppearance(gfx::Color::white());
    ASSERT_EQ(h.host.images.size(), before + 1);
    EXPECT_EQ(h.controller->content().tint(), gfx::Color::white());
}

TEST(StatusItemControllerTest, WithoutATrayNothingIsShownButTheTextIsKept)
{
    Harness h(false);
    h.t.model->settings().menuBar.textMetric.set(MenuBarTextMetric::cpu);
    h.controller->start();
    EXPECT_TRUE(h.host.images.empty());
    EXPECT_TRUE(h.host.menus.empty());
    EXPECT_TRUE(h.host.visibleCalls.empty());
    EXPECT_EQ(h.controller->lastText(), "0%");
    EXPECT_FALSE(h.controller->screenFrame());
}

TEST(StatusItemControllerTest, StopHidesTheItemAndEndsTheUpdates)
{
    Harness h;
    h.t.model->settings().menuBar.textMetric.set(MenuBarTextMetric::cpu);
    h.controller->start();
    h.controller->stop();
    EXPECT_EQ(h.host.visibleCalls, (std::vector<bool>{true, false}));
    const std::size_t images = h.host.images.size();
    h.feed([](MetricsSnapshot& s) { s.cpu.total = 0.5; }, MetricKinds::cpu);
    EXPECT_EQ(h.host.images.size(), images);
}

} // namespace status_item_controller_test
} // namespace qelvane
