/*
 * Drives the real app on a live X desktop the way a user would, with tray clicks, tabs, wheel,
 * keyboard and drags, and judges the outcome from the app's reported elements, its log, the window
 * list and screenshots. One desktop serves a whole suite, while each test gets its own home and
 * results folder in SetUp(). A test starts the app first, since most steps go through app() and
 * need m_app set. Steps usually wait for the panel to settle, act, then poll for the effect;
 * check() turns a missing effect into a recorded failure with a picture.
 */
#include "LiveWalk.h"

#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Date.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/Persistence/ShopStateCodec.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <sstream>

namespace qelvane::live {

// Filled by setUpSuite() and dropped by TearDownTestSuite(). Being static, it is shared by the
// fixtures that derive from this one, so it holds the desktop of the suite now running.
std::unique_ptr<LiveDesktop> LiveWalk::s_desktop;
std::filesystem::path LiveWalk::s_resultsRoot;

namespace {

// Makes a test or step name fit for a file name: whatever is not a letter, digit, '-' or '_'
// becomes '-', so "the Shop opens" turns into "the-Shop-opens". Two names that differ only in such
// characters end up the same, which is why shot() puts a counter in front.
std::string safeName(std::string text)
{
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            c = '-';
    return text;
}

} // namespace

void LiveWalk::SetUpTestSuite() { setUpSuite(LiveDesktop::Session::xfwm4Trayer, "desktop"); }

void LiveWalk::setUpSuite(LiveDesktop::Session session, const std::string& folder)
{
    // An empty variable counts as unset, so the results then go under the build folder.
    const char* root = std::getenv("QELVANE_LIVE_RESULTS");
    s_resultsRoot = root && *root ? std::filesystem::path(root)
                                  : std::filesystem::path(QELVANE_BUILD_DIR) / "live-results";
    // Each fixture's suite sets up in turn: the first clears the last run's results, each brings a desktop.
    static bool cleared = false;
    std::error_code error;
    // exchange() returns the old value, so the removal runs for the first suite of the process
    // only; later suites must not wipe what earlier ones saved. A failed removal is ignored
    // through the error code, while the folder creation below throws when it fails.
    if (!std::exchange(cleared, true))
        std::filesystem::remove_all(s_resultsRoot, error);
    std::filesystem::create_directories(s_resultsRoot / folder);
    s_desktop = std::make_unique<LiveDesktop>(s_resultsRoot / folder, session);
    if (!s_desktop->skipReason().empty())
        std::cout << "live: skipped, the desktop cannot be started here: " << s_desktop->skipReason() << std::endl;
}

void LiveWalk::TearDownTestSuite() { s_desktop.reset(); }

void LiveWalk::SetUp()
{
    // A desktop that cannot be started here skips the test, while one that started but did not
    // come up fails it, so the skip has to be asked first. GoogleTest runs TearDown() after
    // either, with m_app and m_home still unset.
    if (!s_desktop->skipReason().empty())
        GTEST_SKIP() << "the desktop cannot be started here: " << s_desktop->skipReason();
    ASSERT_TRUE(s_desktop->ready()) << "the live desktop did not come up: " << s_desktop->problem();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    m_results = s_resultsRoot / safeName(std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::create_directories(m_results);
    // mkdtemp() writes the folder's name over the X's, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/qelvane-live-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_home = pattern;
}

void LiveWalk::TearDown()
{
    // A test may have been skipped or may never have started the app, hence the guards on m_app
    // and m_home. The home is removed only after the app was stopped, so that it does not lose its
    // files while running.
    if (m_app) {
        const pid_t pid = m_app->process().pid();
        stopApp();
        // Signal 0 delivers nothing and only asks whether the process exists, so a call that
        // succeeds means the app is still there. A pid of 0 or below would address process groups
        // instead, so it is left out.
        if (pid > 0) {
            EXPECT_NE(::kill(pid, 0), 0) << "qelvane " << pid << " outlived its test";
        }
    }
    std::error_code error;
    if (!m_home.empty())
        std::filesystem::remove_all(m_home, error);
}

void LiveWalk::startApp(const Environment& extra, bool realMetrics, std::vector<std::string> launcher)
{
    // Written only when absent, so a second startApp() in the same test keeps the settings the
    // first run stored. The stream is a temporary that closes at the end of its statement, so the
    // file is complete before the app starts.
    if (!std::filesystem::exists(m_home / ".config/qelvane/defaults.json")) {
        std::filesystem::create_directories(m_home / ".config/qelvane");
        std::ofstream(m_home / ".config/qelvane/defaults.json") << nlohmann::json{
            {"general.hasCompletedOnboarding", true},
            {"general.hasFinishedOnboardingOnce", true}}.dump();
    }
    // The new LiveApp is built before the old one is released, so a test that restarts the app
    // should call stopApp() first if the two must not run side by side.
    m_app = std::make_unique<LiveApp>(*s_desktop, m_home, m_results / "qelvane.log", extra,
                                      realMetrics ? std::vector<std::string>{} : std::vector<std::string>{"--mock"},
                                      std::move(launcher));
}

// Leaves defaults.json unwritten and passes no "--mock". It is a first run only while this test's
// home is still untouched, so it does not belong after startApp().
void LiveWalk::startFirstRun() { m_app = std::make_unique<LiveApp>(*s_desktop, m_home, m_results / "qelvane.log"); }

void LiveWalk::writeDemoShop()
{
    const auto folder = m_home / ".local/share/Qelvane";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    // The demo is built around the present moment rather than a fixed date. A failed encoding
    // leaves this method at the assertion below and writes no file, but the calling test goes on
    // unless it looks for the failure itself.
    const auto bytes = ShopStateCodec::encode(ShopDemos::state(ShopDemo::midGame, Date::now(), Calendar::current()));
    ASSERT_TRUE(bytes);
    std::ofstream(folder / "shop.json", std::ios::binary) << *bytes;
}

// m_app stays set after the stop, so check() can still ask whether the process has ended, and
// TearDown() can call this a second time.
void LiveWalk::stopApp()
{
    if (m_app)
        m_app->process().stop();
}

std::filesystem::path LiveWalk::shot(const std::string& name)
{
    // The counter numbers the pictures in the order they were taken within the test, as in
    // "3-edit-mode.png", and keeps repeated names apart.
    const auto path = m_results / (std::to_string(++m_shots) + "-" + safeName(name) + ".png");
    Rect area{0, 0, desktop().width(), desktop().height()};
    if (m_app) {
        const HostWindow panel = m_app->panel();
        if (panel.visible && !panel.frame.empty())
            area = panel.frame;
        // Keeps the captured area on the screen: a panel at x 1700 and 400 wide on a 1920 wide
        // desktop is cut to 220.
        area.x = std::max(0, area.x);
        area.y = std::max(0, area.y);
        area.width = std::min(area.width, desktop().width() - area.x);
        area.height = std::min(area.height, desktop().height() - area.y);
    }
    desktop().screenshot(area).savePNG(path);
    if (m_app) {
        // Beside the picture goes a text file with one line for each element: x, y, width, height,
        // traits and the quoted label. The panel is read again here, after the picture was taken,
        // so a panel in motion can differ slightly between the two.
        std::ofstream text(path.string() + ".txt");
        for (const Element& e : m_app->panel().elements)
            text << e.frame.x << ' ' << e.frame.y << ' ' << e.frame.width << ' ' << e.frame.height << ' ' << e.traits
                 << " \"" << e.label << "\"\n";
    }
    return path;
}

// ADD_FAILURE() does not leave the test, so the result is returned for the caller to decide
// whether later steps still make sense. Steps that depend on this one should stop on false.
bool LiveWalk::check(bool ok, const std::string& step, const std::string& detail)
{
    if (ok)
        return true;
    const auto picture = shot("FAILED-" + step);
    ADD_FAILURE() << "step failed: " << step << (detail.empty() ? "" : " (" + detail + ")")
                  << "\n  screenshot: " << picture.string() << "\n  log: " << (m_results / "qelvane.log").string()
                  << (m_app && m_app->process().hasEnded() ? "\n  qelvane has ended" : "");
    return false;
}

// Polls for up to 15 seconds and takes the first icon the tray lists. When none turns up the
// returned Rect is still empty, which callers have to test before they click.
Rect LiveWalk::trayIcon()
{
    Rect icon;
    waitUntil(
        [&] {
            const auto icons = desktop().trayIcons();
            if (icons.empty())
                return false;
            icon = icons.front().frame;
            return true;
        },
        15s);
    return icon;
}

void LiveWalk::clickTray(const Rect& icon, unsigned button)
{
    // Waits only for what is left of the 600 ms: 200 ms after the last click it sleeps another
    // 400. The time is noted after the click is sent, so the pause counts from its end.
    std::this_thread::sleep_until(m_lastTrayClick + 600ms);
    desktop().click(icon.centerX(), icon.centerY(), button);
    m_lastTrayClick = Clock::now();
}

// Asks the desktop's window list instead of the app, so it tells what is really on the screen. The
// 300 by 300 minimum keeps smaller windows of the same process from passing for the panel.
bool LiveWalk::panelMapped()
{
    const pid_t pid = m_windowPid > 0 ? m_windowPid : app().process().pid();
    for (const auto& w : desktop().windows())
        if (w.pid == pid && w.viewable && w.frame.width >= 300 && w.frame.height >= 300)
            return true;
    return false;
}

// Wants the app's own report, the tab bar and the mapped window to agree, because any one of them
// alone may run ahead of the others while the panel opens.
bool LiveWalk::panelIsOpen()
{
    const HostWindow panel = app().panel();
    return panel.visible && tabButton(panel, "Overview") && panelMapped();
}

bool LiveWalk::openPanelFromTray()
{
    // The same click closes an open panel, as closePanelFromTray() relies on, so an open one must
    // be left alone.
    if (panelIsOpen())
        return true;
    // A second click on the icon within the double-click interval reads as a double click. The icon is found
    // again for each click: a copy just started may still be moving into its place in the tray.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Rect icon = trayIcon();
        if (icon.empty())
            return false;
        clickTray(icon);
        if (waitUntil([&] { return panelIsOpen(); }, attempt == 0 ? 3s : 6s)) {
            app().settled(3s); // the panel drops into place
            return true;
        }
    }
    return false;
}

// Expects the panel to be open, since the click would open a closed one. It waits for the window
// to go rather than for panelIsOpen() to turn false, which could happen earlier.
bool LiveWalk::closePanelFromTray()
{
    clickTray(trayIcon());
    return waitUntil([&] { return !panelMapped(); }, 5s);
}

// Returns null when no button carries the name. Callers keep `panel` in a local variable for as
// long as they use the result.
const Element* LiveWalk::tabButton(const HostWindow& panel, const std::string& tab) const
{
    // The tab bar sits above the pages: the highest button with the tab's name.
    const Element* best = nullptr;
    for (const Element* e : panel.all(tab))
        if ((e->traits & 1) && (!best || e->frame.y < best->frame.y))
            best = e;
    return best;
}

bool LiveWalk::tabSelected(const std::string& tab)
{
    const HostWindow panel = app().panel();
    const Element* button = tabButton(panel, tab);
    return button && button->selected();
}

bool LiveWalk::clickTab(const std::string& tab)
{
    // Under load the panel can still be taking the last page's height when its elements are read, and the
    // click then lands beside the tab: a second look finds the tab where it is now. A click on the tab
    // shown already changes nothing, so the second one is harmless.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Read anew on each attempt, because the tab may have moved since the last one. Success is
        // judged by the tab becoming selected, not by the click having been sent.
        const HostWindow panel = app().settled(3s, 2);
        const Element* button = tabButton(panel, tab);
        if (!button)
            return false;
        desktop().click(button->frame.centerX(), button->frame.centerY());
        if (waitUntil([&] { return tabSelected(tab); }, attempt == 0 ? 3s : 5s,
                      attempt == 0 ? Wait::forAsLongAsSaid : Wait::forSomethingDue)) {
            app().settled(3s); // the page slides in and the panel takes its height
            return true;
        }
    }
    return false;
}

// True means only that the click was sent. Callers that need its effect wait for it afterwards, in
// the log or among the elements.
bool LiveWalk::clickLabel(const std::string& label, bool prefix, std::chrono::milliseconds limit)
{
    const Element e = app().waitForLabel(label, limit, prefix);
    if (e.frame.empty())
        return false;
    const HostWindow still = app().settled(3s); // where it is once it stopped moving
    // The element may have moved between its first sighting and the panel coming to rest, so it is
    // looked up again. If it is gone by then, the first frame is used.
    const Element* now = still.find(label, prefix);
    const Rect target = visiblePart(now ? now->frame : e.frame);
    desktop().click(target.centerX(), target.centerY());
    return true;
}

// Each picture is compared with the one just before it, so the wait ends when the motion does,
// whatever the area looked like at the start. Up to 7 differing pixels still count as alike.
bool LiveWalk::waitForStillPixels(const Rect& area)
{
    Image last = desktop().screenshot(area);
    return waitUntil(
        [&] {
            std::this_thread::sleep_for(60ms);
            Image now = desktop().screenshot(area);
            // The rectangle starts at 0,0 because it is relative to the captured image, not to the
            // screen.
            const bool still = now.differingPixels(last, {0, 0, area.width, area.height}) < 8;
            last = std::move(now);
            return still;
        },
        2s, Wait::forAsLongAsSaid);
}

// Trims top and bottom only. With the page at y 100 to 500, a button from 480 to 520 gives the
// strip 480 to 500, so a click on its centre lands at 490 and not on the page's edge. A strip of 4
// pixels or less is too thin to aim at, and the whole frame comes back.
Rect LiveWalk::visiblePart(const Rect& frame)
{
    const Rect area = pageArea(app().panel());
    if (frame.y >= area.y && frame.bottom() <= area.bottom())
        return frame;
    Rect part = frame;
    part.y = std::max(frame.y, area.y);
    part.height = std::min(frame.bottom(), area.bottom()) - part.y;
    return part.height > 4 ? part : frame;
}

// Take `from` with logSize() before the action that switches the page, or an earlier visit will
// match. A name ending in '.' matches whatever follows, so "detail." accepts "detail.cpu"; other
// names need a space after them, so "detail" does not.
bool LiveWalk::waitForPage(const std::string& page, size_t from, std::chrono::milliseconds limit)
{
    return waitUntil(
               [&] {
                   const std::string log = app().log();
                   for (size_t at = log.find(" page ", from); at != std::string::npos; at = log.find(" page ", at + 1))
                       if (log.compare(at + 6, page.size(), page) == 0 &&
                           (page.back() == '.' || log[at + 6 + page.size()] == ' '))
                           return true;
                   // Ends the wait early when the app is gone, and the condition after the wait
                   // turns that into false.
                   return app().process().hasEnded();
               },
               limit) &&
        !app().process().hasEnded();
}

// With the panel at y 0, the Overview tab ending at 50 and the Quit button at 570, the page runs
// from 54 to 562: 4 pixels below the tabs and 8 above the footer. Where the tab or the button is
// missing, that side keeps the panel's own edge.
Rect LiveWalk::pageArea(const HostWindow& panel) const
{
    Rect area = panel.frame;
    if (const Element* tab = tabButton(panel, "Overview")) {
        const int top = tab->frame.bottom() + 4;
        area.height -= top - area.y;
        area.y = top;
    }
    if (const Element* quit = panel.find("Quit Qelvane")) {
        area.height = std::max(0, quit->frame.y - 8 - area.y);
    }
    return area;
}

// Searches outwards from the page's centre, below and above in steps of 4 and to both sides in
// steps of 2, and returns the first point that is free. Nothing is returned when the elements
// cover all the points tried.
std::optional<std::pair<int, int>> LiveWalk::gapIn(const HostWindow& panel) const
{
    const Rect area = pageArea(panel);
    // Each element blocks 3 pixels more on every side, so one from x 100 to 150 rules out 97 to
    // 152, and the pointer does not end up on its very edge.
    const auto free = [&](int x, int y) {
        for (const Element& e : panel.elements)
            if (x >= e.frame.x - 3 && x < e.frame.right() + 3 && y >= e.frame.y - 3 && y < e.frame.bottom() + 3)
                return false;
        return true;
    };
    for (int dy = 0; dy < area.height / 2; dy += 4)
        for (const int y : {area.centerY() + dy, area.centerY() - dy})
            for (int dx = 0; dx < area.width / 2 - 4; dx += 2)
                for (const int x : {area.centerX() + dx, area.centerX() - dx})
                    if (free(x, y))
                        return std::pair{x, y};
    return std::nullopt;
}

std::vector<Element> LiveWalk::pageElements(const HostWindow& now, const HostWindow& earlier) const
{
    const Rect area = pageArea(now);
    std::vector<Element> page;
    for (const Element& e : now.elements) {
        // Drops the tab bar and whatever else ends at or above the page's top, with 2 pixels of
        // tolerance.
        if (e.frame.bottom() <= area.y + 2)
            continue;
        // Lying in the footer's band is not enough to be left out: a page row hidden behind the
        // footer lies there too. Such a row moved with the scrolling, so it stays in the list and
        // lets scrollToEndAndBack() notice that the page ends too low.
        const bool inFooterBand = e.frame.y >= area.bottom() && e.frame.bottom() <= now.frame.bottom();
        // The footer's texts change (uptime, load) and move sideways with their width, but keep their line.
        const bool still = std::any_of(earlier.elements.begin(), earlier.elements.end(), [&](const Element& o) {
            return o.frame.y == e.frame.y && o.frame.height == e.frame.height;
        });
        if (inFooterBand && still)
            continue;
        page.push_back(e);
    }
    return page;
}

// Expects the page to be at its top, since that reading is the reference for both the footer's
// place and the way back. A positive wheel count scrolls down, a negative one up.
void LiveWalk::scrollToEndAndBack(const std::string& page, const std::string& lastLabel)
{
    constexpr int kNotches = 60;
    // As quiet as the ends are asked to be: on a busy machine the page switch may pause longer than one gap,
    // and a start taken mid-switch puts the footer and the first row elsewhere than they come to rest.
    const HostWindow top = app().settled(5s, 3);
    const Rect area = pageArea(top);
    const auto gap = gapIn(top);
    if (!check(gap.has_value(), page + ": a gap between its sections to scroll at"))
        return;
    desktop().move(gap->first, gap->second);
    desktop().wheel(kNotches);
    const HostWindow end = app().settled(5s, 3);
    shot(page + " at its end");
    const auto elements = pageElements(end, top);
    // The lowest bottom edge decides which row is last, whatever the order of the elements. An
    // empty list gives end(), which the check below must catch before `last` is used.
    const auto last = std::max_element(elements.begin(), elements.end(), [](const Element& a, const Element& b) {
        return a.frame.bottom() < b.frame.bottom();
    });
    if (check(last != elements.end(), page + ": has rows")) {
        check(last->frame.bottom() <= area.bottom() + 4,
              page + ": its last row shows after " + std::to_string(kNotches) + " wheel notches at " +
                  std::to_string(gap->first) + "," + std::to_string(gap->second),
              "\"" + last->label + "\" ends at y " + std::to_string(last->frame.bottom()) + ", the page at " +
                  std::to_string(area.bottom()));
        if (!lastLabel.empty()) {
            const Element* named = end.find(lastLabel, true);
            check(named && area.contains(named->frame), page + ": \"" + lastLabel + "\" shows at the end",
                  named ? "at y " + std::to_string(named->frame.y) + ".." + std::to_string(named->frame.bottom())
                        : "absent");
        }
    }
    desktop().move(gap->first, gap->second);
    desktop().wheel(-kNotches);
    const HostWindow back = app().settled(5s, 3);
    // Comparing `top` with itself makes everything in the footer's band count as still, so only
    // rows above the footer remain in `before`.
    const auto before = pageElements(top, top), after = pageElements(back, top);
    const auto firstTop = [](const std::vector<Element>& list) {
        // The huge start value stands for "no rows": if only one of the two readings has rows, the
        // difference is far above the 2 pixels allowed and the check fails.
        int y = 1 << 30;
        for (const Element& e : list)
            y = std::min(y, e.frame.y);
        return y;
    };
    check(std::abs(firstTop(after) - firstTop(before)) <= 2, page + ": back at the top after as many notches up",
          "first row at y " + std::to_string(firstTop(after)) + ", was " + std::to_string(firstTop(before)));
}

bool LiveWalk::startInEditMode()
{
    startApp();
    if (!check(openPanelFromTray(), "the panel opens from the tray icon"))
        return false;
    // Taken before the click, so that only a line logged from here on can satisfy the wait.
    const size_t from = app().logSize();
    return check(clickLabel("Customize the Overview") && app().waitForLog("layout edit begin", 5s, from),
                 "Customize puts the Overview in edit mode");
}

// Gives up with false after 12 turns, when the element is absent, when there is no gap to scroll
// over, or when the page stops moving. An element taller than the page never fits and also ends in
// false.
bool LiveWalk::bringIntoView(const std::string& label)
{
    std::optional<int> lastY;
    int still = 0;
    for (int turn = 0; turn < 12; ++turn) {
        HostWindow panel = app().panel();
        const Element* e = panel.find(label, true);
        Rect area = pageArea(panel);
        if (e && e->frame.y >= area.y && e->frame.bottom() <= area.bottom())
            return true;
        // The first look spares the wait when the element already shows. To choose a direction the
        // panel has to be at rest, and `e` is looked up again because it belonged to the reading
        // just replaced.
        panel = app().settled(2s);
        e = panel.find(label, true);
        area = pageArea(panel);
        if (!e)
            return false;
        if (e->frame.y >= area.y && e->frame.bottom() <= area.bottom())
            return true;
        // The page does not move: twice, so that a notch a loaded machine has not handled yet is not taken
        // for the page's end.
        still = lastY == e->frame.y ? still + 1 : 0;
        if (still >= 2)
            return false;
        lastY = e->frame.y;
        const auto gap = gapIn(panel);
        if (!gap)
            return false;
        desktop().move(gap->first, gap->second);
        desktop().wheel(e->frame.y < area.y ? -3 : 3);
    }
    return false;
}

// Presses the key before it looks, so an element that already has the focus is not reported until
// the focus comes round to it again.
bool LiveWalk::tabTo(const std::string& label, bool prefix, bool backwards)
{
    std::optional<Rect> before = app().panel().focus;
    for (int press = 0; press < 80; ++press) {
        if (backwards)
            desktop().key(XK_Tab, {XK_Shift_L});
        else
            desktop().key(XK_Tab);
        HostWindow now;
        // Waits for the ring to move, so the next press is not judged by the old position. If it
        // does not move within a second, the loop goes on with the last reading.
        waitUntil(
            [&] {
                now = app().panel();
                return now.focus &&
                    (!before || now.focus->x != before->x || now.focus->y != before->y ||
                     now.focus->width != before->width);
            },
            1s);
        before = now.focus;
        if (!now.focus)
            continue;
        // The ring's centre has to lie inside the element's frame, so the two need not be of the
        // same size.
        const Rect f = *now.focus;
        for (const Element* e : now.all(label, prefix))
            if (e->frame.x <= f.centerX() && f.centerX() <= e->frame.right() && e->frame.y <= f.centerY() &&
                f.centerY() <= e->frame.bottom())
                return true;
    }
    return false;
}

// A panel without any focus fails the check as well. The picture is kept whether the check passes
// or not.
void LiveWalk::ringShows(const std::string& step)
{
    const HostWindow now = app().settled(2s);
    check(now.focus && now.frame.x <= now.focus->x && now.focus->bottom() <= now.frame.y + now.frame.height,
          step + ": the focus ring shows inside the panel");
    shot("keyboard " + step);
}

void LiveWalk::buyAndEquip(const std::string& mascot, bool checkActionRow)
{
    // Only the first word is used in step names and pictures; a name without a space is used
    // whole.
    const std::string name = mascot.substr(0, mascot.find(' '));
    if (!check(clickTab("Shop"), "the Shop opens"))
        return;
    // The results of these two steps are not looked at, because a card that was not reached makes
    // the checked click below fail.
    clickLabel("Mascots");
    bringIntoView(mascot);
    if (!check(clickLabel(mascot), mascot + ": its card opens") ||
        !check(!app().waitForLabel("All mascots", 5s).frame.empty(), mascot + ": its page shows"))
        return;
    // Returns the element as it lies once the panel is at rest, or one with an empty frame when it
    // never showed, which callers test before pressing. Whether it shows whole is checked only
    // with `checkActionRow`.
    const auto actionRowShows = [&](const std::string& label, const std::string& step) {
        const Element e = app().waitForLabel(label, 5s, true);
        if (!check(!e.frame.empty(), step + ": \"" + label + "\" is there"))
            return e;
        const HostWindow panel = app().settled(3s);
        const Element* now = panel.find(label, true);
        const Rect area = pageArea(panel);
        if (checkActionRow)
            check(now && now->frame.y >= area.y && now->frame.bottom() <= area.bottom(),
                  step + ": \"" + label + "\" shows whole above the footer",
                  now ? "at y " + std::to_string(now->frame.y) + ".." + std::to_string(now->frame.bottom()) +
                          ", page ends at " + std::to_string(area.bottom())
                      : "gone");
        return now ? *now : e;
    };
    const auto press = [&](const Element& e) {
        // Where the row hides under the footer, its visible strip is what a user can click.
        const Rect target = visiblePart(e.frame);
        desktop().click(target.centerX(), target.centerY());
    };
    shot(name);
    const Element tryOn = actionRowShows("Try on", name + "'s page");
    if (!tryOn.frame.empty()) {
        press(tryOn);
        check(!app().waitForLabel("Previewing", 3s).frame.empty(), name + " is tried on: the header says Previewing");
        shot("tried on");
    }
    const Element buy = actionRowShows("Buy", name + "'s page");
    if (!buy.frame.empty()) {
        // "Equip" is looked for before "Buy": if it shows, one press was enough. If "Buy" is what
        // is found, it is pressed again to confirm. When neither appears the label is empty and
        // nothing is pressed.
        press(buy);
        // A purchase may ask once more.
        const Element next = app().waitForElement(
            [](const HostWindow& p) -> const Element* {
                if (const Element* e = p.find("Equip", true))
                    return e;
                return p.find("Buy", true);
            },
            5s);
        if (next.label.rfind("Buy", 0) == 0)
            press(next);
    }
    const Element equip = actionRowShows("Equip", "after buying " + name);
    shot("bought");
    if (!equip.frame.empty()) {
        press(equip);
        check(!app().waitForLabel("Equipped", 5s, true).frame.empty(), name + " is equipped");
    }
    app().settled(3s);
    shot("equipped");
    if (!checkActionRow)
        return;
    // The header's line under the name reads "Your runner" and nothing after it: no ink of the line it
    // replaced may stay beside it (a day sky, so text is the only dark there).
    const Element runner = app().waitForLabel("Your runner", 3s);
    if (check(!runner.frame.empty(), "the Shop header says \"Your runner\"")) {
        std::this_thread::sleep_for(600ms);
        // A band 90 pixels wide that starts 3 pixels right of the text, so the label's own last
        // letter is not counted.
        const Rect beside{runner.frame.right() + 3, runner.frame.y - 1, 90, runner.frame.height + 2};
        const Image band = desktop().screenshot(beside);
        int ink = 0;
        // Three entries make a pixel. It counts as dark when they average below 150: 100, 120, 140
        // add up to 360, under the limit of 450, and count, while 150, 150, 150 do not. Up to 5
        // such pixels are tolerated.
        for (size_t i = 0; i + 2 < band.rgb.size(); i += 3)
            if (band.rgb[i] + band.rgb[i + 1] + band.rgb[i + 2] < 3 * 150)
                ++ink;
        check(ink < 6, "nothing is left drawn after \"Your runner\" in the header",
              std::to_string(ink) + " dark pixels beside it");
    }
}

// Needs the panel open on the Overview and not yet in edit mode. Each gesture is confirmed by its
// own log line, searched from an offset taken just before it, so an earlier gesture cannot stand
// in for it.
std::string LiveWalk::editLayout()
{
    size_t from = app().logSize();
    if (!check(clickLabel("Customize the Overview") && app().waitForLog("layout edit begin", 5s, from),
               "Customize puts the Overview in edit mode"))
        return {};
    app().settled(3s);
    shot("edit mode");
    const Element cpu = app().waitForLabel("CPU", 3s, true);
    from = app().logSize();
    // Grabs the card 3 pixels inside its bottom right corner and pulls that corner to 110 by 100
    // pixels from the card's top left.
    desktop().drag(cpu.frame.right() - 3, cpu.frame.bottom() - 3, cpu.frame.x + 110, cpu.frame.y + 100);
    if (!check(app().waitForLog("layout resize end cpu small", 5s, from), "the CPU card's corner drags it small"))
        return {};
    const HostWindow resized = app().settled(3s);
    const Element* small = resized.find("CPU", true);
    const Element* gpu = resized.find("GPU", true);
    if (!check(small && gpu, "the CPU and GPU cards show"))
        return {};
    // The hole the smaller card left beside it.
    const int holeX = small->frame.right() + 8 + small->frame.width / 2, holeY = small->frame.centerY();
    from = app().logSize();
    desktop().drag(gpu->frame.centerX(), gpu->frame.centerY(), holeX, holeY);
    if (!check(app().waitForLog("layout drop gpu order cpu,gpu,", 5s, from), "the GPU card drops into the hole"))
        return {};
    app().settled(3s);
    shot("dragged");
    from = app().logSize();
    if (!check(clickLabel("Done") && app().waitForLog("layout edit end", 5s, from), "Done ends edit mode"))
        return {};
    const std::string log = app().log();
    // The last commit is the one that counts. 14 is the length of "layout commit ", so `line`
    // holds the rest of that log line.
    const auto commit = log.rfind("layout commit ");
    const std::string line = log.substr(commit + 14, log.find('\n', commit) - commit - 14);
    std::string order;
    // The cards are separated by spaces; hidden ones are dropped and the others joined with
    // commas, so "cpu:small gpu:small" becomes "cpu:small,gpu:small".
    std::stringstream cards(line);
    for (std::string card; cards >> card;)
        if (card.find("(hidden)") == std::string::npos)
            order += (order.empty() ? "" : ",") + card;
    return order;
}

std::string LiveWalk::storedLayout()
{
    // With exceptions turned off, a missing or half-written file gives a discarded value, which is
    // not an object and so ends in "(none stored)". An empty string means instead that a layout is
    // there but shows no cards.
    const auto settings = nlohmann::json::parse(fileText(m_home / ".config/qelvane/defaults.json"), nullptr, false);
    if (!settings.is_object() || !settings.contains("layout.overview"))
        return "(none stored)";
    nlohmann::json layout = settings["layout.overview"];
    // The layout may be stored as JSON text inside a string, which then needs a parse of its own.
    if (layout.is_string())
        layout = nlohmann::json::parse(layout.get<std::string>(), nullptr, false);
    std::string order;
    // On this non-const copy, asking for a missing "cards" adds a null entry instead of failing,
    // and null is not an array, so the loop is passed over.
    if (layout.is_object() && layout["cards"].is_array())
        for (const auto& card : layout["cards"])
            if (!card.value("hidden", false))
                order += (order.empty() ? "" : ",") + card.value("id", "?") + ":" + card.value("size", "?");
    return order;
}

} // namespace qelvane::live
