#include "UI/Screens/Header/HeaderScrim.h"

#include "Core/Runtime/Observable.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transaction.h"

#include <gtest/gtest.h>

#include <memory>

namespace qelvane {
namespace {

using namespace views;

constexpr Size kHeader{376, 128};
const HeaderScrim kCorner{HeaderText::Scrim::corner, 266, false};

// The alpha at a point given in points from the top-left corner of an image at scale 2.
double alphaAt(const gfx::Image& image, double xPt, double yPt)
{
    return image.pixel(int(xPt * 2), image.heightPx() - 1 - int(yPt * 2)).a;
}

// The corner scrim is brightest in the header's top-leading corner, but the corner itself is rounded away.
TEST(HeaderScrim, TheTopLeadingCornerIsRoundedAt18Points)
{
    gfx::ensureGuiApplication();
    const auto image = ImageRenderer(HeaderScrim::layer(kCorner, 128)).proposal(Proposal::of(kHeader)).scale(2).render();
    ASSERT_TRUE(image);
    EXPECT_EQ(alphaAt(*image, 0.5, 0.5), 0) << "outside the corner's arc";
    EXPECT_EQ(alphaAt(*image, 3, 3), 0);
    EXPECT_GT(alphaAt(*image, 9, 9), 0.3) << "inside the arc";
    EXPECT_GT(alphaAt(*image, 40, 0.5), 0.3) << "along the top edge";
    EXPECT_GT(alphaAt(*image, 0.5, 40), 0.3) << "along the leading edge";
}

// The compact header has no scrim: switching to it fades the scrim out.
struct Header {
    const Observable<bool>* full;
    bool operator==(const Header& o) const { return full == o.full; }
    View body(Ctx&) const
    {
        return ZStack(Alignment::topLeading(), {when(full->get(), HeaderScrim::layer(kCorner, 128))})
            .frame(kHeader.width, kHeader.height, Alignment::topLeading());
    }
};

TEST(HeaderScrim, ItComesAndGoesWithAFade)
{
    gfx::ensureGuiApplication();
    Observable<bool> full{true};
    auto clock = std::make_shared<ManualAnimationClock>(5.0);
    Host host(Header{&full});
    host.setClock(clock);
    host.update(kHeader);
    const auto drawn = [&] {
        host.update(kHeader);
        const auto image = ImageRenderer::render(host, Proposal::of(kHeader), 2);
        return image ? alphaAt(*image, 30, 30) : -1.0;
    };
    const double shown = drawn();
    ASSERT_GT(shown, 0.3);
    withAnimation(Animation::linear(1), [&] { full.set(false); });
    host.update(kHeader);
    clock->setTime(5.5);
    EXPECT_NEAR(drawn(), shown / 2, 0.06) << "half way out";
    clock->setTime(6.1);
    EXPECT_EQ(drawn(), 0);
    withAnimation(Animation::linear(1), [&] { full.set(true); });
    host.update(kHeader);
    clock->setTime(6.35);
    EXPECT_NEAR(drawn(), shown / 4, 0.06) << "a quarter of the way in";
}

} // namespace
} // namespace qelvane
