#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/HostWidget.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/MenuButton.h"
#include "Toolkit/Views/ScrollView.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace keyboard_focus_test {

using namespace qelvane;
using namespace qelvane::views;

namespace {

// A key through the widget, as the desktop delivers it. Tab goes the way QWidget hands it on.
void press(HostWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        InputEvent e;
        e.kind = InputEvent::Kind::keyDown;
        e.key = key;
        e.modifiers = mods & Qt::ShiftModifier ? InputEvent::shift : 0;
        w.host().handle(e);
        return;
    }
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(&w, &e);
}

View button(std::vector<std::string>& log, std::string name, double w = 40, double h = 30)
{
    return Shape::rect().fill(gfx::Color::grey(0.8)).frame(w, h).onTapGesture([&log, name] { log.push_back(name); });
}

// The frame of the focused view, in window points.
Rect focusedFrame(HostWidget& w)
{
    const Node* n = w.host().find(w.host().focusedNode());
    return n ? n->presentedWindowFrame() : Rect{};
}

gfx::Color probe(const gfx::Image& img, double xPt, double yPt)
{
    const int x = static_cast<int>(xPt * img.scale());
    const int yFromTop = static_cast<int>(yPt * img.scale());
    return img.pixel(x, img.heightPx() - 1 - yFromTop);
}

} // namespace

// A header with two buttons, a three-way picker and a 2 x 2 grid of cards below it.
struct Screen {
    std::vector<std::string> log;
    View view()
    {
        return VStack(HAlign::leading, 10,
                      {
                          HStack(VAlign::center, 10,
                                 {button(log, "close"),
                                  MenuButton(Shape::rect().fill(gfx::Color::grey(0.5)).frame(40, 30),
                                             {MenuItem::item("Quit", [] {})})}),
                          HStack(VAlign::center, 0, {button(log, "auto"), button(log, "light"), button(log, "dark")}),
                          HStack(VAlign::center, 10, {button(log, "cpu", 60, 40), button(log, "memory", 60, 40)}),
                          HStack(VAlign::center, 10, {button(log, "disk", 60, 40), button(log, "network", 60, 40)}),
                      });
    }
};

TEST(KeyboardFocus, TabVisitsEveryControlInReadingOrderAndSpaceOrReturnPressesIt)
{
    Screen s;
    HostWidget widget(s.view());
    widget.resize(200, 200);
    widget.host().update(Size{200, 200});

    // Tab order: close, the menu button, auto, light, dark, cpu, memory, disk, network, then round again.
    const std::vector<Point> expected = {{0, 0},  {50, 0},  {0, 40},  {40, 40}, {80, 40},
                                         {0, 80}, {70, 80}, {0, 130}, {70, 130}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        press(widget, Qt::Key_Tab);
        const Rect f = focusedFrame(widget);
        EXPECT_EQ((Point{f.x, f.y}), expected[i]) << "stop " << i;
    }
    press(widget, Qt::Key_Tab);
    EXPECT_EQ(focusedFrame(widget).y, 0) << "wraps to the first";
    press(widget, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedFrame(widget).y, 130) << "Shift+Tab goes back to the last";

    // Space and Return (and the keypad's Enter) press the focused control.
    press(widget, Qt::Key_Space, Qt::NoModifier, " ");
    press(widget, Qt::Key_Tab);
    press(widget, Qt::Key_Return, Qt::NoModifier, "\r");
    press(widget, Qt::Key_Tab, Qt::ShiftModifier);
    press(widget, Qt::Key_Enter, Qt::KeypadModifier, "\r");
    EXPECT_EQ(s.log, (std::vector<std::string>{"network", "close", "network"}));

    // The menu button opens its menu under itself.
    press(widget, Qt::Key_Tab);
    press(widget, Qt::Key_Tab);
    press(widget, Qt::Key_Space, Qt::NoModifier, " ");
    ASSERT_TRUE(widget.host().lastContextMenu());
    EXPECT_EQ(widget.host().lastContextMenu()->items.at(0).title, "Quit");
    EXPECT_EQ(widget.host().lastContextMenu()->position.y, 30);
}

TEST(KeyboardFocus, ArrowsMoveWithinAPickerAndAGrid)
{
    Screen s;
    HostWidget widget(s.view());
    widget.resize(200, 200);
    widget.host().update(Size{200, 200});
    for (int i = 0; i < 3; ++i)
        press(widget, Qt::Key_Tab); // "auto"
    struct Step {
        int key;
        Point at;
    };
    const std::vector<Step> steps = {
        {Qt::Key_Right, {40, 40}}, // light
        {Qt::Key_Right, {80, 40}}, // dark
        {Qt::Key_Left, {40, 40}}, // light
        {Qt::Key_Down, {0, 80}}, // cpu, the card below
        {Qt::Key_Right, {70, 80}}, // memory
        {Qt::Key_Down, {70, 130}}, // network
        {Qt::Key_Left, {0, 130}}, // disk
        {Qt::Key_Up, {0, 80}}, // cpu
    };
    for (const Step& st : steps) {
        press(widget, st.key);
        const Rect f = focusedFrame(widget);
        EXPECT_EQ((Point{f.x, f.y}), st.at) << "key " << st.key;
    }
    EXPECT_TRUE(s.log.empty()) << "arrows only move";
}

// Cards whose button watches its focus, under the action of their accessible element over the same frame:
// each card is one Tab stop (the watched button, so its binding hears it), Return presses the button, and
// the arrows go from card to card.
TEST(KeyboardFocus, AWatchedCardButtonUnderItsElementsActionIsOneStopThatArrowsLeave)
{
    std::vector<std::string> log;
    Observable<bool> firstFocused{false}, secondFocused{false};
    const auto card = [&](const std::string& name, Observable<bool>& focused) {
        return button(log, name, 60, 40)
            .focused(focused)
            .onTapGesture([&log, name] { log.push_back(name + " element"); });
    };
    HostWidget widget(HStack(VAlign::center, 10, {card("cpu", firstFocused), card("memory", secondFocused)}));
    widget.resize(200, 60);
    widget.host().update(Size{200, 60});
    press(widget, Qt::Key_Tab);
    EXPECT_EQ(focusedFrame(widget).x, 0);
    EXPECT_TRUE(firstFocused.peek()) << "the card's button hears it has the focus";
    press(widget, Qt::Key_Tab);
    EXPECT_EQ(focusedFrame(widget).x, 70) << "the second Tab goes on to the next card";
    EXPECT_TRUE(secondFocused.peek());
    press(widget, Qt::Key_Tab);
    EXPECT_EQ(focusedFrame(widget).x, 0) << "two cards, two stops";

    press(widget, Qt::Key_Right);
    EXPECT_EQ(focusedFrame(widget).x, 70) << "Right goes to the card beside";
    press(widget, Qt::Key_Left);
    EXPECT_EQ(focusedFrame(widget).x, 0) << "Left comes back";
    press(widget, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(log, (std::vector<std::string>{"cpu"})) << "Return presses the card's own button";
}

TEST(KeyboardFocus, MenuOrShiftF10OpensTheFocusedCardsContextMenu)
{
    std::vector<std::string> log;
    int edits = 0;
    // The card's own button lies under its menu and under the action of its accessible element, over the
    // same frame; behind it all, a backdrop's tap hidden from assistive technology.
    HostWidget widget(VStack(HAlign::leading, 10,
                             {
                                 button(log, "tab"),
                                 button(log, "card button", 80, 60)
                                     .contextMenu({MenuItem::item("Edit layout", [&] { ++edits; })})
                                     .onTapGesture([&log] { log.push_back("card"); }),
                             })
                          .background(Shape::rect()
                                          .fill(gfx::Color::white())
                                          .onTapGesture([&log] { log.push_back("backdrop"); })
                                          .accessibilityHidden()));
    widget.resize(120, 120);
    widget.host().update(Size{120, 120});
    std::vector<ContextMenuRequest> menus;
    widget.host().setContextMenuPresenter([&](const ContextMenuRequest& r) { menus.push_back(r); });
    press(widget, Qt::Key_Menu);
    EXPECT_TRUE(menus.empty()) << "nothing focused, no menu";

    for (const auto& [key, mods] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
             {Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}}) {
        widget.host().setFocus(0);
        press(widget, Qt::Key_Tab);
        press(widget, Qt::Key_Tab); // the card
        press(widget, key, mods);
        ASSERT_EQ(menus.size(), 1u) << key;
        EXPECT_EQ(menus[0].items.at(0).title, "Edit layout");
        EXPECT_GT(menus[0].position.y, 40) << "on the card";
        menus[0].items.at(0).action();
        menus.clear();
    }
    EXPECT_EQ(edits, 2);
    EXPECT_TRUE(log.empty());

    // One stop for the card, none for the backdrop: the next Tab wraps to the first button.
    press(widget, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(log, (std::vector<std::string>{"card"}));
    press(widget, Qt::Key_Tab);
    EXPECT_EQ(focusedFrame(widget).y, 0);
}

// A control that fills the window to its edges (the header's sky) shows its ring whole, inside the window;
// over a backdrop of the accent's own shade the ring still stands out by its halo.
TEST(KeyboardFocus, TheRingOfAViewAtTheWindowsEdgeIsDrawnWholeInsideTheWindow)
{
    const ColorPair accent{gfx::Color::hex(0x3A7BD5)};
    std::vector<std::string> log;
    Host host(Shape::rect()
                  .fill(gfx::Color::hex(0x3A7BD5))
                  .frame(100, 60)
                  .onTapGesture([&log] { log.push_back("sky"); })
                  .environment<FocusRingColorKey>(accent));
    host.update(Size{100, 60});
    InputEvent tab;
    tab.kind = InputEvent::Kind::keyDown;
    tab.key = Qt::Key_Tab;
    host.handle(tab);
    ASSERT_NE(host.focusedNode(), 0u);
    host.update(Size{100, 60});
    const gfx::Image shown = *ImageRenderer::render(host, Proposal::of(Size{100, 60}), 2);
    const gfx::Color want = accent.resolve(ColorScheme::light);
    // Each edge, halfway along: the ring lies 1 to 3 points in from the window's edge.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{50, 2}, {50, 58}, {2, 30}, {98, 30}}) {
        const gfx::Color got = probe(shown, x, y);
        EXPECT_NEAR(got.b, want.b, 0.03) << x << "," << y;
        EXPECT_NEAR(got.g, want.g, 0.03) << x << "," << y;
    }
    // Just inside the ring, the halo, at 3:1 or more against the accent (and so against a backdrop of it).
    const auto luminance = [](const gfx::Color& c) {
        const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    };
    const double a = luminance(probe(shown, 50, 3.1)), b = luminance(want);
    EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 3.0) << "the halo stands out from the accent";
}

TEST(KeyboardFocus, TheFocusRingFollowsKeyboardFocusInTheAccentOfEachScheme)
{
    const ColorPair accent{gfx::Color::hex(0xE0399A), gfx::Color::hex(0x39E08A)};
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        std::vector<std::string> log;
        // Over a sky-like backdrop: the ring is drawn on top of what the screen paints.
        Host host(ZStack(Alignment::center(),
                         {Shape::rect().fill(gfx::Color::hex(0x3A7BD5)),
                          VStack(HAlign::center, 20, {button(log, "a"), button(log, "b")})})
                      .environment<FocusRingColorKey>(accent)
                      .environment<ColorSchemeKey>(scheme));
        const auto frame = [&] {
            host.update(Size{100, 120});
            return *ImageRenderer::render(host, Proposal::of(Size{100, 120}), 2);
        };
        const gfx::Image before = frame();
        InputEvent tab;
        tab.kind = InputEvent::Kind::keyDown;
        tab.key = Qt::Key_Tab;
        host.handle(tab);
        const Rect a = host.find(host.focusedNode())->presentedWindowFrame();
        const gfx::Image first = frame();
        const gfx::Color want = accent.resolve(scheme);
        // The ring runs 2 to 4 points outside the view's left edge, halfway down.
        const gfx::Color got = probe(first, a.x - 3, a.y + a.height / 2);
        EXPECT_NEAR(got.r, want.r, 0.02) << int(scheme);
        EXPECT_NEAR(got.g, want.g, 0.02) << int(scheme);
        EXPECT_NEAR(got.b, want.b, 0.02) << int(scheme);
        EXPECT_FALSE(before.pixelsEqual(first));

        host.handle(tab);
        const gfx::Image second = frame();
        const gfx::Color left = probe(second, a.x - 3, a.y + a.height / 2);
        EXPECT_NEAR(left.b, 0xD5 / 255.0, 0.02) << "the ring left the first view";
        const Rect b = host.find(host.focusedNode())->presentedWindowFrame();
        EXPECT_NEAR(probe(second, b.x - 3, b.y + b.height / 2).g, want.g, 0.02) << "and circles the second";

        // A click hides it.
        InputEvent down;
        down.kind = InputEvent::Kind::pointerDown;
        down.button = InputEvent::Button::primary;
        down.position = {b.x + 5, b.y + 5};
        host.handle(down);
        EXPECT_TRUE(frame().pixelsEqual(before));
    }
}

TEST(KeyboardFocus, TabIntoAControlBelowTheViewportScrollsItIntoView)
{
    // With nothing over the scroll view, and with a 30-point footer drawn over its bottom.
    for (const double footer : {0.0, 30.0}) {
        std::vector<std::string> log;
        ScrollController scroll;
        std::vector<View> rows;
        for (int i = 0; i < 8; ++i)
            rows.push_back(button(log, "row" + std::to_string(i), 80, 40));
        HostWidget widget(
            ScrollView(Axis::vertical, VStack(HAlign::leading, 10, rows).padding(EdgeInsets{0, 0, footer, 0}), &scroll)
                .environment<ScrollRevealInsetKey>(footer));
        widget.resize(100, 120);
        widget.host().update(Size{100, 120});
        for (int i = 0; i < 8; ++i) {
            press(widget, Qt::Key_Tab);
            widget.host().update(Size{100, 120});
            const Rect f = focusedFrame(widget);
            EXPECT_GE(f.y, 0) << "row " << i << " footer " << footer;
            EXPECT_LE(f.y + f.height, 120 - footer) << "row " << i << " footer " << footer;
        }
        EXPECT_EQ(scroll.offset(), scroll.maxOffset()) << footer;
        press(widget, Qt::Key_Tab); // round to the first row: back up
        widget.host().update(Size{100, 120});
        EXPECT_EQ(scroll.offset(), 0) << footer;
        EXPECT_EQ(focusedFrame(widget).y, 0) << footer;
    }
}

} // namespace keyboard_focus_test
