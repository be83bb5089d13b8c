#include "LiveWalk.h"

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
    arrow(XK_Down, "Down", [&](const Rect& r) { return r.y >= cpu.bottom() - 2; });
    check(!waitForPage("detail.", from, 500ms), "the arrows open no detail");
}

} // namespace qelvane::live
