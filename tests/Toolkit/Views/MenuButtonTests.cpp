/*
 * Checks when a menu button asks for its menu, where that menu opens and how its items look once
 * they become a Qt menu. The first tests feed pointer events straight to a Host and read the
 * request it leaves in lastContextMenu(); one of them covers a drag gesture with no minimum
 * distance, which competes with a tap for the same press. The later tests take such a request
 * further: HostWidget turns its items into QMenu actions, and menuOrigin() works out the opening
 * point from the button's frame, the menu's width and the window's width.
 */
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/MenuButton.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"

#include <gtest/gtest.h>

namespace menu_button_test {

using namespace qelvane;
using namespace qelvane::views;

namespace {

View box(double w, double h) { return Shape::rect().fill(gfx::Color::white()).frame(w, h); }

// The global position is shifted by (100, 200) from the local one, so a test can tell which of the
// two a result was built from.
InputEvent press(InputEvent::Kind kind, Point at, InputEvent::Button button = InputEvent::Button::primary)
{
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.globalPosition = {at.x + 100, at.y + 200};
    e.button = button;
    e.clickCount = 1;
    return e;
}

TEST(MenuButton, APrimaryClickAsksForItsMenuUnderTheButton)
{
    int chosen = 0;
    Host host(VStack(HAlign::leading, 0,
                     {
                         box(50, 20),
                         MenuButton(box(80, 24),
                                    {MenuItem::toggle("One", false, [&] { chosen = 1; }),
                                     MenuItem::toggle("Two", true, [&] { chosen = 2; })}),
                     }));
    host.update(Size{80, 44});
    // The plain box fills y 0 to 20 and the button y 20 to 44, so this press misses the button and
    // is reported as not handled.
    EXPECT_FALSE(host.handle(press(InputEvent::Kind::pointerDown, {10, 10}))) << "above the button";
    EXPECT_TRUE(host.handle(press(InputEvent::Kind::pointerDown, {30, 30})));
    const auto& request = host.lastContextMenu();
    ASSERT_TRUE(request);
    // The menu is placed at the button's bottom leading corner, not at the click: the click was at
    // (30, 30), the corner is (0, 44). The global point is that corner with the event's shift of
    // (100, 200) added.
    EXPECT_EQ(request->position, (Point{0, 44}));
    EXPECT_EQ(request->globalPosition, (Point{100, 244}));
    ASSERT_EQ(request->items.size(), 2u);
    EXPECT_EQ(request->items[1].checked, std::optional<bool>(true));
    // The request carries the items' callbacks, so choosing an item means calling its action.
    request->items[0].action();
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(host.capturingPointer()) << "the menu takes the press; nothing follows it";
}

TEST(MenuButton, ASecondaryClickATapInsideOrADisabledButtonOpenNothing)
{
    bool tapped = false;
    // Three buttons 40 wide stand side by side, so presses at x = 10, 50 and 90 hit the first,
    // second and third. They share one host, and a request from an earlier press would still show
    // in the later checks.
    Host host(HStack(VAlign::top, 0,
                     {
                         MenuButton(box(40, 20), {MenuItem::item("One", {})}),
                         MenuButton(box(40, 20).onTapGesture([&] { tapped = true; }), {MenuItem::item("Two", {})}),
                         MenuButton(box(40, 20), {MenuItem::item("Three", {})}).environment<IsEnabledKey>(false),
                     }));
    host.update(Size{120, 20});
    host.handle(press(InputEvent::Kind::pointerDown, {10, 10}, InputEvent::Button::secondary));
    EXPECT_FALSE(host.lastContextMenu());
    // A tap needs both the press and the release. The label's own tap gesture takes them, so the
    // button around it must not open its menu.
    host.handle(press(InputEvent::Kind::pointerDown, {50, 10}));
    host.handle(press(InputEvent::Kind::pointerUp, {50, 10}));
    EXPECT_TRUE(tapped);
    EXPECT_FALSE(host.lastContextMenu());
    host.handle(press(InputEvent::Kind::pointerDown, {90, 10}));
    EXPECT_FALSE(host.lastContextMenu());
}

TEST(DragWithoutMinimum, APressIsItsFirstChangeAndTheTapIsCancelled)
{
    std::vector<Point> changes;
    int ended = 0;
    bool tapped = false;
    Host host(box(100, 20)
                  .onTapGesture([&] { tapped = true; })
                  .gesture(DragGesture(0)
                               .onChanged([&](const DragValue& v) { changes.push_back(v.location); })
                               .onEnded([&](const DragValue&) { ++ended; }))
                  .padding(EdgeInsets{0, 10, 0, 0}));
    host.update(Size{110, 20});
    host.handle(press(InputEvent::Kind::pointerDown, {40, 5}));
    // The location is in the box's own coordinates: the leading padding of 10 turns window x = 40
    // into 30. The change arrives on the press, before any movement.
    EXPECT_EQ(changes, (std::vector<Point>{{30, 5}}));
    // Released without moving, the drag still ends once. It claimed the press at the start, so the
    // tap must not fire too.
    host.handle(press(InputEvent::Kind::pointerUp, {40, 5}));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(tapped);

    // With a minimum the press alone reports nothing.
    changes.clear();
    Host later(
        box(100, 20).gesture(DragGesture(5).onChanged([&](const DragValue& v) { changes.push_back(v.location); })));
    later.update(Size{100, 20});
    later.handle(press(InputEvent::Kind::pointerDown, {40, 5}));
    EXPECT_TRUE(changes.empty());
}

} // namespace

} // namespace menu_button_test

#include "Toolkit/Views/HostWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QStyleOptionMenuItem>

namespace menu_button_choice_test {

using namespace qelvane;
using namespace qelvane::views;

// The menu's look of an action: what the style is asked to draw beside it.
struct ProbeMenu : QMenu {
    // QMenu::initStyleOption is protected, so it is called from a subclass. It fills in the check
    // type the style uses to pick a radio mark or a check box.
    QStyleOptionMenuItem::CheckType checkOf(QAction* action)
    {
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        return option.checkType;
    }
};

// A one-of-many choice is drawn with radio marks; a plain toggle keeps its check box, and a choice after a
// separator starts a group of its own.
TEST(MenuButton, ChoicesAreRadioItemsOfOneGroupAndTogglesStayCheckBoxes)
{
    HostWidget widget(Shape::rect().fill(gfx::Color::white()).frame(100, 40));
    ContextMenuRequest request;
    // Positions matter below: 0 is a plain disabled item and 4 the separator, so the checks on
    // marks skip both.
    request.items = {MenuItem::item("Size", {}, false),
                     MenuItem::choice("Small", false, [] {}),
                     MenuItem::choice("Medium", true, [] {}),
                     MenuItem::choice("Large", false, [] {}),
                     MenuItem::separator(),
                     MenuItem::choice("Left", true, [] {}),
                     MenuItem::toggle("Pause", true, [] {})};
    QMenu* menu = widget.makeMenu(request);
    const QList<QAction*> actions = menu->actions();
    // The separator is an action too, so seven items give seven actions and the indexes match the
    // request's.
    ASSERT_EQ(actions.size(), 7);
    auto* probe = static_cast<ProbeMenu*>(menu);
    struct Expected {
        int index;
        QStyleOptionMenuItem::CheckType check;
        bool checked;
    };
    for (const Expected& e : {Expected{1, QStyleOptionMenuItem::Exclusive, false},
                              Expected{2, QStyleOptionMenuItem::Exclusive, true},
                              Expected{3, QStyleOptionMenuItem::Exclusive, false},
                              Expected{5, QStyleOptionMenuItem::Exclusive, true},
                              Expected{6, QStyleOptionMenuItem::NonExclusive, true}}) {
        EXPECT_EQ(probe->checkOf(actions[e.index]), e.check) << actions[e.index]->text().toStdString();
        EXPECT_EQ(actions[e.index]->isChecked(), e.checked) << actions[e.index]->text().toStdString();
    }
    // Checked first, because two actions without a group would also compare equal on the next
    // line.
    ASSERT_NE(actions[1]->actionGroup(), nullptr);
    EXPECT_EQ(actions[1]->actionGroup(), actions[3]->actionGroup());
    EXPECT_NE(actions[5]->actionGroup(), actions[1]->actionGroup()) << "a separator ends the run";
    // A toggle stands alone even right after a choice, so switching it cannot clear a neighbour.
    EXPECT_EQ(actions[6]->actionGroup(), nullptr);
    delete menu;
}

// A menu button's menu opens under it from its leading edge, unless it would run past the window's
// trailing edge: then its trailing edge lines up with the button's. A context menu opens where asked.
TEST(MenuButton, AMenuThatWouldRunPastTheWindowLinesUpWithItsButtonsTrailingEdge)
{
    // With an anchor the menu is fitted to the window; without one the position is used as it is.
    struct Case {
        std::optional<Rect> anchor;
        Point position;
        double menuWidth;
        double expectedX;
    };
    const double window = 376;
    for (const Case& c : {
             // The button ends at 294 + 58 = 352. A 60 wide menu ends at 354, inside 376, and
             // stays; a 120 wide one would end at 414, so it starts at 352 - 120 = 232. For the
             // 500 wide menu the same sum gives 50 - 500 = -450, which is held at 0. The last case
             // would end at 420, yet it stays at 300 because it has no anchor.
             Case{Rect{294, 400, 58, 24}, {294, 424}, 60, 294}, // fits: from the leading edge
             Case{Rect{294, 400, 58, 24}, {294, 424}, 120, 232}, // too wide: trailing edges line up
             Case{Rect{10, 400, 40, 24}, {10, 424}, 500, 0}, // wider than the window: from its edge
             Case{std::nullopt, {300, 80}, 120, 300}, // a context menu opens at the point
         }) {
        ContextMenuRequest r;
        r.position = c.position;
        r.anchor = c.anchor;
        const Point at = HostWidget::menuOrigin(r, c.menuWidth, window);
        EXPECT_DOUBLE_EQ(at.x, c.expectedX) << c.menuWidth;
        // Only x is adjusted; y comes through unchanged in each case.
        EXPECT_DOUBLE_EQ(at.y, c.position.y);
    }
    // A click on a menu button asks with the button's frame as the anchor.
    Host host(VStack(HAlign::leading, 0,
                     {Shape::rect().fill(gfx::Color::white()).frame(300, 20),
                      MenuButton(Shape::rect().fill(gfx::Color::white()).frame(58, 24),
                                 {MenuItem::choice("None", true, [] {})})}));
    host.update(Size{376, 60});
    InputEvent e;
    e.kind = InputEvent::Kind::pointerDown;
    // Below the 20 pt high shape and within the button, which covers y 20 to 44 and is 58 wide.
    e.position = {20, 30};
    e.button = InputEvent::Button::primary;
    e.clickCount = 1;
    host.handle(e);
    ASSERT_TRUE(host.lastContextMenu());
    ASSERT_TRUE(host.lastContextMenu()->anchor);
    // The anchor is the button's own frame, 58 wide at y = 20, and not that of the 300 wide stack
    // around it.
    EXPECT_DOUBLE_EQ(host.lastContextMenu()->anchor->width, 58);
    EXPECT_DOUBLE_EQ(host.lastContextMenu()->anchor->y, 20);
}

} // namespace menu_button_choice_test
