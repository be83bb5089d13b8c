#include "UI/Sky/SkyWeatherProbeView.h"

#include "Model/AppModel.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/Shape.h"
#include "UI/Screens/AppModelKey.h"

namespace qelvane {

using namespace views;

View SkyWeatherProbeView::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model || !feed)
        return View();
    if (!local.probe)
        local.probe = std::make_shared<SkyWeatherProbe>(*feed);
    // Read with observation: a change of heat, memory, network or mood evaluates this again.
    const SkyWeatherReading reading = SkyWeatherProbe::reading(model->metrics(), model->mascot());
    const std::shared_ptr<SkyWeatherProbe> probe = local.probe;
    return Shape::rect()
        .fill(gfx::Color{0, 0, 0, 0})
        .frame(0, 0)
        .accessibilityHidden()
        .onAppear([probe, reading] { probe->appear(reading); })
        .onChange(reading, [probe](const SkyWeatherReading&, const SkyWeatherReading& now) { probe->evaluate(now); })
        .onDisappear([probe] { probe->disappear(); });
}

} // namespace qelvane
