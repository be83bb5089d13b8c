#include "SampleSheet.h"
#include "TestViews.h"

#include "Platform/Views/Host.h"
#include "Platform/Views/ImageRenderer.h"
#include "Platform/Views/Shape.h"
#include "Platform/Views/Stack.h"
#include "Platform/Views/Text.h"
#include "Platform/Graphics/RasterCanvas.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace qelvane;
using namespace qelvane::views;
using namespace qelvane::views::test;

namespace {

// The straight colour at a point given in points from the top-left corner.
gfx::Color probe(const gfx::Image& img, double xPt, double yPt) {
    const int x = static_cast<int>(xPt * img.scale());
    const int yFromTop = static_cast<int>(yPt * img.scale());
    return img.pixel(x, img.heightPx() - 1 - yFromTop);
}

} // namespace

TEST(Drawing, SampleSheetRendersInBothAppearances) {
    const auto img = ImageRenderer(sampleSheet()).scale(2).render();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->widthPx(), 1200);
    const auto dir = std::filesystem::path(QELVANE_BUILD_DIR) / "views";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img->writePng(dir / "sample-sheet.png"));
    // The page behind the card differs between the halves.
    EXPECT_GT(probe(*img, 5, 5).r, 0.8);
    EXPECT_LT(probe(*img, 305, 5).r, 0.2);
}

namespace {

std::optional<gfx::Image> render(const View& v, ColorScheme scheme = ColorScheme::light, double scale = 1) {
    return ImageRenderer(v).colorScheme(scheme).scale(scale).render();
}

int inkPixels(const gfx::Image& img) {
    int n = 0;
    for (int y = 0; y < img.heightPx(); ++y)
        for (int x = 0; x < img.widthPx(); ++x) n += img.premultipliedPixel(x, y).a > 127;
    return n;
}

const gfx::Color kRed = gfx::Color::rgb8(255, 0, 0);
const gfx::Color kBlue = gfx::Color::rgb8(0, 0, 255);

} // namespace

TEST(Drawing, ColourPairsAndLabelLevelsResolvePerAppearance) {
    const View square = Shape::rect().fill(ColorPair(kRed, kBlue)).frame(10, 10);
    EXPECT_EQ(probe(*render(square, ColorScheme::light), 5, 5), kRed);
    EXPECT_EQ(probe(*render(square, ColorScheme::dark), 5, 5), kBlue);

    // A level inside a level: the secondary stack's tertiary square is the tertiary label colour.
    const View nested = VStack({Shape::rect().fill(Hierarchy::tertiary).frame(10, 10)}).foregroundStyle(Hierarchy::secondary);
    EXPECT_NEAR(probe(*render(nested), 5, 5).a, 0.26, 0.01);
    EXPECT_NEAR(probe(*render(nested, ColorScheme::dark), 5, 5).a, 0.25, 0.01);
}

TEST(Drawing, OpacityClipAndInsideStrokes) {
    EXPECT_NEAR(probe(*render(Shape::rect().fill(kRed).frame(10, 10).opacity(0.5)), 5, 5).a, 0.5, 0.01);
    EXPECT_EQ(probe(*render(Shape::rect().fill(kRed).frame(10, 10).hidden()), 5, 5).a, 0);

    const auto clipped = render(Shape::rect().fill(kRed).frame(20, 20).clipShape(Shape::circle()));
    EXPECT_EQ(probe(*clipped, 10, 10), kRed);
    EXPECT_EQ(probe(*clipped, 1, 1).a, 0);

    // An inside stroke of 4 fills the outer 4 points of a 20-point square and leaves the middle.
    const auto border = render(Shape::rect().strokeBorder(kRed, 4).frame(20, 20));
    EXPECT_EQ(probe(*border, 0.5, 10), kRed);
    EXPECT_EQ(probe(*border, 3.5, 10), kRed);
    EXPECT_EQ(probe(*border, 10, 10).a, 0);
}

TEST(Drawing, TrimStrokesTheGivenShareOfTheOutline) {
    const auto full = render(Shape::circle().stroke(kRed, 4).frame(60, 60));
    const auto half = render(Shape::circle().trim(0, 0.5).stroke(kRed, 4).frame(60, 60));
    const auto quarter = render(Shape::circle().trim(0.25, 0.5).stroke(kRed, 4).frame(60, 60));
    EXPECT_NEAR(double(inkPixels(*half)) / inkPixels(*full), 0.5, 0.05);
    EXPECT_NEAR(double(inkPixels(*quarter)) / inkPixels(*full), 0.25, 0.05);
    // From three o'clock clockwise: the first half is the lower half on screen.
    EXPECT_GT(probe(*half, 30, 58).a, 0.5);
    EXPECT_EQ(probe(*half, 30, 2).a, 0);
}

namespace {

struct ShadowProbe {
    double near, far, beyond, above;
    gfx::Color middle;
    std::size_t cached;
};

ShadowProbe shadowOf(const View& content) {
    Host host(content.shadow(gfx::Color::black(), 4, 0, 3).padding(20));
    host.update(Proposal{});
    auto img = gfx::Image::createForPoints({80, 60}, 2);
    for (int i = 0; i < 2; ++i) { // the second pass must reuse the first's blur
        gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
        host.draw(canvas);
    }
    return {probe(*img, 40, 41.5).a, probe(*img, 40, 50).a, probe(*img, 40, 58).a, probe(*img, 40, 18).a,
            probe(*img, 40, 30), host.shadowCache().size()};
}

} // namespace

TEST(Drawing, ShadowsFallOffBelowAndAreCachedForShapes) {
    const View shape = Shape::roundedRect(6).fill(gfx::Color::white()).frame(40, 20);
    const ShadowProbe cached = shadowOf(shape);
    const ShadowProbe group = shadowOf(ZStack({shape, Shape::rect().fill(gfx::Color::clear()).frame(1, 1)}));
    for (const auto& p : {cached, group}) {
        EXPECT_GT(p.near, 0.05);
        EXPECT_LT(p.far, p.near);
        EXPECT_EQ(p.beyond, 0);
        EXPECT_LT(p.above, p.near) << "the offset goes down";
        EXPECT_EQ(p.middle, gfx::Color::white());
    }
    EXPECT_EQ(cached.cached, 1u);
    EXPECT_EQ(group.cached, 0u);
    EXPECT_NEAR(cached.near, group.near, 0.05) << "both ways draw the same shadow";
}

TEST(Drawing, ACachedShadowTurnedByAFewDegreesMatchesTheTurnedGroupsShadow) {
    // Drawn upright about its centre on whole pixels (cheap), the cached blur of a jiggling card stays within
    // a few percent of the exactly turned one.
    const View shape = Shape::roundedRect(6).fill(gfx::Color::white()).frame(40, 20);
    const View group = ZStack({shape, Shape::rect().fill(gfx::Color::clear()).frame(1, 1)});
    for (const double degrees : {1.5, -1.0, 5.0}) {
        const auto shadowed = [&](const View& v) {
            Host host(v.shadow(gfx::Color::black(), 4, 0, 3).rotationEffect(degrees * M_PI / 180).padding(20));
            host.update(Proposal{});
            auto img = gfx::Image::createForPoints({80, 60}, 2);
            gfx::RasterCanvas canvas(*img, gfx::CanvasOrientation::yDown);
            host.draw(canvas);
            return img;
        };
        const auto cached = shadowed(shape);
        const auto turned = shadowed(group);
        for (const auto& [x, y] : {std::pair{40.0, 42.5}, {40.0, 46.0}, {22.0, 40.0}, {58.0, 40.0}, {40.0, 50.0}})
            EXPECT_NEAR(probe(*cached, x, y).a, probe(*turned, x, y).a, 0.06) << degrees << " at " << x << ',' << y;
    }
}

TEST(Drawing, RendererUsesTheIdealSizeAndRefusesEmptyViews) {
    const auto img = render(Shape::rect().fill(kRed).frame(10.2, 5), ColorScheme::light, 2);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->widthPx(), 21);
    EXPECT_EQ(img->heightPx(), 10);
    EXPECT_FALSE(render(View()));
}

TEST(Drawing, LogicLayerColoursResolveLikeGraphicsColours) {
    const RGBAColor light{1, 0, 0, 1}, dark{0, 0, 1, 0.5};
    const View square = Shape::rect().fill(ColorPair(light, dark)).frame(4, 4);
    EXPECT_EQ(probe(*render(square, ColorScheme::light), 2, 2), kRed);
    EXPECT_NEAR(probe(*render(square, ColorScheme::dark), 2, 2).a, 0.5, 0.01);
}
