#include "TestViews.h"

#include "Core/Runtime/Observable.h"
#include "Platform/Views/ContentTransition.h"
#include "Platform/Views/Host.h"
#include "Platform/Views/ImageRenderer.h"
#include "Platform/Views/ManualAnimationClock.h"
#include "Platform/Views/NumericRoll.h"
#include "Platform/Views/Text.h"

#include <gtest/gtest.h>

using namespace qelvane;
using namespace qelvane::views;

namespace {

struct Reading {
    const Observable<std::string>* text;
    bool rolls = true;
    bool operator==(const Reading&) const = default;
    View body(Ctx&) const {
        View t = Text(text->get()).font(gfx::Font::system(24)).monospacedDigit();
        if (rolls) t = t.contentTransition(ContentTransition::numericText());
        return t.frame(120, 40);
    }
};

struct Fixture {
    Observable<std::string> text{"41%"};
    std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>();
    std::unique_ptr<Host> host;
    explicit Fixture(bool rolls = true) {
        host = std::make_unique<Host>(Reading{&text, rolls});
        host->setClock(clock);
        ImageRenderer::render(*host, {}, 2);
    }
    std::optional<gfx::Image> frame() { return ImageRenderer::render(*host, {}, 2); }
};

} // namespace

TEST(TransitionContent, NumericTextRollsUnderAnimationOnly) {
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

TEST(TransitionContent, FallingNumbersRollDownwards) {
    struct Row {
        const char* from;
        const char* to;
        bool falls;
    };
    for (Row r : {Row{"41%", "58%", false}, Row{"1,024", "998", true}, Row{"\u22123\u00B0", "\u22125\u00B0", true},
                  Row{"12 MB/s", "12.5 MB/s", false}, Row{"idle", "busy", false}})
        EXPECT_EQ(NumericRoll::falls(r.from, r.to), r.falls) << r.from << " → " << r.to;
}
