#include "PanelRootHarness.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/Node.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelvane {
namespace overview_keyboard_test {

using namespace views;
using uitest::PanelHarness;

namespace {

// Qt's key codes.
constexpr int kTab = 0x01000001, kLeft = 0x01000012, kUp = 0x01000013, kRight = 0x01000014, kDown = 0x01000015;

std::string text(const Rect& r)
{
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
        std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

struct Panel : PanelHarness {
    Panel()
    {
        mountAt(PanelRootView{}, {376, 900}, env());
        pass(std::chrono::milliseconds(1000));
    }
    bool key(int code)
    {
        InputEvent e;
        e.kind = InputEvent::Kind::keyDown;
        e.key = code;
        const bool used = host->handle(e);
        settle();
        return used;
    }
    Rect focused() const
    {
        const Node* n = host->find(host->focusedNode());
        return n ? n->presentedWindowFrame() : Rect{};
    }
    // Tab until the ring goes round the grid's first card (the tallest stop below the tab bar).
    bool tabToFirstCard()
    {
        for (int i = 0; i < 40; ++i) {
            key(kTab);
            if (focused().y > 170 && focused().height > 60)
                return true;
        }
        return false;
    }
};

} // namespace

// Every card of the Overview is one Tab stop: no press leaves the ring where it was.
TEST(OverviewKeyboardTest, EachCardIsOneTabStop)
{
    Panel p;
    std::vector<std::string> stops;
    for (int i = 0; i < 30; ++i) {
        p.key(kTab);
        stops.push_back(text(p.focused()));
    }
    for (std::size_t i = 1; i < stops.size(); ++i)
        EXPECT_NE(stops[i], stops[i - 1]) << "Tab " << i + 1 << " stays on " << stops[i];
}

// On the Overview the arrows go across the grid from wherever Tab put the ring on a card: Right (Left from a
// card at the grid's right edge) to the card beside it, Down (Up from the last row) to the card below; nothing
// is pressed on the way.
TEST(OverviewKeyboardTest, ArrowsMoveTheFocusAcrossTheCardGridFromEveryCardStop)
{
    Panel p;
    // Every card's frame, from a walk with Tab.
    std::vector<Rect> cards;
    for (int i = 0; i < 30; ++i) {
        p.key(kTab);
        if (p.focused().y > 170 && p.focused().height > 60)
            cards.push_back(p.focused());
    }
    // Whether `next` is a card right below (or above) `card`: of those overlapping it across, one of the
    // nearest row (under a full-width card, any of the row below it).
    const auto rightNextTo = [&](const Rect& card, const Rect& next, bool down) {
        const auto near = [&](const Rect& c) {
            const bool overlaps = c.x < card.x + card.width && c.x + c.width > card.x;
            const bool beyond = down ? c.y > card.y + card.height - 1 : c.y + c.height < card.y + 1;
            return overlaps && beyond;
        };
        std::optional<double> row;
        for (const Rect& c : cards)
            if (near(c) && (!row || (down ? c.y < *row : c.y + c.height > *row)))
                row = down ? c.y : c.y + c.height;
        return row && near(next) && std::abs((down ? next.y : next.y + next.height) - *row) < 1;
    };
    int checked = 0;
    for (int presses = 1; presses <= 24; ++presses) {
        p.host->setFocus(0);
        for (int i = 0; i < presses; ++i)
            p.key(kTab);
        const Rect card = p.focused();
        if (card.y < 170 || card.height < 60 || card.y > 700)
            continue;
        ++checked;
        // A card as wide as the grid has none beside it.
        if (const bool rightEdge = card.x + card.width > 350; card.width < 300) {
            ASSERT_TRUE(p.key(rightEdge ? kLeft : kRight)) << "sideways on " << text(card) << " after " << presses;
            const Rect beside = p.focused();
            EXPECT_NEAR(beside.y, card.y, 1) << text(card) << " to " << text(beside);
            EXPECT_TRUE(rightEdge ? beside.x + beside.width < card.x + 1 : beside.x > card.x + card.width - 1)
                << text(card) << " to " << text(beside);
            p.host->setFocus(0);
            for (int i = 0; i < presses; ++i)
                p.key(kTab);
        }
        const bool lastRow = card.y > 600;
        ASSERT_TRUE(p.key(lastRow ? kUp : kDown)) << "up or down on " << text(card) << " after " << presses;
        const Rect next = p.focused();
        EXPECT_TRUE(lastRow ? next.y + next.height < card.y + 1 : next.y > card.y + card.height - 1)
            << text(card) << " to " << text(next);
        EXPECT_TRUE(rightNextTo(card, next, !lastRow))
            << text(next) << " is not the card right " << (lastRow ? "above " : "below ") << text(card);
    }
    EXPECT_GE(checked, 8) << "every card of the grid is reached";
    EXPECT_FALSE(p.nav().detail.peek().has_value()) << "the arrows open nothing";
}

} // namespace overview_keyboard_test
} // namespace qelvane
