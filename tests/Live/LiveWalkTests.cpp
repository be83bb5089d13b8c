/*
 * Drives the running app the way a user would and checks what comes out. Clicks, keys and pointer
 * moves go in through desktop(). Results are read back from the elements of the app's window, its
 * log, its settings and shop files, and pixels on the screen. Waits on the log take an offset from
 * logSize() before the input is sent, so that a line left by an earlier step cannot satisfy them.
 * check() hands back its condition: a test stops where later steps depend on it and carries on
 * where they do not.
 */
#include "LiveWalk.h"
#include "WeatherScript.h"

#include "Shop/Persistence/ShopStateCodec.h"

#include <nlohmann/json.hpp>

#include <set>

namespace qelvane::live {

namespace {

// The order has to match the tab bar and its shortcuts, because the Ctrl+digit test works by
// index: Ctrl+3 is expected to show kTabs[2], the Shop.
const std::vector<std::string> kTabs = {"Overview", "Processes", "Shop", "Settings"};

// Reads the settings file afresh on each call, so it can be polled while the app is still writing.
// Parsing runs with exceptions off: a file that is empty or only half written gives a discarded
// value, which becomes an empty object here. That matters to the callers, since value() throws on
// anything but an object. Keys such as "general.appearance" are single flat names, not paths into
// nested objects.
nlohmann::json settingsOf(LiveApp& app)
{
    const auto parsed = nlohmann::json::parse(fileText(app.settingsFile()), nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

} // namespace

TEST_F(LiveWalk, TheTrayIconOpensThePanelOnEveryTab)
{
    startApp();
    for (const std::string& tab : kTabs) {
        // Only a failure to open ends the test, since nothing after it could work. A tab that
        // fails to open is recorded and the next one is still tried, from a freshly opened panel.
        if (!check(openPanelFromTray(), "a click on the tray icon opens the panel (for " + tab + ")"))
            return;
        check(clickTab(tab), tab + ": its tab opens from a click");
        app().settled();
        shot(tab);
        check(closePanelFromTray(), tab + ": a click on the tray icon closes the panel");
    }
}

TEST_F(LiveWalk, EveryPageScrollsToItsLastRowByWheelAndBack)
{
    // The shop file is put in place before the app starts, here and in the other tests that use
    // it, so the running app does not have its state changed underneath it.
    writeDemoShop();
    startApp({}, true); // this machine's processes: a list longer than the panel
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    check(clickTab("Settings"), "Settings opens");
    scrollToEndAndBack("Settings", "Welcome tour");
    check(clickTab("Shop"), "the Shop opens");
    check(clickLabel("Mascots"), "the Mascots page opens");
    scrollToEndAndBack("Shop Mascots", "Secret mascot");
    check(clickLabel("Earn"), "the Earn page opens");
    scrollToEndAndBack("Shop Earn");
    check(clickTab("Processes"), "Processes opens");
    // The second argument asks for a match on the start of the label, so "Show " finds the button
    // whatever number of rows it offers.
    check(clickLabel("Show ", true), "Processes: \"Show N more\" shows the whole top list");
    scrollToEndAndBack("Processes");
    check(clickTab("Overview"), "the Overview opens");
    scrollToEndAndBack("Overview", "Qel Report");
}

TEST_F(LiveWalk, EveryCardOpensItsDetailAndBackAltLeftAndEscapeCloseIt)
{
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    const HostWindow overview = app().settled();
    // Takes the cards from what the panel shows instead of a fixed list. The position test drops
    // what lies above the page, and the size test drops small controls. The label is cut at its
    // first comma or full stop, so "CPU, 12%" becomes "CPU", a name that still matches as a prefix
    // once the reading has changed. A label with neither mark is kept whole.
    std::vector<std::string> cards;
    const Rect area = pageArea(overview);
    for (const Element& e : overview.elements)
        if ((e.traits & 1) && e.frame.y >= area.y && e.frame.width >= 100 && e.frame.height >= 70)
            cards.push_back(e.label.substr(0, e.label.find_first_of(",.")));
    // Without a lower limit, a filter that matched nothing would leave the loop below empty and
    // the test would pass having opened no card.
    ASSERT_GE(cards.size(), 6u) << "cards found on the Overview";
    for (const std::string& card : cards) {
        if (card == "Uptime")
            continue; // the uptime card opens no detail
        // Each way of closing gets its own opening of the card, so three rounds per card. A break
        // inside this loop gives up on the card at hand, and the next card is still tried.
        for (const std::string closer : {"Back", "Alt+Left", "Escape"}) {
            const std::string step = card + " detail, closed by " + closer;
            // A card the page cannot bring into view whole is still clicked where it shows, if it does.
            if (!check(bringIntoView(card), step + ": the card shows whole")) {
                // Goes on only for a card whose height is partly cut off: one 200 high with 140
                // showing is still clicked. A card that is not found, or that shows its full
                // height although the check above failed, ends the rounds for this card.
                const Element e = app().waitForLabel(card, 1s, true);
                const Rect shown = visiblePart(e.frame);
                if (e.frame.empty() || shown.height == e.frame.height)
                    break;
            }
            // Taken before the click, because the log already holds "detail." lines from earlier
            // rounds. The prefix stands for whichever detail the card leads to, so the loop needs
            // no table of page names.
            size_t from = app().logSize();
            if (!check(clickLabel(card, true, 3s) && waitForPage("detail.", from),
                       step + ": the detail opens from a click"))
                break;
            check(!app().waitForLabel("Back to Overview", 3s).frame.empty(), step + ": the detail has its Back button");
            // Moved forward again before closing: the Overview has been shown before, and an old
            // line about it must not count as the detail closing.
            from = app().logSize();
            if (closer == "Back") {
                // Once the title row stands still on screen, where the panel says its Back button is.
                const HostWindow panel = app().settled(2s);
                const Rect area = pageArea(panel);
                waitForStillPixels({area.x, area.y - 4, area.width, 64});
                // The button is looked up again after the pixels have come to rest, so the click
                // goes to its final place and not to one it passed through while the page was
                // moving.
                const Element now = app().waitForLabel("Back to Overview", 1s);
                desktop().click(now.frame.centerX(), now.frame.centerY());
            } else if (closer == "Alt+Left") {
                desktop().key(XK_Left, {XK_Alt_L});
            } else {
                desktop().key(XK_Escape);
            }
            if (!check(waitForPage("overview", from), step + ": the detail closes")) {
                from = app().logSize();
                desktop().key(XK_Escape); // so the next card starts from the Overview
                waitForPage("overview", from);
            }
            app().settled(2s);
            // Escape has to close the detail and nothing more. The page check above would not
            // notice the whole panel going away with it.
            check(panelMapped(), step + ": the panel stays open");
        }
    }
}

TEST_F(LiveWalk, ADetailClosedAsItOpensLeavesEveryCardShownAndClickable)
{
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    app().settled();
    for (const std::string card : {"CPU", "Memory", "Network"}) {
        const std::string step = card + " detail closed as it opens";
        // Escape as soon as the detail is laid out: the grid comes back while it is still leaving.
        const Element e = app().waitForLabel(card, 3s, true);
        if (!check(!e.frame.empty(), step + ": the card shows"))
            return;
        size_t from = app().logSize();
        desktop().click(e.frame.centerX(), e.frame.centerY());
        if (!check(waitForPage("detail.", from), step + ": the detail opens from a click"))
            return;
        // There is deliberately no settled() between the detail being reported and this Escape.
        // Waiting here would let the opening finish, and the test would no longer cover a detail
        // closed while it is still arriving.
        from = app().logSize();
        desktop().key(XK_Escape);
        check(waitForPage("overview", from), step + ": the detail closes");
        app().settled(2s);
        // Every card is back: the one after it opens its detail from a click, and Escape closes it.
        const std::string next = card == "CPU" ? "GPU" : "Heat";
        from = app().logSize();
        if (!check(clickLabel(next, true, 3s) && waitForPage("detail.", from),
                   step + ": then the " + next + " card opens its detail from a click"))
            return;
        from = app().logSize();
        desktop().key(XK_Escape);
        check(waitForPage("overview", from), step + ": then the " + next + " detail closes");
        app().settled(2s);
    }
}

TEST_F(LiveWalk, CtrlDigitsSwitchFromEveryTabToEveryTabEvenMidSwitch)
{
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    // Each switch starts from a tab reached by a click; the second kind presses the shortcut while that
    // click's page still slides in.
    for (int from = 0; from < 4; ++from)
        for (int to = 0; to < 4; ++to)
            for (const bool midSwitch : {false, true}) {
                const std::string step = "Ctrl+" + std::to_string(to + 1) + (midSwitch ? " mid-switch" : "") +
                    " from " + kTabs[from] + " to " + kTabs[to];
                // Looked up in each round because the page has changed since the last one, and the
                // app itself may have been started anew after ending.
                const Element* tab = tabButton(app().panel(), kTabs[from]);
                if (!check(tab != nullptr, step + ": the tab bar shows"))
                    return;
                desktop().click(tab->frame.centerX(), tab->frame.centerY());
                // The comma expression runs settled() only once the tab is selected, then yields
                // true so that its result does not affect the check. For a mid-switch round the
                // whole wait is skipped and the shortcut follows the click directly.
                if (!midSwitch)
                    check(waitUntil([&] { return tabSelected(kTabs[from]); }, 4s) && (app().settled(2s), true),
                          step + ": " + kTabs[from] + " opens from a click");
                // The key symbols of the digits are consecutive, so adding to gives the right key:
                // 3 turns XK_1 into XK_4.
                desktop().key(XK_1 + to, {XK_Control_L});
                // The wait also stops when the process ends, which saves the full four seconds
                // after a crash. It then returns true without any switch, which is why the tab
                // check below asks for running as well.
                const bool switched = waitUntil([&] { return tabSelected(kTabs[to]) || app().process().hasEnded(); },
                                                4s);
                const bool running = !app().process().hasEnded();
                check(running, step + ": qelvane keeps running",
                      running ? ""
                              : "it ended (" + std::to_string(app().process().waitForExit(0ms).value_or(-1)) + ")");
                check(switched && running, step + ": " + kTabs[to] + " is the tab shown");
                if (!running) {
                    // Carry on with a new copy so the rest of the table is still tried.
                    stopApp();
                    startApp();
                    if (!check(openPanelFromTray(), "the panel opens again after the crash"))
                        return;
                }
                app().settled(2s);
            }
}

TEST_F(LiveWalk, TheShopTriesOnBuysAndEquipsAMascotWithItsActionRowInView)
{
    writeDemoShop();
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    // The purchase itself lives in buyAndEquip, shared with the quit and restart test. That one
    // passes false to leave out the check on where the action row stands; here the default keeps
    // it.
    buyAndEquip("Pebble the Penguin");
}

TEST_F(LiveWalk, EditModeDragsACardToAHoleResizesOneAndStoresTheLayout)
{
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    // An empty result means the editing did not get through, and the comparison would have nothing
    // to go on. Otherwise the string has the same form as storedLayout() gives, so the two can be
    // compared directly.
    const auto order = editLayout();
    ASSERT_FALSE(order.empty());
    const auto stored = storedLayout();
    check(stored == order, "the stored layout is the one dragged", "stored " + stored + ", dragged " + order);
}

TEST_F(LiveWalk, TrayMenuQuitSavesAndARestartKeepsFishMascotSettingsAndLayout)
{
    writeDemoShop();
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    buyAndEquip("Pebble the Penguin", false); // the action row's place is the Shop test's to check
    check(clickTab("Settings"), "Settings opens");
    check(clickLabel("Dark"), "Dark is chosen");
    check(waitUntil([&] { return settingsOf(app()).value("general.appearance", "") == "dark"; }, 3s), "Dark is stored");
    check(clickTab("Overview"), "the Overview opens");
    const std::string order = editLayout();
    // Looks for a label that ends in " Fish" with something in front of it, such as "120 Fish".
    // The length test comes first because size() - 5 would wrap round for a shorter label. The
    // text is taken after the purchase and kept whole, so the restarted app has to show exactly
    // this balance.
    std::string balance;
    for (const Element& e : app().panel().elements)
        if (e.label.size() > 5 && e.label.compare(e.label.size() - 5, 5, " Fish") == 0)
            balance = e.label;
    check(!balance.empty(), "the Fish balance shows in the header");

    // Quit from the tray icon's menu: its last entry.
    const Rect icon = trayIcon();
    clickTray(icon, 3);
    // Kept from before the quit, to tell the app's own menu from other windows on the desktop.
    const pid_t pid = app().process().pid();
    check(waitUntil(
              [&] {
                  // The menu is recognised by its shape: a visible window of the app that starts
                  // within the top 200 pixels, is wider than 60 and between 40 and 300 high. A
                  // menu of 180 by 120 at y 28 passes, while a small icon window or a tall panel
                  // does not.
                  for (const auto& w : desktop().windows())
                      if (w.pid == pid && w.viewable && w.frame.y < 200 && w.frame.height < 300 && w.frame.width > 60 &&
                          w.frame.height > 40)
                          return true;
                  return false;
              },
              4s),
          "the tray menu opens on a right click");
    shot("tray menu");
    // In a menu with nothing selected yet, Up goes round to the last entry, so the test need not
    // know how many entries there are.
    desktop().key(XK_Up);
    desktop().key(XK_Return);
    const auto status = app().process().waitForExit(10s);
    check(status.has_value() && *status == 0, "Quit Qelvane ends the app with status 0",
          status ? "status " + std::to_string(*status) : "still running");
    check(app().log().find("shop saved") != std::string::npos, "the log says the shop was saved");
    // Read only after the wait for the exit, when the app can no longer be in the middle of
    // writing it.
    const std::string saved = fileText(app().dataFolder() / "shop.json");
    check(saved.find("\"penguin\"") != std::string::npos, "shop.json holds the mascot bought");

    // The demo shop is not written again here. Doing so would replace the state saved at quit,
    // which is what the rest of the test looks for.
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "after a restart the panel opens from the tray icon"));
    check(!app().waitForLabel(balance, 5s).frame.empty(), "after a restart the balance is " + balance);
    check(storedLayout() == order, "after a restart the layout is kept", storedLayout());
    // This checks the layout as drawn, beyond the stored text: the CPU card is still under 150
    // wide, and the GPU card shares its top edge and lies to its right.
    const Element cpu = app().waitForLabel("CPU", 3s, true), gpu = app().waitForLabel("GPU", 3s, true);
    check(cpu.frame.width < 150 && gpu.frame.y == cpu.frame.y && gpu.frame.x > cpu.frame.x,
          "after a restart the Overview shows the small CPU card with the GPU card beside it");
    shot("restarted overview");
    check(clickTab("Settings"), "Settings opens after the restart");
    const Element dark = app().waitForLabel("Dark", 3s);
    check(dark.selected(), "after a restart Dark is still chosen");
    check(clickTab("Shop"), "the Shop opens after the restart");
    check(!app().waitForLabel("Pebble the Penguin", 5s).frame.empty(), "after a restart Pebble is the runner");
    shot("restarted shop");
}

TEST_F(LiveWalk, SettingsChangeTheTrayTextTheAppearanceAndTheWeatherCity)
{
    // The server has to exist before the app starts, since its addresses are handed over in the
    // app's environment.
    test::LoopbackHttpServer weather(weatherReply);
    startApp({{"QELVANE_WEATHER_SEARCH_URL", weather.url("/v1/search")},
              {"QELVANE_WEATHER_FORECAST_URL", weather.url("/v1/forecast")}});
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    ASSERT_TRUE(check(clickTab("Settings"), "Settings opens"));
    // A copy of the window as it was at this moment. textRow and menu point into its elements, so
    // it must stay unchanged until the menu has been clicked.
    HostWindow panel = app().settled();

    // The tray text: the menu beside "Text next to mascot", its second entry (CPU %).
    const Element* textRow = panel.find("Text next to mascot");
    // The menu is found by position, not by label: it overlaps the row in height and starts to the
    // right of it. With the row at y 300 to 330 ending at x 180, a control at y 296 to 334
    // starting at x 220 fits. If several fit, the last one is taken.
    const Element* menu = nullptr;
    for (const Element& e : panel.elements)
        if (textRow && (e.traits & 1) && e.frame.y < textRow->frame.bottom() && e.frame.bottom() > textRow->frame.y &&
            e.frame.x > textRow->frame.right())
            menu = &e;
    if (check(menu != nullptr, "the tray text menu is there")) {
        desktop().click(menu->frame.centerX(), menu->frame.centerY());
        // The keys only count once the menu is open. Sent too early, they would go to the panel
        // instead, and the two Downs would not end on the second entry.
        std::this_thread::sleep_for(400ms);
        desktop().key(XK_Down);
        desktop().key(XK_Down);
        desktop().key(XK_Return);
        // A tray that draws no text beside icons (it says so under the choice) has no side to put it on.
        if (!app().waitForLabel("This tray shows icons only", 1s, true).frame.empty())
            check(app().waitForLabel("Text position", 1s).frame.empty(),
                  "the tray text is set: a tray that draws no text gets no position row");
        else
            check(!app().waitForLabel("Text position", 5s).frame.empty(),
                  "the tray text is set: its position row shows");
        check(waitUntil([&] { return settingsOf(app()).value("menuBar.textMetric", "") == "cpu"; }, 3s),
              "the tray text is stored", settingsOf(app()).dump());
    }

    // The appearance: Dark darkens the page.
    const Rect area = pageArea(app().settled());
    // The mean of all colour values in the page area. An empty picture gives 0 instead of a
    // division by zero. The later limit is relative to the first reading, so 240 has to drop below
    // 144, and a first reading of 0 fails the check, as nothing can be lower.
    const auto brightness = [&] {
        const Image image = desktop().screenshot(area);
        long sum = 0;
        for (size_t i = 0; i < image.rgb.size(); ++i)
            sum += image.rgb[i];
        return image.rgb.empty() ? 0.0 : static_cast<double>(sum) / static_cast<double>(image.rgb.size());
    };
    const double light = brightness();
    if (check(clickLabel("Dark"), "the Dark choice is there")) {
        check(waitUntil([&] { return brightness() < light * 0.6; }, 5s), "the panel turns dark");
        check(waitUntil([&] { return settingsOf(app()).value("general.appearance", "") == "dark"; }, 3s),
              "the appearance is stored", settingsOf(app()).dump());
        shot("dark");
    }

    // The weather city, through search against the scripted service.
    if (check(bringIntoView("Search for a city") && clickLabel("Search for a city"),
              "the city search field is there")) {
        desktop().type("Lisb");
        const Element hit = app().waitForLabel(kScriptedCity, 8s, true);
        shot("city search");
        // The request count in the message separates the two ways this can fail: a search that
        // never reached the service, and an answer that was not shown.
        if (check(!hit.frame.empty(), "the scripted search answers with " + std::string(kScriptedCity),
                  std::to_string(weather.requests().size()) + " requests reached the scripted service")) {
            // The suggestions open below the field: the page scrolls to them as for any row.
            check(bringIntoView(kScriptedCity), "the suggestion scrolls into view");
            check(clickLabel(kScriptedCity, true), "the suggestion is there to click");
            check(app().waitForLog(std::string("weather place set ") + kScriptedCity, 5s), "the city is set");
        }
    }
    check(clickTab("Overview"), "the Overview opens");
    // Waits for a label near the top of the window that names the city and has 17 in it, and is
    // not marked out of date. Frames are in screen coordinates, hence the window's own y in the
    // limit. Asking for all of this at once keeps an earlier or stale reading from passing.
    const Element chip = app().waitForElement(
        [](const HostWindow& p) -> const Element* {
            for (const Element& e : p.elements)
                if (e.frame.y < 170 + p.frame.y &&
                    e.label.find(std::string("in ") + kScriptedCity) != std::string::npos &&
                    e.label.find("17") != std::string::npos && e.label.find("out of date") == std::string::npos)
                    return &e;
            return nullptr;
        },
        6s);
    shot("header chip");
    check(!chip.frame.empty(), "the header chip shows the scripted forecast for the city (17° in Lisbon)");
}

TEST_F(LiveWalk, TheWelcomeLoadSliderFollowsItsDrag)
{
    startFirstRun();
    ASSERT_TRUE(check(!app().waitForLabel("Next", 10s, true).frame.empty(), "the first run opens on the welcome"));
    ASSERT_TRUE(check(clickLabel("Next", true), "Next leads to the pretend load"));
    const Element slider = app().waitForElement(
        [](const HostWindow& p) -> const Element* {
            for (const Element& e : p.elements)
                if (e.traits & 64)
                    return &e;
            return nullptr;
        },
        5s);
    ASSERT_TRUE(check(!slider.frame.empty(), "the pretend load slider shows"));
    app().settled(3s);
    // Looked up again by its label once the page has settled, as the first frame may date from
    // while the page was moving in. That first frame remains the fallback if the label is no
    // longer found.
    const Element* now = app().panel().find(slider.label);
    const Rect track = now ? now->frame : slider.frame;
    // A margin round the track takes in a knob that sticks out beyond it: a track of 300 by 20
    // gives a band of 308 by 32.
    const Rect band{track.x - 4, track.y - 6, track.width + 8, track.height + 12};
    const Image before = desktop().screenshot(band);
    const int y = track.centerY();
    desktop().move(track.x + track.width / 5, y);
    desktop().press(1);
    // Moves from one fifth of the track to four fifths in 12 steps. On a track 300 wide that is
    // from 60 to 240 in steps of 15. The multiplication comes before the divisions, so
    // whole-number rounding does not build up. The pauses spread the moves out as a hand would.
    for (int step = 1; step <= 12; ++step) {
        desktop().move(track.x + track.width / 5 + step * track.width * 3 / 5 / 12, y);
        std::this_thread::sleep_for(30ms);
    }
    std::this_thread::sleep_for(500ms);
    // Taken with the button still down. This picture is what tells a slider that follows the
    // pointer from one that only jumps when it is released.
    const Image held = desktop().screenshot(band);
    shot("slider held");
    desktop().release(1);
    std::this_thread::sleep_for(600ms);
    const Image released = desktop().screenshot(band);
    const Rect whole{0, 0, band.width, band.height};
    // The rectangle starts at 0,0 because it is measured within the pictures, not on the screen.
    // If the slider moved only on release, held would look like before and lag would come close to
    // moved. With 900 pixels moved, a lag of 200 passes and one of 300 fails, since 3 times 300 is
    // not below 900.
    const int moved = released.differingPixels(before, whole), lag = released.differingPixels(held, whole);
    check(moved > 50, "the drag moves the slider");
    check(lag * 3 < moved, "the knob and fill follow the pointer while it is held",
          std::to_string(lag) + " pixels differ between held and released, " + std::to_string(moved) +
              " between before and after");
}

// The keyboard alone: Tab and Shift+Tab walk the panel's controls, Return and Space press them, Escape
// and End do what they do anywhere; the focus ring goes round each stop in the screenshots.
TEST_F(LiveWalk, TheKeyboardAloneOpensTabsADetailAndBackChangesASettingAndScrollsSettings)
{
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    app().settled();
    // The key presses sit inside the check because they go to whatever has the focus. If Tab did
    // not arrive, Return would press some other control and confuse the steps that follow.
    if (check(tabTo("Processes"), "Tab reaches the Processes tab")) {
        desktop().key(XK_Return);
        check(waitUntil([&] { return tabSelected("Processes"); }, 4s), "Return opens Processes");
        ringShows("Processes");
    }
    if (check(tabTo("Overview", false, true), "Shift+Tab goes back to the Overview tab")) {
        desktop().key(XK_space);
        check(waitUntil([&] { return tabSelected("Overview"); }, 4s), "Space opens the Overview");
        app().settled(2s);
    }
    if (check(tabTo("CPU", true), "Tab reaches the CPU card")) {
        ringShows("CPU card");
        size_t from = app().logSize();
        desktop().key(XK_Return);
        if (check(waitForPage("detail.", from), "Return opens the CPU detail")) {
            app().settled(2s);
            if (check(tabTo("Back to Overview"), "Tab reaches the detail's Back button")) {
                ringShows("CPU detail");
                from = app().logSize();
                desktop().key(XK_Return);
                check(waitForPage("overview", from), "Return on Back goes back to the Overview");
            }
        }
    }
    app().settled(2s);
    if (check(tabTo("Settings"), "Tab reaches the Settings tab")) {
        desktop().key(XK_Return);
        check(waitUntil([&] { return tabSelected("Settings"); }, 4s), "Return opens Settings");
        app().settled(2s);
    }
    if (check(tabTo("Dark"), "Tab reaches the Dark appearance")) {
        desktop().key(XK_space);
        check(waitUntil([&] { return settingsOf(app()).value("general.appearance", "") == "dark"; }, 3s),
              "Space chooses Dark and it is stored", settingsOf(app()).dump());
        ringShows("Settings Dark");
        desktop().key(XK_End);
        const HostWindow end = app().settled(3s);
        // The row and the page area come from the same snapshot, so they can be compared.
        // contains() asks for the row's whole frame, so one cut off at the bottom edge does not
        // count as reached.
        const Element* last = end.find("Welcome tour", true);
        check(last && pageArea(end).contains(last->frame), "End scrolls Settings to its last row");
        shot("keyboard Settings at its end");
    }
}

// The keyboard alone again: Customize puts the Overview in edit mode, an arrow selects the first card and
// Alt with an arrow moves it, Return leaves edit mode and the layout is stored; then the Shop opens, a
// mascot's card, its Buy, and the purchase lands in the save file's ledger.
TEST_F(LiveWalk, TheKeyboardAloneMovesACardInEditModeAndBuysAMascot)
{
    writeDemoShop();
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    app().settled();
    if (check(tabTo("Customize the Overview"), "Tab reaches Customize the Overview")) {
        ringShows("Customize");
        size_t from = app().logSize();
        desktop().key(XK_Return);
        if (check(app().waitForLog("layout edit begin", 5s, from), "Return puts the Overview in edit mode")) {
            app().settled(3s);
            // Marks the start of the moves, so that if no arrow works the failure message shows
            // just the log written since then.
            from = app().logSize();
            desktop().key(XK_Down);
            // The first card moves whichever way it can: right, down, left or up.
            std::string moved;
            for (const KeySym arrow : {XK_Right, XK_Down, XK_Left, XK_Up}) {
                // A new mark for each arrow, otherwise the answer to the previous one would be
                // read again. No answer at all ends the loop with moved still empty, as the other
                // arrows would hardly fare better.
                const size_t at = app().logSize();
                desktop().key(arrow, {XK_Alt_L});
                if (!app().waitForLog("layout key move ", 5s, at))
                    break;
                const std::string log = app().log();
                const auto line = log.find("layout key move ", at);
                // Takes the rest of the line after the 16 characters of "layout key move ". From
                // "cpu right" the first word, "cpu", becomes moved; with " blocked" in it the next
                // arrow is tried.
                const std::string said = log.substr(line + 16, log.find('\n', line) - line - 16);
                if (said.find(" blocked") == std::string::npos) {
                    moved = said.substr(0, said.find(' '));
                    break;
                }
            }
            app().settled(3s);
            shot("keyboard card moved");
            check(!moved.empty(), "Alt and an arrow move the selected card", app().log().substr(from));
            from = app().logSize();
            desktop().key(XK_Return);
            check(app().waitForLog("layout edit end", 5s, from), "Return ends edit mode");
            const std::string stored = storedLayout();
            // The card started in first place, so the stored text must no longer begin with it:
            // for "cpu", a text starting "gpu:" passes and one starting "cpu:" does not. "(none
            // stored)" is ruled out separately because it would pass that test too.
            check(!moved.empty() && stored.rfind(moved + ":", 0) != 0 && stored != "(none stored)",
                  "the layout is stored with " + moved + " moved from first place", stored);
        }
    }
    app().settled(2s);

    if (check(tabTo("Shop"), "Tab reaches the Shop tab")) {
        desktop().key(XK_Return);
        check(waitUntil([&] { return tabSelected("Shop"); }, 4s), "Return opens the Shop");
        app().settled(2s);
    }
    const std::string mascot = "Pebble the Penguin";
    if (!check(tabTo(mascot), "Tab reaches " + mascot + "'s card"))
        return;
    ringShows("Pebble's card");
    desktop().key(XK_Return);
    if (!check(!app().waitForLabel("All mascots", 5s).frame.empty(), "Return opens Pebble's page"))
        return;
    app().settled(2s);
    if (!check(tabTo("Buy", true), "Tab reaches Buy"))
        return;
    ringShows("Buy");
    desktop().key(XK_Return);
    // A purchase may ask once more: Return on what the focus moved to, or Tab to the Buy that asks.
    const Element next = app().waitForElement(
        [](const HostWindow& p) -> const Element* {
            // Equip is looked for first because it means the purchase is already done. Buy is only
            // the second choice, as it may still be on screen for a moment after the key press.
            if (const Element* e = p.find("Equip", true))
                return e;
            return p.find("Buy", true);
        },
        5s);
    // The order of the conditions matters. Equip gets another second to appear before tabTo moves
    // the focus, so a purchase that went through at once is not followed by a second Return on
    // Buy.
    if (next.label.rfind("Buy", 0) == 0 && app().waitForLabel("Equip", 1s, true).frame.empty() && tabTo("Buy", true))
        desktop().key(XK_Return);
    check(!app().waitForLabel("Equip", 5s, true).frame.empty(), "after buying, Equip is offered");
    shot("keyboard bought");
    std::optional<ShopState> saved;
    // The result is carried in saved, not in the return value. A file that does not decode, or
    // does not yet list the penguin, simply leads to another try until the time is up.
    waitUntil(
        [&] {
            const auto decoded = ShopStateCodec::decode(fileText(app().dataFolder() / "shop.json"));
            if (const auto* d = std::get_if<ShopStateCodec::Decoded>(&decoded);
                d && d->state.owned.count(MascotID("penguin")))
                saved = d->state;
            return saved.has_value();
        },
        5s);
    if (check(saved.has_value(), "the save file owns the penguin")) {
        // Owning the mascot does not show that it was paid for. The ledger must also hold a
        // purchase of this same mascot with a negative amount; entries with another reason give a
        // null pointer and are passed over.
        const bool paid = std::any_of(saved->ledger.begin(), saved->ledger.end(), [](const LedgerEntry& e) {
            const auto* purchase = e.reason.as<LedgerReason::Purchase>();
            return purchase && purchase->id == MascotID("penguin") && e.amount < 0;
        });
        check(paid, "the ledger records the penguin's purchase");
    }
}

// The keyboard alone, with the pointer parked away from the panel: Shift+F10 opens the focused card's menu
// beside the card (not where the window's corner would put it), and Return opens the card's detail with the
// focus on its Back button, whose Return gives the focus back to the card.
TEST_F(LiveWalk, TheKeyboardOpensACardsMenuBesideItAndBackGivesTheFocusBackToTheCard)
{
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    // No pointer event reaches the panel from here on: the pointer jumps to a corner without crossing it.
    desktop().move(2, LiveDesktop::kScreenHeight - 2);
    app().settled();
    ASSERT_TRUE(check(tabTo("CPU", true), "Tab reaches the CPU card"));
    const Rect card = *app().panel().focus;
    // The windows visible beforehand are remembered by id, so the menu can be recognised as the
    // one that was not there. The same lookup later shows that it has closed, when it finds
    // nothing new.
    std::set<Window> before;
    for (const auto& w : desktop().windows())
        if (w.viewable)
            before.insert(w.id);
    const auto newWindow = [&]() -> std::optional<Rect> {
        for (const auto& w : desktop().windows())
            if (w.viewable && !before.count(w.id) && w.frame.width > 40 && w.frame.height > 40)
                return w.frame;
        return std::nullopt;
    };
    desktop().key(XK_F10, {XK_Shift_L});
    std::optional<Rect> menu;
    waitUntil([&] { return (menu = newWindow()).has_value(); }, 5s);
    if (check(menu.has_value(), "Shift+F10 opens the card's menu")) {
        shot("keyboard card menu");
        // The menu's top left corner has to lie on the card, with 8 pixels to spare at the left
        // and top. For a card at 100,200 of 150 by 90, that allows x from 92 to 250 and y from 192
        // to 290.
        check(menu->x >= card.x - 8 && menu->x <= card.right() && menu->y >= card.y - 8 && menu->y <= card.bottom(),
              "the menu opens beside the focused card",
              "menu at " + std::to_string(menu->x) + "," + std::to_string(menu->y) + ", card at " +
                  std::to_string(card.x) + "," + std::to_string(card.y) + " " + std::to_string(card.width) + "x" +
                  std::to_string(card.height));
        desktop().key(XK_Escape);
        check(waitUntil([&] { return !newWindow(); }, 4s), "Escape closes the menu");
    }
    ASSERT_TRUE(check(panelIsOpen(), "the panel stays open"));
    // Tests whether the centre of the focus lies within an element of that label, so the two
    // frames need not be equal. All matches are tried, since a prefix such as "CPU" can fit more
    // than one element.
    const auto ringOn = [](const HostWindow& now, const std::string& label, bool prefix) {
        if (!now.focus)
            return false;
        for (const Element* e : now.all(label, prefix))
            if (e->frame.x <= now.focus->centerX() && now.focus->centerX() <= e->frame.right() &&
                e->frame.y <= now.focus->centerY() && now.focus->centerY() <= e->frame.bottom())
                return true;
        return false;
    };
    if (!check(ringOn(app().settled(), "CPU", true), "the focus is still on the CPU card"))
        return;
    size_t from = app().logSize();
    desktop().key(XK_Return);
    if (!check(waitForPage("detail.cpu", from), "Return opens the CPU detail"))
        return;
    check(ringOn(app().settled(2s), "Back to Overview", false), "the detail starts with the focus on its Back button");
    shot("keyboard detail starts on Back");
    from = app().logSize();
    desktop().key(XK_Return);
    if (check(waitForPage("overview", from), "Return on Back goes back to the Overview"))
        check(ringOn(app().settled(2s), "CPU", true), "the focus is back on the CPU card that opened the detail");
    shot("keyboard focus back on the card");
}

// A card opened from a scrolled Overview comes back to the Overview scrolled as it was, the card where it was.
TEST_F(LiveWalk, BackFromADetailKeepsTheOverviewsScrollPosition)
{
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    app().settled();
    const std::string card = "Qel Report";
    ASSERT_TRUE(check(bringIntoView(card), "the Overview scrolls to the Qel Report card"));
    // The element is copied, because its position is needed after the panel has gone to the detail
    // and back.
    const Element before = app().settled(2s).find(card, true) ? *app().panel().find(card, true) : Element{};
    ASSERT_FALSE(before.frame.empty());
    const Rect area = pageArea(app().panel());
    ASSERT_TRUE(check(before.frame.y > area.y + 120, "the Overview is scrolled down, the card low on the page"));
    size_t from = app().logSize();
    ASSERT_TRUE(check(clickLabel(card, true, 3s) && waitForPage("detail.", from), "the card's detail opens"));
    app().settled(2s);
    from = app().logSize();
    desktop().key(XK_Escape);
    ASSERT_TRUE(check(waitForPage("overview", from), "Escape goes back to the Overview"));
    const HostWindow back = app().settled(3s);
    const Element* after = back.find(card, true);
    // Both positions are on the screen, so they agree only if the page is scrolled as before, give
    // or take 4 pixels. Back at the top of the page, the card would sit lower or not show at all,
    // and a card that is not found fails too.
    check(after && std::abs(after->frame.y - before.frame.y) <= 4, "the card is back where it was on the page",
          "before y " + std::to_string(before.frame.y) + ", after y " +
              (after ? std::to_string(after->frame.y) : std::string("(not shown)")));
    shot("overview scrolled back");
}

} // namespace qelvane::live
