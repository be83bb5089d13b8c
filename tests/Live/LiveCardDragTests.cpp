#include "LiveWalk.h"

#include <cmath>
#include <iostream>
#include <sstream>

namespace qelvane::live {

namespace {

// Where a patch of `reference` lies in `frame` (both pictures of the same area): the shift within `reach`
// pixels that makes them most alike, and how unlike they are there (the mean difference of a channel).
struct Match {
    int dx = 0, dy = 0;
    double difference = 1e9;
};

Match bestMatch(const Image& frame, const Image& reference, const Rect& patch, int reach)
{
    Match best;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach / 4; dx <= reach / 4; ++dx) {
            if (patch.x + dx < 0 || patch.y + dy < 0 || patch.right() + dx > frame.width ||
                patch.bottom() + dy > frame.height)
                continue;
            long sum = 0;
            int count = 0;
            for (int y = patch.y; y < patch.bottom(); y += 2)
                for (int x = patch.x; x < patch.right(); x += 2) {
                    const unsigned char *a = frame.at(x + dx, y + dy), *b = reference.at(x, y);
                    sum += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
                    ++count;
                }
            const double difference = static_cast<double>(sum) / (3.0 * count);
            if (difference < best.difference)
                best = {dx, dy, difference};
        }
    return best;
}

// A card on the Overview in edit mode, by the start of its label ("CPU card", "Battery card").
const Element* card(const HostWindow& panel, const std::string& name)
{
    return panel.find(name + " card", true);
}

// Pictures of `band` taken one after another for `span`, then one once everything has come to rest.
struct Pictures {
    std::vector<Image> frames;
    Image rest;
};

Pictures picturesFor(LiveDesktop& desktop, const Rect& band, std::chrono::milliseconds span)
{
    Pictures p;
    const auto end = Clock::now() + span;
    while (Clock::now() < end)
        p.frames.push_back(desktop.screenshot(band));
    std::this_thread::sleep_for(1500ms);
    p.rest = desktop.screenshot(band);
    return p;
}

// How far from its place at rest the patch shows in each picture where it shows at all ("dx,dy" each), and
// the largest shift up or down (a card in edit mode jiggles a few pixels sideways).
struct Shifts {
    int seen = 0, worst = 0;
    std::string list;
};

Shifts shiftsOf(const Pictures& p, const Rect& patch, int reach)
{
    Shifts s;
    for (const Image& frame : p.frames) {
        const Match m = bestMatch(frame, p.rest, patch, reach);
        if (m.difference > 12)
            continue;
        ++s.seen;
        s.worst = std::max(s.worst, std::abs(m.dy));
        s.list += " " + std::to_string(m.dx) + "," + std::to_string(m.dy);
    }
    return s;
}

} // namespace

// A card held still under the pointer while a reorder makes the grid taller: each picture taken while the
// other cards glide and the grid's height follows them shows the lifted card where it finally rests, under
// the pointer, never drifting with the passing height.
TEST_F(LiveWalk, ALiftedCardStaysUnderThePointerWhileTheGridsHeightAnimates)
{
    ASSERT_TRUE(startInEditMode());
    size_t from = app().logSize();
    const HostWindow editing = app().settled(3s, 2);
    const Element* cpu = card(editing, "CPU");
    const Element* battery = card(editing, "Battery") ? card(editing, "Battery") : card(editing, "Uptime");
    const Element* tray = editing.find("Add cards", true);
    ASSERT_TRUE(check(cpu && battery && tray, "the CPU and battery cards and the tray show"));
    shot("edit mode");
    // The CPU card leads the grid: its corner is the grid's. The battery card sits low, beside the heat card.
    const int originX = cpu->frame.x, originY = cpu->frame.y;
    const int startX = battery->frame.centerX(), startY = battery->frame.centerY();
    const int trayBefore = tray->frame.y;
    ASSERT_GT(startY - originY, 200) << "the battery card starts below the first rows";

    // Lifted by its centre and carried across its own row first, then held until it stops turning.
    from = app().logSize();
    desktop().move(startX, startY);
    std::this_thread::sleep_for(60ms);
    desktop().press(1);
    std::this_thread::sleep_for(120ms);
    const int targetX = originX + 96, targetY = originY + 58;
    for (int step = 1; step <= 16; ++step) {
        desktop().move(startX + (targetX - startX) * step / 16, startY);
        std::this_thread::sleep_for(20ms);
    }
    if (!check(app().waitForLog("layout drag begin", 3s, from), "the press and move lift the battery card")) {
        desktop().release(1);
        return;
    }
    std::this_thread::sleep_for(1500ms);

    // Straight up to the first place, in one move, with nothing turning the card: the others reflow and the
    // grid grows a row. The pictures are a band round the place it lands.
    const Rect band{targetX - 110, targetY - 150, 220, 300};
    from = app().logSize();
    desktop().move(targetX, targetY);
    const Pictures pictures = picturesFor(desktop(), band, 900ms);
    const bool reflowed = app().waitForLog("layout reflow battery,", 2s, from);
    shot("held over the first place");
    const HostWindow held = app().settled(2s);
    desktop().release(1);
    app().settled(3s);

    ASSERT_TRUE(check(reflowed, "the battery card takes the first place"));
    const Element* trayHeld = held.find("Add cards", true);
    ASSERT_TRUE(check(trayHeld && trayHeld->frame.y >= trayBefore + 20, "the reflow makes the grid taller",
                      "the tray went from " + std::to_string(trayBefore) + " to " +
                          (trayHeld ? std::to_string(trayHeld->frame.y) : std::string("(gone)"))));

    // The middle of the card as it rests under the pointer, sought in every picture taken on the way. A
    // picture taken before the move reached the app shows the card far below, out of reach.
    const Shifts shifts = shiftsOf(pictures, {band.width / 2 - 40, band.height / 2 - 36, 80, 72}, 90);
    std::cout << "live: lifted card in " << shifts.seen << " of " << pictures.frames.size()
              << " pictures, farthest " << shifts.worst << " px above or below the pointer" << std::endl;
    check(shifts.seen >= 5, "the lifted card shows in the pictures taken while the grid grows",
          std::to_string(shifts.seen) + " of " + std::to_string(pictures.frames.size()));
    check(shifts.worst <= 3, "the lifted card stays under the pointer while the grid grows",
          "shifts from where it rests, in pixels:" + shifts.list);
}

// Hiding the last card shrinks the grid: while its height is on its way, a card above that keeps its place
// stands still, not riding the passing height.
TEST_F(LiveWalk, ACardThatKeepsItsPlaceStandsStillWhileHidingAnotherShrinksTheGrid)
{
    ASSERT_TRUE(startInEditMode());
    size_t from = app().logSize();
    const HostWindow editing = app().settled(3s, 2);
    const Element* network = card(editing, "Network");
    const Element* report = card(editing, "Qel Report");
    ASSERT_TRUE(check(network && report, "the Network and Qel Report cards show"));
    // The badge that hides the Qel Report card sits on its top-left corner (the card's chrome is one element,
    // the badge no element of its own).
    const int badgeX = report->frame.x + 3, badgeY = report->frame.y + 3;
    ASSERT_TRUE(check(badgeY < pageArea(editing).bottom() - 40, "the Qel Report card's hide badge shows"));
    shot("edit mode");

    const Rect band{network->frame.x, network->frame.y - 60, network->frame.width, network->frame.height + 120};
    from = app().logSize();
    desktop().click(badgeX, badgeY);
    const Pictures pictures = picturesFor(desktop(), band, 900ms);
    shot("Qel Report hidden");
    ASSERT_TRUE(check(app().waitForLog("qelreport:wide(hidden)", 3s, from), "the badge hides the Qel Report card",
                      app().log().substr(from)));
    const Element* after = card(app().settled(2s), "Network");
    ASSERT_TRUE(check(after && after->frame.y == network->frame.y, "the Network card keeps its place"));

    // The card's icon and title: its middle shows live rates, which change while the pictures are taken.
    const Rect patch{4, 60 + 4, 110, 28};
    const Shifts shifts = shiftsOf(pictures, patch, 60);
    std::cout << "live: Network card in " << shifts.seen << " of " << pictures.frames.size()
              << " pictures, farthest " << shifts.worst << " px above or below its place" << std::endl;
    check(shifts.seen >= 5, "the Network card shows in the pictures taken while the grid shrinks",
          std::to_string(shifts.seen) + " of " + std::to_string(pictures.frames.size()));
    check(shifts.worst <= 3, "the Network card stands still while the grid shrinks",
          "shifts from its place, in pixels:" + shifts.list);
}

} // namespace qelvane::live
