#include "Core/Runtime/Observable.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Toolkit/Layers/BasicAnimation.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ManualAnimationClock.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/FrameClock.h"
#include "UI/DesignSystem/Tweened.h"
#include "UI/DesignSystem/UIRuntime.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using views::View;

// A box whose leading inset follows an observable, beside a number the design system eases.
struct Stage {
    const Observable<double>* inset;
    const Observable<double>* target;
    double* shown;
    bool operator==(const Stage&) const = default;
    View body(views::Ctx&) const
    {
        double* out = shown;
        return views::VStack({
            views::Shape::rect()
                .fill(gfx::Color::white())
                .frame(20, 20)
                .padding(views::EdgeInsets{0, inset->get(), 0, 0})
                .frame(300, 20, views::Alignment::leading()),
            View(Tweened{.value = target->get(), .duration = 1, .content = [out](double v) {
                             *out = v;
                             return View(views::Shape::rect().fill(gfx::Color::white()).frame(10, 10));
                         }}),
        });
    }
};

// The box of the stage: the one node laid out 20 points square.
const views::Node* boxIn(const views::Node& node)
{
    if (node.frame().width == 20 && node.frame().height == 20)
        return &node;
    for (const auto& child : node.children())
        if (const views::Node* found = boxIn(*child))
            return found;
    return nullptr;
}

// The clock handed in is the only time there is: moving the fake, with the loop standing still, moves a
// view animation, a layer's animation and a design-system ease by the same half second.
TEST(OneAnimationClockTest, AdvancingTheHandedInClockMovesViewsLayersAndTheDesignSystemTogether)
{
    VirtualMainLoop loop;
    auto clock = std::make_shared<views::ManualAnimationClock>(10);
    FrameClock frames(loop, clock);
    const UIRuntime runtime = UIRuntime::on(loop, frames);

    Observable<double> inset{0}, target{0};
    double shown = -1;
    views::Host host(View(Stage{&inset, &target, &shown}), views::Env().with<UIRuntimeKey>(runtime));
    host.setClock(clock);
    const views::Size area{300, 60};
    host.update(area);
    ASSERT_EQ(shown, 0);

    layers::LayerHost layerHost(loop, runtime.resolvedClock());
    auto layer = layers::Layer::make();
    layers::BasicAnimation fade("opacity");
    fade.fromValue = 0.0;
    fade.toValue = 1.0;
    fade.timing.duration = 1; // from "now" on the tree's clock
    layerHost.root()->addSublayer(layer);
    layer->addAnimation("fade", fade);

    views::withAnimation(views::Animation::linear(1), [&] { inset.set(100); });
    target.set(1);
    host.update(area);
    const views::Node* found = boxIn(*host.root());
    ASSERT_NE(found, nullptr);
    const views::Node& box = *found;
    ASSERT_EQ(box.frame().x, 100);
    ASSERT_EQ(box.presentedFrame().x, 0);
    ASSERT_EQ(shown, 0);

    const Duration loopTime = loop.now();
    clock->advanceBy(0.5);
    host.update(area);
    EXPECT_EQ(loop.now(), loopTime);
    EXPECT_DOUBLE_EQ(box.presentedFrame().x, 50) << "the view animation";
    EXPECT_DOUBLE_EQ(shown, 1 - 0.5 * 0.5 * 0.5) << "the design system's ease (ease-out cubic)";
    EXPECT_DOUBLE_EQ(layer->presentation(layerHost.mediaTime()).opacity, 0.5) << "the layer's animation";
    EXPECT_DOUBLE_EQ(layerHost.mediaTime(), 10.5);
}

} // namespace
} // namespace qelvane
