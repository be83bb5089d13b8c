#include "UI/Processes/ProcessesFakes.h"

#include "UI/FormHarness.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Semantics.h"
#include "UI/Screens/Processes/ProcessRowView.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace process_row_view_test {

using namespace processestest;
using namespace views;

struct RowHarness : uitest::FormHarness {
    std::vector<bool> quits;
    std::vector<bool> hovers;
    int asks = 0;
    int cancels = 0;

    ProcessRowView rowView(ProcessRow r, bool confirming, bool optionDown, bool hovered = true)
    {
        return ProcessRowView{.row = std::move(r),
                              .byMemory = false,
                              .share = 0.5,
                              .hovered = hovered,
                              .confirming = confirming,
                              .optionDown = optionDown,
                              .searchQuery = "",
                              .onHover = [this](bool in) { hovers.push_back(in); },
                              .onAsk = [this] { ++asks; },
                              .onCancel = [this] { ++cancels; },
                              .onQuit = [this](bool force) { quits.push_back(force); },
                              .iconCache = nullptr};
    }
    void key(int code)
    {
        InputEvent e;
        e.kind = InputEvent::Kind::keyDown;
        e.key = code;
        host->handle(e);
        settle();
    }
    std::vector<SemanticElement> elements() const { return semanticsOf(*host); }
    // Pixels with any ink in a box `half` points either side of `centre`, the row drawn as the panel draws it.
    int inkAround(Point centre, double half)
    {
        gfx::ensureGuiApplication();
        auto image = gfx::Image::createForPoints(*size, 2);
        gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
        host->draw(canvas);
        int ink = 0;
        for (int y = static_cast<int>((centre.y - half) * 2); y < static_cast<int>((centre.y + half) * 2); ++y)
            for (int x = static_cast<int>((centre.x - half) * 2); x < static_cast<int>((centre.x + half) * 2); ++x)
                if (image->premultipliedPixel(x, image->heightPx() - 1 - y).a > 40)
                    ++ink;
        return ink;
    }
};

TEST(ProcessRowView, ReturnPressesQuitOrForceQuitWithAltHeld)
{
    struct Case {
        bool optionDown;
        bool force;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        RowHarness h;
        h.mountAt(h.rowView(row(474, "Firefox", 12, 1), true, c.optionDown), Size{360, 32});
        h.key(KeyboardShortcut::returnKey);
        EXPECT_EQ(h.quits, (std::vector<bool>{c.force})) << c.optionDown;
    }
}

TEST(ProcessRowView, TheQuitActionForAssistiveTechnologyOnlyForRowsThatMayQuit)
{
    for (bool canQuit : {true, false}) {
        RowHarness h;
        h.mountAt(h.rowView(row(474, "Firefox", 4.26, 1, canQuit), false, false), Size{360, 32});
        const auto elements = h.elements();
        ASSERT_FALSE(elements.empty());
        const SemanticElement& element = elements.front();
        EXPECT_EQ(element.label, "Firefox, 4.3%");
        const auto quit = std::find_if(element.actions.begin(), element.actions.end(),
                                       [](const auto& a) { return a.first == "Quit"; });
        // A locked row offers none, rather than one that silently does nothing.
        ASSERT_EQ(quit != element.actions.end(), canQuit);
        if (canQuit) {
            quit->second();
            EXPECT_EQ(h.asks, 1) << "it asks first, as a click does";
            EXPECT_TRUE(h.quits.empty());
        }
    }
}

// The keyboard reaches the quit control, which asks as a click does; then Cancel, Quit and Force quit.
TEST(ProcessRowView, QuitReachedByKeyboardOpensTheConfirmation)
{
    constexpr int kTab = 0x01000001, kSpace = 0x20;
    RowHarness h;
    h.mountAt(h.rowView(row(474, "Firefox", 12, 1), false, false, false), Size{360, 32});
    h.key(kTab);
    ASSERT_NE(h.host->focusedNode(), 0u) << "the quit control takes focus";
    h.key(KeyboardShortcut::returnKey);
    EXPECT_EQ(h.asks, 1);
    EXPECT_TRUE(h.quits.empty()) << "nothing quits before the confirmation";

    // The confirmation opens with the focus on Quit: Space presses it, Shift+Tab goes back to Cancel and Tab
    // on to Force quit.
    constexpr int kBacktab = 0x01000002;
    struct Case {
        int tabs; // negative: Shift+Tab
        std::vector<bool> quits;
        int cancels;
    };
    for (const Case& c : {Case{-1, {}, 1}, Case{0, {false}, 0}, Case{1, {true}, 0}}) {
        RowHarness confirm;
        confirm.mountAt(confirm.rowView(row(474, "Firefox", 12, 1), true, false), Size{360, 32});
        for (int i = 0; i < std::abs(c.tabs); ++i)
            confirm.key(c.tabs < 0 ? kBacktab : kTab);
        confirm.key(kSpace);
        EXPECT_EQ(confirm.quits, c.quits) << c.tabs;
        EXPECT_EQ(confirm.cancels, c.cancels) << c.tabs;
    }
}

// The quit control shows under the pointer; the keyboard reaching it shows it as well, or the focus ring
// would go round nothing.
TEST(ProcessRowView, TheQuitControlShowsWhileTheKeyboardFocusesIt)
{
    constexpr int kTab = 0x01000001;
    const Point glyph{360 - 8 - 9, 16}; // the quit control, 18 pt wide at the trailing inset
    RowHarness h;
    h.mountAt(h.rowView(row(474, "Firefox", 12, 1), false, false, false), Size{360, 32});
    EXPECT_EQ(h.inkAround(glyph, 3), 0) << "hidden while neither hovered nor focused";
    h.key(kTab);
    ASSERT_NE(h.host->focusedNode(), 0u);
    EXPECT_GT(h.inkAround(glyph, 3), 20) << "drawn while the keyboard focuses it";
    h.key(KeyboardShortcut::returnKey);
    EXPECT_EQ(h.asks, 1) << "Return still presses it";
}

TEST(ProcessRowView, TheQuitControlAsksAndTheWholeRowReportsHover)
{
    RowHarness h;
    h.mountAt(h.rowView(row(474, "Firefox", 12, 1), false, false), Size{360, 32});
    h.move({4, 16}); // the row's transparent edge
    EXPECT_EQ(h.hovers, (std::vector<bool>{true}));
    h.click({360 - 8 - 9, 16}); // the quit control, 18 pt wide at the trailing inset
    EXPECT_EQ(h.asks, 1);
}

// A screen reader finishes a quit: the confirmation is a group named for the process that holds its question
// and Cancel, Quit and Force quit as buttons; the row's Quit, asked again there, confirms; pressing the group
// cancels nothing.
TEST(ProcessRowView, TheConfirmationsButtonsAreInTheAccessibleTreeAndASecondQuitConfirms)
{
    RowHarness h;
    ProcessRow sleeper = row(4242, "sleep", 0, 1);
    sleeper.user = "dev";
    h.mountAt(h.rowView(sleeper, true, false), Size{360, 32});
    const auto elements = h.elements();
    ASSERT_EQ(elements.size(), 1u);
    const SemanticElement& group = elements.front();
    EXPECT_TRUE(group.isGroup);
    EXPECT_EQ(group.label, "sleep, 0.0%");
    EXPECT_FALSE(group.press) << "a press on the row must not cancel";
    std::vector<std::string> buttons;
    for (const SemanticElement& c : group.children)
        if (c.traits & AccessibilityTraits::isButton)
            buttons.push_back(c.label);
    EXPECT_EQ(buttons, (std::vector<std::string>{"Cancel", "Quit", "Force quit"}));
    for (const SemanticElement& c : group.children)
        if (c.press)
            c.press();
    EXPECT_EQ(h.cancels, 1);
    EXPECT_EQ(h.quits, (std::vector<bool>{false, true}));

    h.quits.clear();
    const auto quit = std::find_if(group.actions.begin(), group.actions.end(),
                                   [](const auto& a) { return a.first == "Quit"; });
    ASSERT_NE(quit, group.actions.end());
    quit->second();
    EXPECT_EQ(h.quits, (std::vector<bool>{false})) << "Quit asked again confirms";
    EXPECT_EQ(h.asks, 0);
}

// Rows of one name read apart by pid and owner; a locked row says why it is locked. A row that may quit is a
// button whether or not the pointer is over it (its quit control is hidden then), and its press asks.
TEST(ProcessRowView, TheDescriptionTellsPidOwnerAndWhyARowIsLocked)
{
    struct Case {
        bool canQuit;
        std::optional<std::string> user;
        std::string hint;
    };
    for (const Case& c :
         {Case{true, "dev", "PID 4242, user dev"}, Case{false, "root", "PID 4242, user root. Owned by the system"},
          Case{true, std::nullopt, "PID 4242"}}) {
        RowHarness h;
        ProcessRow r = row(4242, "sleep", 0, 1, c.canQuit);
        r.user = c.user;
        h.mountAt(h.rowView(r, false, false, false), Size{360, 32});
        const auto elements = h.elements();
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements.front().hint, c.hint);
        EXPECT_EQ((elements.front().traits & AccessibilityTraits::isButton) != 0, c.canQuit) << c.hint;
        EXPECT_EQ(static_cast<bool>(elements.front().press), c.canQuit) << c.hint;
        if (elements.front().press)
            elements.front().press();
        EXPECT_EQ(h.asks, c.canQuit ? 1 : 0) << c.hint;
    }
}

} // namespace process_row_view_test
} // namespace qelvane
