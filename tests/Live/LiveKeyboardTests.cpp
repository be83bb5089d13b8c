#include "LiveWalk.h"

#include <map>
#include <set>

namespace qelvane::live {

namespace {

std::string text(const Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
        std::to_string(r.height);
}

bool sameRect(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The card the ring goes round: the element labelled "<name> card" or "<name>, ..." that holds its centre.
std::string cardUnder(const HostWindow& now)
{
    if (!now.focus)
        return {};
    std::string best;
    long area = -1;
    for (const Element& e : now.elements)
        if (e.frame.x <= now.focus->centerX() && now.focus->centerX() <= e.frame.right() &&
            e.frame.y <= now.focus->centerY() && now.focus->centerY() <= e.frame.bottom() &&
            (area < 0 || long(e.frame.width) * e.frame.height < area))
            best = e.label, area = long(e.frame.width) * e.frame.height;
    return best;
}

} // namespace

// The keyboard on the Overview: each card is one Tab stop, so every press over the grid moves the ring; and
// the arrows move it across the grid, Right to the card beside the first one and Down to a card below it.
TEST_F(LiveWalk, TabStopsOncePerCardAndTheArrowsMoveAcrossTheCardGrid)
{
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    desktop().move(2, LiveDesktop::kScreenHeight - 2); // no hover to move anything
    app().settled();
    ASSERT_TRUE(check(tabTo("CPU", true), "Tab reaches the CPU card"));
    const HostWindow atCPU = app().settled(2s);
    ASSERT_TRUE(atCPU.focus);
    const Rect cpu = *atCPU.focus;
    shot("keyboard ring on the CPU card");

    // Tab from card to card until the ring leaves the grid: each press shows the ring somewhere new.
    std::optional<Rect> before = cpu;
    std::vector<std::string> walked{cardUnder(atCPU)};
    for (int press = 1; press <= 14; ++press) {
        desktop().key(XK_Tab);
        HostWindow now;
        const bool moved = waitUntil(
            [&] {
                now = app().panel();
                return now.focus && !sameRect(*now.focus, *before);
            },
            2s);
        check(moved, "Tab " + std::to_string(press) + " from \"" + walked.back() + "\" moves the ring",
              "it stays at " + text(*before));
        if (!now.focus)
            break;
        before = now.focus;
        walked.push_back(cardUnder(now));
        if (now.focus->height < cpu.height / 3)
            break; // past the cards: the footer's buttons
    }
    std::set<std::string> distinct(walked.begin(), walked.end());
    check(distinct.size() == walked.size(), "each Tab over the grid lands on another card",
          [&] {
              std::string all;
              for (const auto& w : walked)
                  all += "\n  " + w;
              return all;
          }());

    // Back to the CPU card; Right goes to the card beside it, Left back, Down to one below it.
    ASSERT_TRUE(check(tabTo("CPU", true, true), "Shift+Tab goes back to the CPU card"));
    const size_t from = app().logSize();
    const auto arrow = [&](KeySym key, const std::string& name, const std::function<bool(const Rect&)>& where) {
        const Rect from = *app().panel().focus;
        desktop().key(key);
        HostWindow now;
        const bool moved = waitUntil(
            [&] {
                now = app().panel();
                return now.focus && !sameRect(*now.focus, from);
            },
            2s);
        check(moved && where(*now.focus), name + " moves the ring across the grid",
              "from " + text(from) + " to " + (now.focus ? text(*now.focus) + " (" + cardUnder(now) + ")" : "none"));
        shot("keyboard after " + name);
    };
    arrow(XK_Right, "Right", [&](const Rect& r) { return r.x >= cpu.right() - 2 && std::abs(r.y - cpu.y) < 4; });
    arrow(XK_Left, "Left", [&](const Rect& r) { return sameRect(r, cpu); });
    // Down goes to the card right below (the nearest overlapping it across: the full-width network card, not
    // the small one under that), measured where the cards are now (the page may scroll).
    arrow(XK_Down, "Down", [&](const Rect& r) {
        const HostWindow now = app().panel();
        const Element* from = now.find("CPU", true);
        if (!from)
            return false;
        const Element* below = nullptr;
        for (const Element& e : now.elements)
            if (e.frame.height > from->frame.height / 3 && e.frame.y >= from->frame.bottom() - 2 &&
                e.frame.x < from->frame.right() && e.frame.right() > from->frame.x && e.label.find(", ") != std::string::npos &&
                (!below || e.frame.y < below->frame.y))
                below = &e;
        return below && below->frame.y <= r.centerY() && r.centerY() <= below->frame.bottom();
    });
    check(!waitForPage("detail.", from, 500ms), "the arrows open no detail");
}

// The quit confirmation by keyboard: Return on a row's quit control opens it with the ring on Quit, its
// default button; Escape closes it (the panel stays) with the ring back on that row's quit control, and the
// next Tab goes on from the row, not from the header.
TEST_F(LiveWalk, TheQuitConfirmationFocusesQuitAndEscapeGivesTheFocusBackToTheRow)
{
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    desktop().move(2, LiveDesktop::kScreenHeight - 2);
    ASSERT_TRUE(check(clickTab("Processes") && waitUntil([&] { return tabSelected("Processes"); }, 4s),
                      "Processes opens"));
    desktop().move(2, LiveDesktop::kScreenHeight - 2); // away again: no row under the pointer
    app().settled();
    // A row is one element; its quit control is the narrow stop inside it.
    std::optional<Rect> found;
    std::optional<Rect> ring = app().panel().focus;
    for (int press = 0; press < 30 && !found; ++press) {
        desktop().key(XK_Tab);
        HostWindow now;
        waitUntil(
            [&] {
                now = app().panel();
                return now.focus && (!ring || !sameRect(*now.focus, *ring));
            },
            1s);
        ring = now.focus;
        if (!ring || ring->width > 48)
            continue;
        for (const Element& e : now.elements)
            if (e.frame.width > 200 && e.frame.y <= ring->centerY() && ring->centerY() <= e.frame.bottom() &&
                e.label.find("%") != std::string::npos)
                found = ring;
    }
    ASSERT_TRUE(check(found.has_value(), "Tab reaches a row's quit control"));
    const Rect control = *found;
    shot("keyboard on a row's quit control");
    desktop().key(XK_Return);
    const Element cancel = app().waitForLabel("Cancel", 4s);
    ASSERT_TRUE(check(!cancel.frame.empty(), "Return opens the confirmation"));
    const HostWindow confirming = app().settled(2s);
    const Element* quit = nullptr;
    for (const Element* e : confirming.all("Quit"))
        if (e->frame.x > cancel.frame.x && std::abs(e->frame.y - cancel.frame.y) < 12)
            quit = e;
    shot("keyboard confirmation");
    check(quit && confirming.focus && confirming.focus->centerX() >= quit->frame.x &&
              confirming.focus->centerX() <= quit->frame.right() &&
              std::abs(confirming.focus->centerY() - quit->frame.centerY()) < 6,
          "the ring goes round Quit, the default button",
          confirming.focus ? "ring at " + text(*confirming.focus) : "no ring");

    desktop().key(XK_Escape);
    check(waitUntil([&] { return !app().panel().find("Cancel"); }, 4s), "Escape closes the confirmation");
    ASSERT_TRUE(check(panelIsOpen(), "the panel stays open"));
    const HostWindow back = app().settled(2s);
    shot("keyboard after Escape");
    check(back.focus && std::abs(back.focus->centerY() - control.centerY()) < 6 &&
              std::abs(back.focus->centerX() - control.centerX()) < 6,
          "the ring is back on the row's quit control",
          (back.focus ? "ring at " + text(*back.focus) : std::string("no ring")) + ", the control at " + text(control));
    desktop().key(XK_Tab);
    HostWindow next;
    waitUntil(
        [&] {
            next = app().panel();
            return next.focus && !sameRect(*next.focus, back.focus.value_or(Rect{}));
        },
        2s);
    check(next.focus && next.focus->y > control.y, "the next Tab goes on below the row",
          next.focus ? "ring at " + text(*next.focus) : "no ring");
}

// The Settings menus open below their capsule and stay over the panel: "Text next to mascot" sits at the
// panel's trailing edge, and its menu lines up with the capsule's trailing edge instead of running on past
// the panel to the screen's edge.
TEST_F(LiveWalk, TheTextNextToMascotMenuOpensUnderItsCapsuleWithinThePanel)
{
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    ASSERT_TRUE(check(clickTab("Settings") && waitUntil([&] { return tabSelected("Settings"); }, 4s),
                      "Settings opens"));
    app().settled();
    ASSERT_TRUE(check(bringIntoView("Text next to mascot"), "the Text next to mascot row comes into view"));
    const HostWindow shown = app().settled(2s);
    // The capsule: the narrower of the elements of that name (the row's title is the other).
    const Element* capsule = nullptr;
    for (const Element* e : shown.all("Text next to mascot"))
        if (e->traits & 1 && (!capsule || e->frame.width < capsule->frame.width))
            capsule = e;
    ASSERT_TRUE(check(capsule != nullptr, "the menu's capsule is there"));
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
    desktop().click(capsule->frame.centerX(), capsule->frame.centerY());
    std::optional<Rect> menu;
    waitUntil([&] { return (menu = newWindow()).has_value(); }, 5s);
    ASSERT_TRUE(check(menu.has_value(), "a click opens the menu"));
    std::this_thread::sleep_for(300ms);
    shot("text next to mascot menu");
    const Rect panel = shown.frame;
    check(menu->right() <= panel.right() && menu->x >= panel.x, "the menu stays over the panel",
          "menu " + text(*menu) + ", panel " + text(panel) + ", capsule " + text(capsule->frame));
    check(std::abs(menu->right() - capsule->frame.right()) <= 12 && menu->y >= capsule->frame.bottom() - 4,
          "the menu opens below the capsule, lined up with its trailing edge",
          "menu " + text(*menu) + ", capsule " + text(capsule->frame));
    desktop().key(XK_Escape);
    check(waitUntil([&] { return !newWindow(); }, 4s), "Escape closes the menu");
}

// The card's size is one of four: its menu marks the chosen size with a radio dot, not a check mark. The
// mark of the one checked item is found in the menu's picture, left of the titles: a dot is a small blob
// that fills most of its box, where a check mark is a thin stroke across a wider one.
TEST_F(LiveWalk, TheCardMenusSizeChoiceIsMarkedAsARadioItem)
{
    startApp();
    ASSERT_TRUE(check(openPanelFromTray(), "the panel opens from the tray icon"));
    desktop().move(2, LiveDesktop::kScreenHeight - 2);
    app().settled();
    ASSERT_TRUE(check(tabTo("CPU", true), "Tab reaches the CPU card"));
    std::set<Window> before;
    for (const auto& w : desktop().windows())
        if (w.viewable)
            before.insert(w.id);
    desktop().key(XK_F10, {XK_Shift_L});
    std::optional<Rect> menu;
    waitUntil(
        [&] {
            for (const auto& w : desktop().windows())
                if (w.viewable && !before.count(w.id) && w.frame.width > 40 && w.frame.height > 40)
                    menu = w.frame;
            return menu.has_value();
        },
        5s);
    ASSERT_TRUE(check(menu.has_value(), "Shift+F10 opens the card's menu"));
    std::this_thread::sleep_for(300ms);
    shot("card menu size choice");
    const Image picture = desktop().screenshot(*menu);
    // The menu's background, from its middle right; ink is what differs from it much.
    const unsigned char* paper = picture.at(picture.width - 6, picture.height / 2);
    const auto ink = [&](int x, int y) {
        const unsigned char* p = picture.at(x, y);
        return std::abs(p[0] - paper[0]) + std::abs(p[1] - paper[1]) + std::abs(p[2] - paper[2]) > 200;
    };
    picture.savePNG(results() / "menu.png"); // beside the screenshots, to look at
    // The marks' column: left of where the titles start, as the first item's (Edit Layout, unmarked) does.
    int titles = picture.width, firstRow = -1;
    for (int y = 2; y < picture.height - 2 && (firstRow < 0 || y < firstRow + 12); ++y)
        for (int x = 2; x < picture.width / 2; ++x)
            if (ink(x, y)) {
                if (firstRow < 0)
                    firstRow = y;
                titles = std::min(titles, x);
                break;
            }
    Rect box{picture.width, picture.height, 0, 0};
    int count = 0, right = 0, bottom = 0;
    for (int y = 2; y < picture.height - 2; ++y)
        for (int x = 2; x < titles - 2; ++x)
            if (ink(x, y)) {
                ++count;
                box.x = std::min(box.x, x);
                box.y = std::min(box.y, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    box.width = right - box.x + 1;
    box.height = bottom - box.y + 1;
    const std::string detail = "mark " + text(box) + " with " + std::to_string(count) + " pixels of ink, titles from " +
        std::to_string(titles);
    ASSERT_TRUE(check(count > 4 && box.height < 20, "only the chosen size is marked (no check boxes)", detail));
    const double filled = static_cast<double>(count) / (box.width * box.height);
    check(filled > 0.5 && std::abs(box.width - box.height) <= 2, "the chosen size is marked with a radio dot",
          detail);
    desktop().key(XK_Escape);
}

} // namespace qelvane::live
