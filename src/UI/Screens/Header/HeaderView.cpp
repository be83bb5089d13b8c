#include "UI/Screens/Header/HeaderView.h"

#include "App/Model/AppModel.h"
#include "Platform/Views/Ctx.h"
#include "Platform/Views/EnvironmentKeys.h"
#include "Platform/Views/Shape.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Header/SkyScene.h"
#include "UI/Screens/Root/PanelRootView.h"

namespace qelvane {

using namespace views;

View HeaderView::body(Ctx& cx) const
{
    const double height = compact ? 56.0 : 128.0;
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return Shape::rect().fill(gfx::Color{0, 0, 0, 0}).frame(std::nullopt, height).allowsHitTesting(false);
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const Date date = cx.env<DisplayDateKey>().value_or(model->clock().now());
    const SkyWeatherFeed* feed = cx.env<SkyWeatherKey>();
    const MascotAnimator& mascot = model->mascot();
    const MascotState& state = mascot.state();
    const SkyConditions live =
        SkyConditions::live(state, skyInputs(model->metrics()), feed ? feed->shown() : std::nullopt, date, dark,
                            std::nullopt)
            .applyingWeather(model->weather().skyInput(date));
    SkyScene scene;
    scene.conditions = live.forLiveSky();
    scene.mascot = mascot.tryOn().value_or(mascot.equipped());
    scene.mood = state.mood;
    scene.accessories = state.accessories;
    scene.loadBand = state.loadBand;
    return View(scene).frame(std::nullopt, height).clipped().allowsHitTesting(false);
}

} // namespace qelvane
