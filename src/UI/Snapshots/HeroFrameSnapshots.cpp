#include "UI/Snapshots/HeroFrameSnapshots.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Util/Format.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/HeroClock.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Overview/LayoutEditKeys.h"
#include "UI/Screens/Common/AppearOnce.h"
#include "UI/Screens/Root/PanelRootView.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace qelvane {

namespace hero_frame_snapshots {

using namespace views;

// One frame of the panel's own pace; the waits advance the clock frame by frame.
constexpr double kFrame = 1.0 / 60;
constexpr double kSettle = 1.0;
constexpr double kAfterChange = 0.6;

// Sets the capture flags for the lifetime of one capture and clears them however it ends.
struct CaptureFlags {
    CaptureFlags() { HeroClock::capturing = true; }
    ~CaptureFlags()
    {
        HeroClock::frozenTime.reset();
        HeroClock::capturing = false;
    }
    CaptureFlags(const CaptureFlags&) = delete;
    CaptureFlags& operator=(const CaptureFlags&) = delete;
};

// Advances the animation clock and the model's loop together for `seconds`, laying out after every
// frame, so that timers, appear animations and posted work run as they would on screen. While nothing
// animates, the clock jumps to the loop's next timer (or the end of the wait): those frames would all
// look the same.
double run(Host& host, ManualAnimationClock& clock, VirtualMainLoop* loop, double seconds)
{
    const Proposal proposal{HeroFrameSnapshots::width, std::nullopt};
    double height = host.update(proposal).height;
    double left = seconds;
    while (left > 1e-9) {
        double step = kFrame;
        if (!host.isAnimating()) {
            step = left;
            if (loop) {
                if (const std::optional<Duration> next = loop->nextFireTime())
                    step = std::max(kFrame, std::chrono::duration<double>(*next - loop->now()).count());
            }
        }
        step = std::min(step, left);
        clock.advanceBy(step);
        if (loop) {
            loop->advanceBy(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(step)));
            loop->runUntilIdle();
        }
        height = host.update(proposal).height;
        left -= step;
    }
    return height;
}

struct OwnModel {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model;
};

} // namespace hero_frame_snapshots

std::string HeroFrameSnapshots::frameName(const std::string& prefix, double t, const std::string& suffix)
{
    return prefix + "-t" + Format::padded(std::lround(t * 1000), 3) + suffix;
}

gfx::Image HeroFrameSnapshots::trimmingTransparentBottom(const gfx::Image& image)
{
    const int height = image.heightPx();
    const int width = image.widthPx();
    if (image.isNull() || height < 2)
        return image;
    // From the bottom row up to the second row from the top: the first row with any alpha above 8.
    for (int fromBottom = 0; fromBottom <= height - 2; ++fromBottom) {
        for (int x = 0; x < width; ++x) {
            if (image.premultipliedPixel(x, fromBottom).a > 8) {
                if (fromBottom == 0)
                    return image;
                return image.cropped(0, fromBottom, width, height - fromBottom);
            }
        }
    }
    return image.cropped(0, height - 1, width, 1);
}

std::optional<gfx::Image> HeroFrameSnapshots::capture(const Capture& c)
{
    using namespace hero_frame_snapshots;
    const CaptureFlags flags;
    std::unique_ptr<OwnModel> own;
    AppModel* model = c.model;
    if (!model) {
        own = std::make_unique<OwnModel>();
        own->model = AppModel::snapshot(MetricsFixture::normal, own->loop, {});
        model = own->model.get();
    }
    if (c.setup)
        c.setup(*model);
    auto* loop = dynamic_cast<VirtualMainLoop*>(&model->loop());

    const bool dark = c.appearance == SnapshotAppearance::dark;
    // The runner's seven-hour shift for dark renders.
    const Date date = MetricsFixtures::referenceDate().addingSeconds(dark ? 25'200 : 0);
    const View root = View(PanelRootView{})
                          .environment<AppModelKey>(model)
                          .environment<LayoutSessionOverrideKey>(c.session)
                          .fixedSize(Axes::vertical)
                          .frame(View::Flex{.maxHeight = kInfinity, .alignment = Alignment::top()});
    const Env env = Env()
                        .with<ColorSchemeKey>(dark ? ColorScheme::dark : ColorScheme::light)
                        .with<IsSnapshotKey>(true)
                        .with<AnimatesLiveKey>(false) // layer-drawn parts draw their still picture into the frame
                        .with<HeroFrameCaptureKey>(true)
                        .with<DisplayDateKey>(date)
                        .with<DisplayScaleKey>(2.0);
    auto clock = std::make_shared<ManualAnimationClock>(0);
    Host host(root, env);
    host.setClock(clock);

    const double first = run(host, *clock, loop, kSettle);
    HeroClock::frozenTime = c.t;
    withAnimation(HeroClock::capturing ? FrozenAnimation{c.animation}.animation() : c.animation,
                  [&] { c.change(*model); });
    const double second = run(host, *clock, loop, kAfterChange);

    const double height = std::min(std::ceil(std::max(first, second)), maxHeight);
    // The page as laid out by the waits when that is the height (no second layout), else the height asked.
    const Proposal proposal = height == second ? Proposal{width, std::nullopt} : Proposal{width, height};
    std::optional<gfx::Image> image = ImageRenderer::render(host, proposal, 2);
    if (!image)
        return std::nullopt;
    return trimmingTransparentBottom(*image);
}

SnapshotScene HeroFrameSnapshots::scene(Direction direction, MetricDetail detail, double t)
{
    const bool open = direction == Direction::open;
    const std::string name = frameName(
        std::string("panel-hero-") + (open ? "open" : "back") + "-" + std::string(rawValue(detail)), t);
    return SnapshotScene::image(
        name, {SnapshotAppearance::light}, 2, [open, detail, t](std::optional<SnapshotAppearance> a) {
            return capture(
                {.setup =
                     [open, detail](AppModel& m) {
                         m.navigation().show(PanelTab::overview);
                         m.navigation().detail.set(open ? std::nullopt : std::optional(detail));
                     },
                 .change = [open, detail](
                               AppModel& m) { m.navigation().detail.set(open ? std::optional(detail) : std::nullopt); },
                 .t = t,
                 .appearance = a.value_or(SnapshotAppearance::light),
                 .animation = Theme::Motion::hero()});
        });
}

SnapshotScene HeroFrameSnapshots::tabScene(PanelTab from, PanelTab to, double t)
{
    const std::string name = frameName("panel-tab-" + std::string(rawValue(from)) + "-to-" + std::string(rawValue(to)),
                                       t);
    return SnapshotScene::image(name, {SnapshotAppearance::light}, 2, [from, to, t](std::optional<SnapshotAppearance>) {
        return capture({.setup = [from](AppModel& m) { m.navigation().show(from); },
                        .change = [to](AppModel& m) { m.navigation().show(to); },
                        .t = t,
                        .appearance = SnapshotAppearance::light,
                        .animation = Theme::Motion::hero()});
    });
}

std::vector<SnapshotScene> HeroFrameSnapshots::scenes()
{
    std::vector<SnapshotScene> scenes;
    for (double t : {0.05, 0.15, 0.3})
        scenes.push_back(scene(Direction::back, MetricDetail::cpu, t));
    for (double t : {0.1, 0.25, 0.4})
        scenes.push_back(scene(Direction::open, MetricDetail::memory, t));
    scenes.push_back(scene(Direction::back, MetricDetail::memory, 0.15));
    scenes.push_back(scene(Direction::open, MetricDetail::cpu, 0.1));
    scenes.push_back(tabScene(PanelTab::overview, PanelTab::shop, 0.08));
    scenes.push_back(tabScene(PanelTab::shop, PanelTab::overview, 0.08));
    return scenes;
}

} // namespace qelvane
