// A page of 12 cards at 2x: the whole page repainted once the blurred shadows are cached (target under
// 2 ms), and one card hovered and left, whose repaint should cover that card (with its shadow) only.

#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/DrawingThread.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/InputEvent.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/Components/CardBackground.h"
#include "UI/DesignSystem/Components/QelCardButton.h"

#include <benchmark/benchmark.h>

namespace card_page_benchmark {

using namespace qelvane;
using namespace qelvane::views;

constexpr double kCardWidth = 172, kCardHeight = 120, kSpacing = 8, kMargin = 16;
constexpr Size kPage{3 * kCardWidth + 2 * kSpacing + 2 * kMargin, 4 * kCardHeight + 3 * kSpacing + 2 * kMargin};

// A card's chrome as the Overview draws it: its background follows the card button's hover.
struct Chrome {
    bool operator==(const Chrome&) const = default;
    View body(Ctx& cx) const { return View(CardBackground{cx.env<CardHoveredKey>(), 14, std::nullopt}); }
};

View page(bool buttons)
{
    Children rows;
    for (int r = 0; r < 4; ++r) {
        Children cards;
        for (int c = 0; c < 3; ++c) {
            View card = buttons ? View(QelCardButton{View(Chrome{}), {}})
                                : View(CardBackground{false, 14, std::nullopt});
            cards.add(card.frame(kCardWidth, kCardHeight));
        }
        rows.add(HStack(VAlign::center, kSpacing, std::move(cards)));
    }
    return VStack(HAlign::leading, kSpacing, std::move(rows)).padding(kMargin);
}

void paint(Host& host, gfx::Image& image, const Rect& clip)
{
    gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
    canvas.clipToRect(clip);
    host.draw(canvas);
}

// Argument 0 paints on the calling thread, as the panel's widget does (Qt hands large fills to its thread
// pool and waits); 1 paints in place on the drawing thread, as whole pictures do.
void BM_CardPageRepaint(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    const bool onDrawingThread = state.range(0) == 1;
    if (onDrawingThread)
        gfx::installDrawingThread();
    Host host(page(false));
    host.update(kPage);
    auto image = gfx::Image::createForPoints(kPage, 2);
    const auto whole = [&] { paint(host, *image, {0, 0, kPage.width, kPage.height}); };
    whole(); // fills the shadow cache
    for (auto _ : state) {
        if (onDrawingThread)
            RasterLock::draw(whole);
        else
            whole();
    }
}
BENCHMARK(BM_CardPageRepaint)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The pointer enters the middle card and leaves it again; each time, the hover settles and the damage is
// repainted. `damageCards` is the damaged area over one card's area with its hovered shadow.
void BM_CardHoverRepaint(benchmark::State& state)
{
    gfx::ensureGuiApplication();
    Host host(page(true));
    auto clock = std::make_shared<ManualAnimationClock>(10);
    host.setClock(clock);
    host.update(kPage);
    auto image = gfx::Image::createForPoints(kPage, 2);
    paint(host, *image, {0, 0, kPage.width, kPage.height});
    host.takeDamage();

    const Point inside{kMargin + kCardWidth * 1.5 + kSpacing, kMargin + kCardHeight * 1.5 + kSpacing};
    const Point outside{1, 1};
    double area = 0;
    int repaints = 0;
    double now = 0;
    bool in = false;
    for (auto _ : state) {
        in = !in;
        InputEvent e;
        e.kind = InputEvent::Kind::pointerMove;
        e.position = e.globalPosition = in ? inside : outside;
        e.timestamp = (now += 0.5);
        host.handle(e);
        host.update(kPage);
        clock->advanceBy(0.5); // the hover has eased in or out
        host.update(kPage);
        const Rect damage = host.takeDamage();
        area += damage.width * damage.height;
        ++repaints;
        paint(host, *image, damage);
    }
    // One card with room for the hovered shadow (blur 14 twice, offset 6) and the 1-point lift.
    const double oneCard = (kCardWidth + 2 * 28) * (kCardHeight + 2 * 28 + 6 + 1);
    state.counters["damageCards"] = repaints ? area / repaints / oneCard : 0;
}
BENCHMARK(BM_CardHoverRepaint)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace card_page_benchmark
