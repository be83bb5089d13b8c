#include "TestViews.h"

#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/ContentTransition.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Graphics/Text.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/NumericRoll.h"
#include "Toolkit/Views/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace transition_content_test {

using namespace qelvane;
using namespace qelvane::views;

namespace {

struct Reading {
    const Observable<std::string>* text;
    bool rolls = true;
    bool operator==(const Reading&) const = default;
    View body(Ctx&) const
    {
        View t = Text(text->get()).font(gfx::Font::system(24)).monospacedDigit();
        if (rolls)
            t = t.contentTransition(ContentTransition::numericText());
        return t.frame(120, 40);
    }
};

struct Fixture {
    Observable<std::string> text{"41%"};
    std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>();
    std::unique_ptr<Host> host;
    explicit Fixture(bool rolls = true)
    {
        host = std::make_unique<Host>(Reading{&text, rolls});
        host->setClock(clock);
        ImageRenderer::render(*host, {}, 2);
    }
    std::optional<gfx::Image> frame() { return ImageRenderer::render(*host, {}, 2); }
};

} // namespace

TEST(TransitionContent, NumericTextRollsUnderAnimationOnly)
{
    Fixture f;
    withAnimation(Animation::easeInOut(0.4), [&] { f.text.set("58%"); });
    const auto start = f.frame();
    EXPECT_TRUE(f.host->isAnimating());
    f.clock->setTime(0.2);
    const auto middle = f.frame();
    f.clock->setTime(0.4);
    const auto end = f.frame();
    EXPECT_FALSE(f.host->isAnimating());

    Fixture plain(false);
    plain.text.set("58%");
    const auto settled = plain.frame();
    ASSERT_TRUE(start && middle && end && settled);
    EXPECT_TRUE(end->pixelsEqual(*settled)) << "at rest it is the plain text";
    EXPECT_FALSE(middle->pixelsEqual(*end));
    EXPECT_FALSE(middle->pixelsEqual(*start));

    // No animation, or no numeric transition: the text just changes.
    f.text.set("60%");
    f.frame();
    EXPECT_FALSE(f.host->isAnimating());
    withAnimation(Animation::easeInOut(0.4), [&] { plain.text.set("12%"); });
    plain.frame();
    EXPECT_FALSE(plain.host->isAnimating());
}

TEST(TransitionContent, FallingNumbersRollDownwards)
{
    struct Row {
        const char* from;
        const char* to;
        bool falls;
    };
    for (Row r : {Row{"41%", "58%", false}, Row{"1,024", "998", true}, Row{"\u22123\u00B0", "\u22125\u00B0", true},
                  Row{"12 MB/s", "12.5 MB/s", false}, Row{"idle", "busy", false}})
        EXPECT_EQ(NumericRoll::falls(r.from, r.to), r.falls) << r.from << " → " << r.to;
}

namespace {

struct Label {
    const Observable<std::string>* text;
    bool operator==(const Label&) const = default;
    View body(Ctx&) const
    {
        return Text(text->get())
            .font(gfx::Font::system(24))
            .contentTransition(ContentTransition::interpolate())
            .frame(160, 40);
    }
};

// The strongest alpha over a column band of an image, in points.
double inkIn(const gfx::Image& img, double fromPt, double toPt)
{
    double most = 0;
    for (int y = 0; y < img.heightPx(); ++y)
        for (int x = static_cast<int>(fromPt * img.scale()); x < static_cast<int>(toPt * img.scale()); ++x)
            most = std::max(most, img.pixel(x, y).a);
    return most;
}

} // namespace

TEST(TransitionContent, InterpolatedTextCrossFadesUnderAnimationOnly)
{
    // "Warning" is wider than "OK": the band beyond "OK" shows the old text alone.
    Observable<std::string> text{"Warning"};
    auto clock = std::make_shared<ManualAnimationClock>();
    Host host(Label{&text});
    host.setClock(clock);
    const auto before = ImageRenderer::render(host, {}, 2);
    withAnimation(Animation::linear(1), [&] { text.set("OK"); });
    const auto start = ImageRenderer::render(host, {}, 2);
    EXPECT_TRUE(host.isAnimating());
    clock->setTime(0.5);
    const auto middle = ImageRenderer::render(host, {}, 2);
    clock->setTime(1);
    const auto end = ImageRenderer::render(host, {}, 2);
    EXPECT_FALSE(host.isAnimating());
    ASSERT_TRUE(before && start && middle && end);
    EXPECT_TRUE(start->pixelsEqual(*before)) << "it starts as the old text";
    const double oldOnly = inkIn(*before, 115, 160) > 0.5 ? 115 : 100; // a band only the old text reaches
    EXPECT_NEAR(inkIn(*middle, oldOnly, 160), 0.5 * inkIn(*before, oldOnly, 160), 0.08) << "half faded out";
    EXPECT_LT(inkIn(*end, oldOnly, 160), 0.01) << "gone at the end";
    EXPECT_FALSE(middle->pixelsEqual(*end));

    // Without an animation the text just changes.
    text.set("Warning");
    const auto snapped = ImageRenderer::render(host, {}, 2);
    EXPECT_FALSE(host.isAnimating());
    EXPECT_TRUE(snapped->pixelsEqual(*before));
}

TEST(TransitionContent, ACrossFadeToAShorterTextRepaintsAllTheOldTextReached)
{
    // A caption at the left of its row, painted as a window paints: only where the host says it changed.
    struct Caption {
        const Observable<std::string>* text;
        bool operator==(const Caption&) const = default;
        View body(Ctx&) const
        {
            return Text(text->get())
                .font(gfx::Font::system(24))
                .contentTransition(ContentTransition::interpolate())
                .frame(260, 40, Alignment::leading());
        }
    };
    Observable<std::string> text{"In your collection"};
    auto clock = std::make_shared<ManualAnimationClock>();
    Host host(Caption{&text});
    host.setClock(clock);
    auto image = gfx::Image::createForPoints({260, 40}, 2);
    ASSERT_TRUE(image);
    const auto paint = [&] {
        host.update(Size{260, 40});
        for (const Rect& d : host.takeDamageRegion()) {
            const Rect r{std::floor(d.x), std::floor(d.y), std::ceil(d.maxX()) - std::floor(d.x),
                         std::ceil(d.maxY()) - std::floor(d.y)};
            gfx::RasterCanvas canvas(*image, gfx::CanvasOrientation::yDown);
            canvas.clipToRect(r);
            canvas.clearRect(r);
            host.draw(canvas);
        }
    };
    paint();
    const double shortWidth = gfx::Text::measure("Your runner", gfx::Font::system(24)).width;
    ASSERT_GT(inkIn(*image, shortWidth + 4, 260), 0.5) << "the old text reaches beyond the new one";
    withAnimation(Animation::linear(0.3), [&] { text.set("Your runner"); });
    paint();
    for (int frame = 1; frame <= 20; ++frame) {
        clock->setTime(0.3 * frame / 20);
        paint();
    }
    EXPECT_FALSE(host.isAnimating());
    EXPECT_LT(inkIn(*image, shortWidth + 4, 260), 0.01) << "no leftover of the old text";
    EXPECT_GT(inkIn(*image, 0, shortWidth), 0.5);
}

namespace {

struct Glyph {
    const Observable<std::string>* name;
    bool replaces = true;
    bool operator==(const Glyph&) const = default;
    View body(Ctx&) const
    {
        View s = Symbol(name->get()).font(gfx::Font::system(40));
        if (replaces)
            s = s.contentTransition(ContentTransition::symbolReplace());
        return s.frame(60, 60);
    }
};

// How wide, in points, the columns that hold ink are, and the strongest alpha.
struct Ink {
    double width = 0;
    double most = 0;
};

Ink inkOf(const gfx::Image& img)
{
    int first = img.widthPx(), last = -1;
    double most = 0;
    for (int y = 0; y < img.heightPx(); ++y)
        for (int x = 0; x < img.widthPx(); ++x) {
            const double a = img.pixel(x, y).a;
            most = std::max(most, a);
            if (a > 0.02) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    return {last < first ? 0 : (last - first + 1) / img.scale(), most};
}

// The moment the replace's own spring first reaches progress `p`.
double whenReplaceReaches(double p)
{
    const Animation spring = SymbolReplace::animation();
    for (double t = 0; t < 2; t += 0.0005)
        if (1 - spring.sample(t, 1, 0, 0.001).a >= p)
            return t;
    return 2;
}

} // namespace

TEST(TransitionContent, ReplaceLooksGoDownThenUp)
{
    struct Row {
        double p;
        SymbolReplace::Look leaving, arriving;
    };
    for (const Row& r : {Row{0, {1, 1}, {0.5, 0}}, Row{0.25, {0.75, 0.5}, {0.5, 0}}, Row{0.5, {0.5, 0}, {2.0 / 3, 1.0 / 3}},
                         Row{1, {0.5, 0}, {1, 1}}, Row{1.03, {0.5, 0}, {1.02, 1}}}) {
        EXPECT_NEAR(SymbolReplace::leaving(r.p).scale, r.leaving.scale, 1e-9) << r.p;
        EXPECT_NEAR(SymbolReplace::leaving(r.p).opacity, r.leaving.opacity, 1e-9) << r.p;
        EXPECT_NEAR(SymbolReplace::arriving(r.p).scale, r.arriving.scale, 1e-9) << r.p;
        EXPECT_NEAR(SymbolReplace::arriving(r.p).opacity, r.arriving.opacity, 1e-9) << r.p;
    }
}

// The old symbol shrinks and fades, then the new one grows and comes in, on the replace's own spring: the
// change itself carries no animation.
TEST(TransitionContent, ASymbolReplaceShrinksTheOldOneAndGrowsTheNewOne)
{
    Observable<std::string> heartName{"heart.fill"};
    Host heartHost(Glyph{&heartName, false});
    const auto heart = ImageRenderer::render(heartHost, {}, 2);

    Observable<std::string> name{"circle.fill"};
    auto clock = std::make_shared<ManualAnimationClock>();
    Host host(Glyph{&name});
    host.setClock(clock);
    const auto circle = ImageRenderer::render(host, {}, 2);
    name.set("heart.fill");
    ImageRenderer::render(host, {}, 2);
    EXPECT_TRUE(host.isAnimating());
    ASSERT_TRUE(heart && circle);

    // A fifth of the way: only the circle, at 0.8 of its size and 0.6 of its ink.
    clock->setTime(whenReplaceReaches(0.2));
    const auto early = ImageRenderer::render(host, {}, 2);
    // Seven tenths of the way: the circle has gone, the heart is at 0.8 of its size and 0.6 of its ink.
    clock->setTime(whenReplaceReaches(0.7));
    const auto late = ImageRenderer::render(host, {}, 2);
    ASSERT_TRUE(early && late);
    const Ink whole = inkOf(*circle), heartInk = inkOf(*heart);
    EXPECT_NEAR(inkOf(*early).width, 0.8 * whole.width, 1.0);
    EXPECT_NEAR(inkOf(*early).most, 0.6 * whole.most, 0.05);
    EXPECT_NEAR(inkOf(*late).width, 0.8 * heartInk.width, 1.0);
    EXPECT_NEAR(inkOf(*late).most, 0.6 * heartInk.most, 0.05);

    clock->setTime(2);
    const auto end = ImageRenderer::render(host, {}, 2);
    EXPECT_FALSE(host.isAnimating());
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->pixelsEqual(*heart)) << "at rest it is the plain symbol";

    // Without the transition the symbol just changes, animated or not.
    Observable<std::string> plainName{"circle.fill"};
    Host plain(Glyph{&plainName, false});
    plain.setClock(clock);
    ImageRenderer::render(plain, {}, 2);
    withAnimation(Animation::linear(1), [&] { plainName.set("heart.fill"); });
    const auto snapped = ImageRenderer::render(plain, {}, 2);
    EXPECT_FALSE(plain.isAnimating());
    EXPECT_TRUE(snapped->pixelsEqual(*heart));
}

// Texts under a symbol replace change at once, even under an animation.
TEST(TransitionContent, TextsUnderASymbolReplaceJustChange)
{
    struct Caption {
        const Observable<std::string>* text;
        bool replaces = true;
        bool operator==(const Caption&) const = default;
        View body(Ctx&) const
        {
            View t = Text(text->get()).font(gfx::Font::system(24));
            if (replaces)
                t = t.contentTransition(ContentTransition::symbolReplace());
            return t.frame(200, 40, Alignment::leading());
        }
    };
    Observable<std::string> copied{"Copied"};
    Host plain(Caption{&copied, false});
    const auto settled = ImageRenderer::render(plain, {}, 2);
    Observable<std::string> text{"Copy image"};
    auto clock = std::make_shared<ManualAnimationClock>();
    Host host(Caption{&text});
    host.setClock(clock);
    ImageRenderer::render(host, {}, 2);
    withAnimation(Animation::linear(1), [&] { text.set("Copied"); });
    const auto changed = ImageRenderer::render(host, {}, 2);
    ASSERT_TRUE(settled && changed);
    EXPECT_TRUE(changed->pixelsEqual(*settled)) << "the new text at once, neither rolled nor faded";
}

} // namespace transition_content_test
