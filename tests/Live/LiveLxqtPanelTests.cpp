#include "LiveWalk.h"

#include <algorithm>
#include <cmath>
#include <iostream>

// The panel on an LXQt desktop as a new user meets it: openbox, lxqt-panel along the bottom hosting the tray
// as StatusNotifierItems, and everything at twice the size (LXQt's scale setting gives every Qt program
// QT_SCALE_FACTOR=2, the panel's own click points included).

namespace qelvane::live {

namespace {

// In pixels: the gap the panel keeps from the tray's band is 6 points.
constexpr int kScale = LiveDesktop::kLxqtScale;

Environment scaled() { return {{"QT_SCALE_FACTOR", std::to_string(kScale)}}; }

// The box of the pixels that differ between two pictures of the same area (empty when none do).
Rect changedBox(const Image& a, const Image& b)
{
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 40) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// How far a pixel is from another.
int difference(const unsigned char* p, const unsigned char* q)
{
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

double luminance(const unsigned char* p)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(p[0] / 255.0) + 0.7152 * channel(p[1] / 255.0) + 0.0722 * channel(p[2] / 255.0);
}

double contrast(const unsigned char* p, const unsigned char* q)
{
    const double a = luminance(p), b = luminance(q);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::string rgb(const unsigned char* p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

std::string describe(const Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
        std::to_string(r.height);
}

} // namespace

class LiveLxqtPanel : public LiveWalk {
protected:
    static void SetUpTestSuite() { setUpSuite(LiveDesktop::Session::lxqtBottomAtTwice, "lxqt-desktop"); }

    void SetUp() override
    {
        LiveWalk::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_strip = desktop().desktopPanel();
        ASSERT_FALSE(m_strip.empty());
        m_bare = desktop().screenshot(m_strip);
    }

    // The app's window of the panel's size, from the X tree (in pixels); empty while none is mapped.
    LiveDesktop::WindowInfo panelWindow()
    {
        for (const auto& w : desktop().windows())
            if (w.pid == app().process().pid() && w.viewable && w.frame.width >= 300 && w.frame.height >= 300)
                return w;
        return {};
    }

    // Our icon in the LXQt panel: the part of the panel's band that changed since before the app started
    // (the mascot runs, so its frames keep it apart from the band).
    Rect sniIcon()
    {
        Rect box;
        waitUntil(
            [&] {
                const Rect changed = changedBox(m_bare, desktop().screenshot(m_strip));
                if (changed.empty() || changed.width > 200)
                    return false;
                box = {m_strip.x + changed.x, m_strip.y + changed.y, changed.width, changed.height};
                return true;
            },
            15s);
        return box;
    }

    bool clickIconAndWaitForPanel(const Rect& icon)
    {
        clickTray(icon);
        return waitUntil([&] { return panelIsOpen(); }, 6s) && (app().settled(3s), true);
    }
    // A second click on the icon closes the panel again.
    bool clickIconAndWaitForClose(const Rect& icon)
    {
        clickTray(icon);
        return waitUntil([&] { return !panelMapped(); }, 5s);
    }

    // The panel stands above the LXQt band, 6 points clear of it, its right edge no farther right than the
    // screen allows: beside the tray, not at the top of the screen.
    void standsAboveTheBand(const Rect& frame, const std::string& step, std::optional<Rect> icon = std::nullopt)
    {
        const int gap = m_strip.y - frame.bottom();
        check(gap >= 0 && gap <= 6 * kScale + 4, step + ": the panel stands just above the bottom panel",
              "window " + describe(frame) + ", LXQt panel " + describe(m_strip));
        check(frame.right() <= desktop().width() - 8 * kScale + 2, step + ": the panel keeps inside the screen",
              "window " + describe(frame));
        if (icon)
            check(icon->centerX() >= frame.x && icon->centerX() <= frame.right() + 8 * kScale,
                  step + ": the panel stands over the icon",
                  "window " + describe(frame) + ", icon " + describe(*icon));
    }

    Rect m_strip;
    Image m_bare;
};

// The mascot reads on LXQt's light theme and on a panel painted dark: the host tells an item no colours, yet
// its pixels stand out at least 3:1 from the panel beside them (row by row, as the light theme's panel is a
// gradient).
TEST_F(LiveLxqtPanel, TheMascotsInkStandsOutFromLightAndDarkPanels)
{
    struct Case {
        const char* what;
        std::string theme, background;
    };
    const Case cases[] = {
        {"LXQt's light theme", "light", ""},
        {"a panel painted dark", "dark", "#262630"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(check(desktop().restyleLxqtPanel(c.theme, c.background), std::string(c.what) + ": the panel shows"));
        std::this_thread::sleep_for(1s); // the panel's first paint
        m_strip = desktop().desktopPanel();
        m_bare = desktop().screenshot(m_strip);
        startApp(scaled());
        const Rect icon = sniIcon();
        ASSERT_TRUE(check(!icon.empty(), std::string(c.what) + ": the mascot shows in the LXQt panel"));
        std::this_thread::sleep_for(2s); // the ink follows the panel read once the item is up
        shot(c.what);
        const Rect around{icon.x - 8 * kScale, icon.y, icon.width + 8 * kScale, icon.height};
        const Image picture = desktop().screenshot(around);
        int standOut = 0; // the mascot's pixels, not a stray dot
        std::string panel;
        for (int y = 0; y < icon.height; ++y) {
            const unsigned char* beside = picture.at(2, y);
            if (y == icon.height / 2)
                panel = rgb(beside);
            for (int x = 8 * kScale; x < picture.width; ++x)
                if (contrast(picture.at(x, y), beside) >= 3.0)
                    ++standOut;
        }
        check(standOut >= 60, std::string(c.what) + ": the mascot's ink stands out 3:1 from the panel",
              std::to_string(standOut) + " pixels standing out from the panel's " + panel + ", icon " +
                  describe(icon));
        stopApp();
    }
    ASSERT_TRUE(check(desktop().restyleLxqtPanel({}), "the panel comes back in its first look"));
}

// A click on the mascot in a scaled LXQt panel at the bottom (which says where it was clicked in its own
// half-size units) opens the panel right above the icon, and again after a close; the placement log says the
// tray is at the bottom.
TEST_F(LiveLxqtPanel, ATrayClickOpensThePanelJustAboveTheIconOnAScaledBottomPanel)
{
    startApp(scaled());
    const Rect icon = sniIcon();
    ASSERT_TRUE(check(!icon.empty(), "the mascot shows in the LXQt panel", "band " + describe(m_strip)));
    for (int round = 0; round < 2; ++round) {
        const std::string step = round == 0 ? "first click" : "after a close";
        const size_t from = app().logSize();
        ASSERT_TRUE(check(clickIconAndWaitForPanel(icon), step + ": the panel opens from the icon"));
        shot(step);

        check(app().log().find("panel anchor bottom", from) != std::string::npos,
              step + ": the panel opens from the bottom tray", app().log().substr(from));
        check(app().log().find("click point stale", from) == std::string::npos,
              step + ": the host's click point is believed", app().log().substr(from));
        standsAboveTheBand(panelWindow().frame, step, icon);
        ASSERT_TRUE(check(clickIconAndWaitForClose(icon), step + ": a second click closes the panel"));
    }
}

// The panel window stays out of the task bar and the pager each time it shows (window managers drop the
// states when it is hidden), as a tray's panel, not a window of its own.
TEST_F(LiveLxqtPanel, ThePanelStaysOutOfTheTaskBarAndThePager)
{
    startApp(scaled());
    const Rect icon = sniIcon();
    ASSERT_TRUE(check(!icon.empty(), "the mascot shows in the LXQt panel"));
    // LXQt's task bar fills the band left of the tray: what it shows there with the panel open is what it
    // showed with the panel closed.
    const Rect taskBar{m_strip.x, m_strip.y, icon.x - m_strip.x - 40 * kScale, m_strip.height};
    for (int round = 0; round < 2; ++round) {
        const std::string step = round == 0 ? "first open" : "reopened";
        std::this_thread::sleep_for(500ms);
        const Image closed = desktop().screenshot(taskBar);
        ASSERT_TRUE(check(clickIconAndWaitForPanel(icon), step + ": the panel opens from the icon"));
        std::this_thread::sleep_for(500ms); // the task bar's own update
        const Rect changed = changedBox(closed, desktop().screenshot(taskBar));
        check(changed.empty(), step + ": LXQt's task bar shows no button for the panel",
              "changed in the task bar: " + describe(changed));
        const LiveDesktop::WindowInfo window = panelWindow();
        // The window manager's frame, when it gave one, carries nothing: the states are the client's.
        std::vector<std::string> states = desktop().atomNames(window.id, "_NET_WM_STATE");
        std::vector<std::string> types = desktop().atomNames(window.id, "_NET_WM_WINDOW_TYPE");
        std::string all;
        for (const auto& s : states)
            all += s + " ";
        const auto has = [&](const std::string& name) {
            return std::find(states.begin(), states.end(), name) != states.end();
        };
        check(has("_NET_WM_STATE_SKIP_TASKBAR"), step + ": the panel skips the task bar", all);
        check(has("_NET_WM_STATE_SKIP_PAGER"), step + ": the panel skips the pager", all);
        check(!types.empty() && types.front() != "_NET_WM_WINDOW_TYPE_NORMAL",
              step + ": the panel is no normal window", types.empty() ? "no type" : types.front());
        ASSERT_TRUE(check(clickIconAndWaitForClose(icon), step + ": a second click closes the panel"));
    }
}

// The welcome on a first run opens by itself above the bottom tray and points down at it: on the meet page
// the drawn tray strip lies under the callout ("That's me!" with its arrow pointing down at the chip), and a
// click on Next keeps the panel where it is.
TEST_F(LiveLxqtPanel, TheWelcomeOpensAboveTheBottomTrayAndPointsDownAtIt)
{
    m_app = std::make_unique<LiveApp>(desktop(), m_home, m_results / "qelvane.log", scaled());
    const Element mock = app().waitForLabel("Vadiz lives in your tray, next to the clock", 15s, true);
    ASSERT_TRUE(check(!mock.frame.empty(), "the welcome opens by itself on its meet page"));
    app().settled(3s, 2);
    shot("welcome");
    check(app().log().find("panel anchor bottom") != std::string::npos, "the welcome opens from the bottom tray",
          app().log());
    const Rect frame = panelWindow().frame;
    standsAboveTheBand(frame, "the welcome");

    // The strip is a filled band the width of the mock; the callout row beside it is mostly the page's
    // background. Left of the callout's words, the upper rows of the mock are background and the lower ones the
    // strip's fill when the strip lies below.
    const Image picture = desktop().screenshot(frame);
    const int x = mock.frame.x - frame.x + 14 * kScale;
    const int background = mock.frame.x - frame.x - 10 * kScale;
    const auto inked = [&](double where) {
        const int y = mock.frame.y - frame.y + static_cast<int>(mock.frame.height * where);
        return difference(picture.at(x, y), picture.at(background, y));
    };
    const int upper = inked(0.15), lower = inked(0.75);
    check(lower > upper + 4 && lower >= 6, "the drawn tray strip lies under the callout, its arrow pointing down",
          "difference from the background: upper " + std::to_string(upper) + ", lower " + std::to_string(lower));

    ASSERT_TRUE(check(clickLabel("Next"), "Next shows the demo"));
    ASSERT_TRUE(check(!app().waitForLabel("Look at the tray", 5s, true).frame.empty(), "the demo's hint shows"));
    shot("demo");
    standsAboveTheBand(panelWindow().frame, "the demo");

    // "Let's go": the outro's drawn tray bar comes in along the bottom of the scene (where the desktop's
    // tray is), not over its sky at the top. Near the left end the bar is its pale fill alone.
    ASSERT_TRUE(check(clickLabel("Next"), "Next shows the gift"));
    ASSERT_TRUE(check(clickLabel("Let's go"), "Let's go starts the outro"));
    std::this_thread::sleep_for(700ms);
    const Rect scene{frame.x, frame.y, frame.width, 196 * kScale};
    const Image outro = desktop().screenshot(scene);
    shot("outro");
    const auto pale = [&](int y) {
        const unsigned char* p = outro.at(12 * kScale, y);
        const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
        return low > 205 && high - low < 25; // the sky is bluer, the ground greener
    };
    const auto at = [&](int y) {
        const unsigned char* p = outro.at(12 * kScale, y);
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    };
    const int top = 10 * kScale, bottom = scene.height - 10 * kScale;
    check(pale(bottom) && !pale(top), "the outro's tray bar runs along the bottom of the scene",
          "at the top " + at(top) + ", at the bottom " + at(bottom));
}

// Settings > Welcome tour, played to its end: the panel comes back to the Settings page at the page's own
// height, not keeping the welcome's, and still stands above the tray.
TEST_F(LiveLxqtPanel, TheWelcomeTourReplayedFromSettingsGivesThePageItsHeightBack)
{
    startApp(scaled());
    const Rect icon = sniIcon();
    ASSERT_TRUE(check(!icon.empty(), "the mascot shows in the LXQt panel"));
    ASSERT_TRUE(check(clickIconAndWaitForPanel(icon), "the panel opens from the icon"));
    ASSERT_TRUE(check(clickTab("Settings"), "the Settings tab shows"));
    std::this_thread::sleep_for(1500ms); // the height spring settles
    const Rect before = panelWindow().frame;
    ASSERT_TRUE(check(bringIntoView("Welcome tour"), "the Welcome tour button comes into view"));
    ASSERT_TRUE(check(clickLabel("Welcome tour"), "Welcome tour starts the welcome"));
    ASSERT_TRUE(check(!app().waitForLabel("Next", 5s).frame.empty(), "the welcome shows"));
    // Each page is waited for, and for its slide to end: a leaving page's Next takes no clicks, and on a loaded
    // machine a Next clicked while the first page still slid in was lost.
    app().settled(3s, 2);
    ASSERT_TRUE(check(clickLabel("Next"), "Next shows the demo"));
    ASSERT_TRUE(check(!app().waitForLabel("Look at the tray", 5s, true).frame.empty(), "the demo's hint shows"));
    app().settled(3s, 2);
    ASSERT_TRUE(check(clickLabel("Next") && clickLabel("Let's go"), "through the welcome"));
    ASSERT_TRUE(check(waitUntil([&] { return panelIsOpen(); }, 6s), "the tabs come back after the outro"));
    std::this_thread::sleep_for(2s); // the height spring settles
    shot("back on Settings");
    const Rect after = panelWindow().frame;
    check(std::abs(after.height - before.height) <= 2, "the Settings page has its own height again",
          "before the tour " + describe(before) + ", after it " + describe(after));
    standsAboveTheBand(after, "back on Settings");
}

} // namespace qelvane::live
