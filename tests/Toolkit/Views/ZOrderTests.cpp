#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/Input.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"

#include <gtest/gtest.h>

#include <string>

namespace z_order_test {

using namespace qelvane;
using namespace qelvane::views;

namespace {

const gfx::Color kRed = gfx::Color::rgb8(255, 0, 0);
const gfx::Color kBlue = gfx::Color::rgb8(0, 0, 255);

// A square that records taps under its name; its z-index, when given, sits inside a component under
// further modifiers, as a card sets its own.
struct Square {
    gfx::Color color;
    std::string name;
    std::string* tapped;
    double z = 0;
    bool operator==(const Square& o) const { return name == o.name && z == o.z; }
    View body(Ctx&) const
    {
        std::string* into = tapped;
        return Shape::rect()
            .fill(color)
            .frame(20, 20)
            .onTapGesture([into, n = name] { *into = n; })
            .scaleEffect(1)
            .zIndex(z);
    }
};

// Two squares overlapping by 10 points in a row: where they overlap, the colour drawn and the square tapped.
std::pair<gfx::Color, std::string> overlap(double zFirst, double zSecond)
{
    gfx::ensureGuiApplication();
    std::string tapped;
    const View row =
        HStack(VAlign::top, -10,
               {View(Square{kRed, "first", &tapped, zFirst}).padding(0), View(Square{kBlue, "second", &tapped, zSecond})})
            .frame(30, 20, Alignment::topLeading());
    Host host(row);
    host.update(Size{30, 20});
    InputEvent e;
    e.position = {15, 10};
    e.button = InputEvent::Button::primary;
    e.clickCount = 1;
    e.kind = InputEvent::Kind::pointerDown;
    host.handle(e);
    e.kind = InputEvent::Kind::pointerUp;
    host.handle(e);
    const auto image = ImageRenderer::render(host, Proposal::of(Size{30, 20}), 1);
    return {image ? image->pixel(15, 10) : gfx::Color{}, tapped};
}

} // namespace

TEST(ZOrder, AHigherIndexDrawsAboveItsNeighboursAndTakesThePointer)
{
    struct Case {
        double zFirst, zSecond;
        gfx::Color drawn;
        const char* tapped;
    };
    for (const Case& c : {Case{0, 0, kBlue, "second"}, Case{1, 0, kRed, "first"}, Case{0, -1, kRed, "first"},
                          Case{2, 2, kBlue, "second"}, Case{0, 1, kBlue, "second"}}) {
        const auto [drawn, tapped] = overlap(c.zFirst, c.zSecond);
        EXPECT_EQ(drawn, c.drawn) << c.zFirst << " " << c.zSecond;
        EXPECT_EQ(tapped, c.tapped) << c.zFirst << " " << c.zSecond;
    }
}

} // namespace z_order_test
