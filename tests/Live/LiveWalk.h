#pragma once

// The fixture of the live walk: one desktop for the whole suite, a fresh app home per test (in a temporary
// folder), and steps that keep a screenshot beside the app's log when they fail.

#include "LiveApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace qelvane::live {

class LiveWalk : public testing::Test {
protected:
    static void SetUpTestSuite();
    // The suite's desktop: `session` under `folder` in the results.
    static void setUpSuite(LiveDesktop::Session session, const std::string& folder);
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The results folder of this test: the app's log and the screenshots.
    const std::filesystem::path& results() const { return m_results; }
    LiveDesktop& desktop() { return *s_desktop; }
    LiveApp& app() { return *m_app; }

    // Starts qelvane on this test's home, onboarding done, on the mock metrics unless `realMetrics`.
    // `launcher` runs the program (its path and options come last on the launcher's command line).
    void startApp(const Environment& extra = {}, bool realMetrics = false, std::vector<std::string> launcher = {});
    // A shop with Fish to spend (the mid-game demo), written where the app keeps its save file.
    void writeDemoShop();
    // Starts qelvane on an empty home: the first run, which opens the panel on the welcome by itself.
    void startFirstRun();
    // Ends the app by its id (SIGTERM, then SIGKILL).
    void stopApp();

    // Saves a screenshot of the panel (or the screen while it is closed) under `name`.png.
    std::filesystem::path shot(const std::string& name);
    // A step's outcome: a failure names the step and keeps its screenshot beside the log.
    bool check(bool ok, const std::string& step, const std::string& detail = {});

    // The tray icon, found in the tray's window tree.
    Rect trayIcon();
    // Opens the panel with a click on the tray icon (when it is closed); true once its elements show.
    bool openPanelFromTray();
    // Starts the app, opens the panel from the tray and puts the Overview in edit mode; false (the failed
    // step checked) when one of them does not happen.
    bool startInEditMode();
    bool closePanelFromTray();
    // A click on the tray icon, apart enough from the last one not to make a double click.
    void clickTray(const Rect& icon, unsigned button = 1);
    bool panelIsOpen();
    // Whether a window of the app as large as the panel is mapped on the screen.
    bool panelMapped();
    // Waits for the log to say the panel shows `page` ("overview", "detail.cpu", ...) after offset `from`.
    bool waitForPage(const std::string& page, size_t from, std::chrono::milliseconds limit = 5s);
    // Waits (up to two seconds) until two screenshots of `area` 80 ms apart are alike.
    bool waitForStillPixels(const Rect& area);
    // The part of `frame` inside the page area (the whole frame when none of it is).
    Rect visiblePart(const Rect& frame);

    // The tab bar's button for `tab` ("Overview", "Processes", "Shop", "Settings").
    const Element* tabButton(const HostWindow& panel, const std::string& tab) const;
    // Whether `tab` is the selected one on screen now.
    bool tabSelected(const std::string& tab);
    bool clickTab(const std::string& tab);
    // Clicks the centre of the element labelled `label` once it shows.
    bool clickLabel(const std::string& label, bool prefix = false, std::chrono::milliseconds limit = 8s);

    // The part of the panel pages scroll in: below the tab bar, above the footer.
    Rect pageArea(const HostWindow& panel) const;
    // A point over the page where no element is (a gap between sections, an empty cell beside a card).
    std::optional<std::pair<int, int>> gapIn(const HostWindow& panel) const;
    // The page's elements in `now`: below the tab bar, leaving out the footer's (still since `earlier`).
    std::vector<Element> pageElements(const HostWindow& now, const HostWindow& earlier) const;
    // Scrolls the shown page to its end with wheel notches over a gap, checks that its last row shows (and
    // the element labelled `lastLabel`, a prefix, when given), then back to the top.
    void scrollToEndAndBack(const std::string& page, const std::string& lastLabel = {});
    // Turns the wheel over a gap until the element labelled `label` (a prefix) lies wholly in the page.
    bool bringIntoView(const std::string& label);

    // Presses Tab (Shift+Tab when `backwards`) until the focus ring goes round the element labelled `label`
    // (a prefix, when `prefix`); false after 80 presses.
    bool tabTo(const std::string& label, bool prefix = false, bool backwards = false);
    // Checks that the focus ring shows inside the panel once it settles, and keeps a screenshot of it.
    void ringShows(const std::string& step);

    // Opens the Shop on `mascot`, tries it on, buys it and equips it, checking that each button of the
    // action row shows whole.
    void buyAndEquip(const std::string& mascot, bool checkActionRow = true);
    // In edit mode: the CPU card made small by its corner, the GPU card dragged into the hole beside it,
    // Done. Returns the order the drop logged ("cpu:small,gpu:small,..."), empty when a step failed.
    std::string editLayout();
    // The Overview layout in the settings file, as "id:size,..." of the cards shown.
    std::string storedLayout();

    static std::unique_ptr<LiveDesktop> s_desktop;
    static std::filesystem::path s_resultsRoot;
    std::filesystem::path m_results;
    std::filesystem::path m_home;
    std::unique_ptr<LiveApp> m_app;
    int m_shots = 0;
    Clock::time_point m_lastTrayClick;
    // The pid the app's windows carry, when it is not the one started (an app in a pid namespace of its own).
    pid_t m_windowPid = 0;
};

} // namespace qelvane::live
