/*
 * Renders film strips of two panel animations, a tab slide and a card growing into a detail, as
 * still pictures. Each frame owns a small host with a manual clock, lets it settle on the starting
 * state, makes the change inside an animation at time 0, jumps the clock to the frame's moment and
 * keeps the resulting image. The frames of a strip therefore share no animation state and can be
 * drawn in any order. What they share is the app model, which the real pages read through the
 * environment.
 */
#include "UI/Snapshots/PanelMotionSheet.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Toolkit/Graphics/Canvas.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/HeroModifier.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Root/StandInPages.h"
#include "UI/Screens/Root/TabSlide.h"
#include "UI/Screens/Shop/ShopScreen.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace qelvane {

namespace {

using namespace views;
namespace Typography = Theme::Typography;

constexpr Size kPage{352, 260};
// A frame is shown at 176 by 130, half of kPage, while its host is laid out at full size so the
// motion keeps its real distances.
constexpr double kShrink = 0.5;

// The page area of a tab: its page sliding in or out with the tab slide.
struct SlidePages {
    // Equality compares this address and not the tab behind it, so a tab change reaches the page
    // through the observable read in body, not through a new SlidePages value.
    const PanelNavigation* nav;
    bool operator==(const SlidePages&) const = default;
    View body(Ctx&) const
    {
        View page;
        if (nav->tab.get() == PanelTab::overview)
            page = OverviewTab{};
        else
            page = ShopScreen{};
        // The id differs from tab to tab, so switching tabs replaces the page instead of updating
        // it in place, which gives the transition one page leaving and one arriving.
        page = page.transition(TabSlide::forPage(*nav, false)).id(Key(std::string(rawValue(nav->tab.get()))));
        // Clipping keeps a page that is partly slid out from painting beyond the page area.
        return ZStack(Alignment::top(), {page}).frame(kPage.width, kPage.height, Alignment::top()).clipped();
    }
};

// A test card that opens into a test detail, both ends linked as "card.cpu".
struct HeroPages {
    const Observable<bool>* open;
    Namespace ns;
    bool operator==(const HeroPages&) const = default;
    View body(Ctx&) const
    {
        const Shape surface = Shape::roundedRect(14);
        const auto background = [&] {
            return ZStack({surface.fill(Theme::Surface::cardFill()),
                           surface.strokeBorder(Theme::Surface::cardStrokeBottom(), 0.5)});
        };
        // The padding is put on outside hero, so the linked frame is the bare 168 by 110 card and
        // the inset only places it on the page.
        const View card = hero(background().frame(168, 110).overlay(Text("CPU").font(Typography::title()),
                                                                    Alignment::center()),
                               "card.cpu")
                              .padding(EdgeInsets{12, 12, 0, 0});
        // The detail carries the same "card.cpu" key as the card, and both find one namespace
        // through the environment set below; a different key or namespace on either end would
        // break the link.
        const View detail = hero(
            background().frame(352, 150).overlay(Text("CPU detail").font(Typography::title()), Alignment::center()),
            "card.cpu");
        return ZStack(Alignment::topLeading(), {branch(open->get(), detail, card)})
            .frame(kPage.width, kPage.height, Alignment::topLeading())
            .environment<HeroNamespaceKey>(ns);
    }
};

// One frame of a change made at time 0 on a host of its own, drawn `t` seconds later at half size.
struct FilmFrame {
    enum class Strip { slide, hero } strip;
    AppModel* model;
    double t = 0;
    bool operator==(const FilmFrame&) const = default;

    // Kept between calls of body. The host is declared after the navigation, the flag and the
    // clock, so it is destroyed before them while its views still hold pointers to the first two.
    struct Local {
        PanelNavigation nav;
        Observable<bool> open{false};
        std::shared_ptr<ManualAnimationClock> clock = std::make_shared<ManualAnimationClock>(0);
        std::unique_ptr<Host> host;
        std::optional<gfx::Image> image;
    };

    View body(Ctx& cx, Local& local) const
    {
        // Only the first call builds the host and renders; later calls redraw the stored image.
        if (!local.host) {
            // This host stands apart from the surrounding view tree, so the colour scheme and
            // display scale are handed over by hand to make the frame match the picture it sits
            // in.
            const Env env = Env()
                                .with<AppModelKey>(model)
                                .with<ColorSchemeKey>(cx.env<ColorSchemeKey>())
                                .with<DisplayScaleKey>(cx.env<DisplayScaleKey>());
            View view = strip == Strip::slide ? View(SlidePages{&local.nav})
                                              : View(HeroPages{&local.open, Namespace::make()});
            local.host = std::make_unique<Host>(std::move(view), env);
            // The clock is installed before the first update, so nothing in this host is ever
            // timed by a real clock.
            local.host->setClock(local.clock);
            // This pass lays out the state before the change; without it the host would have
            // nothing to animate from.
            local.host->update(kPage);
            if (strip == Strip::slide) {
                withAnimation(Theme::Motion::snappy(), [&] {
                    // The direction is set ahead of the tab so that it is already in place when
                    // the page is exchanged.
                    local.nav.tabDirection.set(1);
                    local.nav.tab.set(PanelTab::shop);
                });
            } else {
                withAnimation(Theme::Motion::hero(), [&] { local.open.set(true); });
            }
            // Run while the clock still reads 0, so the animation starts there. Moving the clock
            // first would start it at `t`, and each frame would show the beginning of the motion.
            local.host->update(kPage);
            local.clock->setTime(t);
            // Drawn on a canvas of its own, then shown at half size.
            local.image = ImageRenderer::render(*local.host, Proposal::of(kPage), cx.env<DisplayScaleKey>());
        }
        // The drawing closure holds a pointer into Local instead of a copy of the image, so Local
        // has to outlive the canvas view.
        const std::optional<gfx::Image>* image = &local.image;
        return CanvasView([image](gfx::Canvas& canvas, Size size) {
                   if (*image)
                       canvas.drawImage(**image, gfx::Rect{0, 0, size.width, size.height});
               })
            .frame(kPage.width * kShrink, kPage.height * kShrink)
            .background(Shape::roundedRect(8).fill(Theme::Surface::snapshotMaterial()))
            .overlay(Shape::roundedRect(8).strokeBorder(Theme::Surface::hairline(), 0.5));
    }
};

View motionSheetLabel(const std::string& text)
{
    return Text(text).font(Typography::micro()).foregroundStyle(Hierarchy::secondary).lineLimit(1);
}

std::string motionSheetSeconds(double t) { return Format::fixed(t, 2) + " s"; }

View strip(const std::string& title, const std::string& subtitle, FilmFrame::Strip which, AppModel* model,
           std::vector<double> times)
{
    // Five frames make a row of 5 × 176 + 4 × 12 = 928 points, before the 24 of padding on each
    // side.
    std::vector<View> frames;
    for (double t : times)
        frames.push_back(
            VStack(HAlign::leading, 4, {motionSheetLabel(motionSheetSeconds(t)), FilmFrame{which, model, t}}));
    return VStack(HAlign::leading, 12,
                  {
                      VStack(HAlign::leading, 2,
                             {Text(title).font(Typography::greeting()).foregroundStyle(Hierarchy::primary),
                              motionSheetLabel(subtitle)}),
                      HStack(VAlign::top, 12, Children(std::move(frames))),
                  })
        .padding(24)
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

} // namespace

std::vector<SnapshotScene> PanelMotionSheet::scenes(AppModel& model)
{
    const std::vector<SnapshotAppearance> both{SnapshotAppearance::light, SnapshotAppearance::dark};
    AppModel* m = &model;
    return {
        SnapshotScene::view("panel-motion-slide", std::nullopt, both,
                            [m](SnapshotAppearance) {
                                // The slide runs on each frame's own navigation, but the pages are
                                // given this model, so a detail left open on it by another scene
                                // is closed first.
                                m->navigation().detail.set(std::nullopt);
                                return strip("Tab slide: Overview \u2192 Shop",
                                             "snappy spring, 16 pt and a fade, half size", FilmFrame::Strip::slide, m,
                                             {0, 0.04, 0.08, 0.14, 0.3});
                            }),
        SnapshotScene::view("panel-motion-hero", std::nullopt, both,
                            [m](SnapshotAppearance) {
                                return strip("Hero flight: card \u2192 detail",
                                             "the card's frame on the hero spring, half size", FilmFrame::Strip::hero,
                                             m, {0, 0.1, 0.25, 0.5});
                            }),
    };
}

} // namespace qelvane
