#include "UI/Snapshots/DetailScenes.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Details/DieMap.h"
#include "UI/Screens/Common/MetricReadings.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Snapshots/SheetParts.h"

#include <functional>
#include <memory>

namespace qelvane {

using namespace views;

namespace {

const std::vector<SnapshotAppearance> kBoth{SnapshotAppearance::light, SnapshotAppearance::dark};

std::vector<CoreLoad> cores(int performance, int efficiency, CoreKind firstKind = CoreKind::performance)
{
    std::vector<CoreLoad> out;
    for (int i = 0; i < performance + efficiency; ++i) {
        CoreLoad core;
        core.index = i;
        core.kind = i < performance ? firstKind : CoreKind::efficiency;
        core.total = i < performance ? 0.15 + 0.085 * i : 0.04 + 0.06 * (i - performance);
        out.push_back(core);
    }
    return out;
}

} // namespace

View DieMapSheet::body(Ctx& cx) const
{
    const bool dark = cx.env<ColorSchemeKey>() == ColorScheme::dark;
    const std::vector<CoreLoad> mixed = cores(10, 4);
    ThermalMetrics thermal;
    CPUMetrics cpu;
    cpu.perCore = mixed;
    const std::vector<RGBAColor> heat = MetricReadings::coreTemperatureColors(cpu, thermal, dark);
    const DieMap withGPU{.cores = mixed,
                         .coreColors = {},
                         .gpuUtilization = 0.25,
                         .gpuCores = 10,
                         .gpuColor = std::nullopt,
                         .pLabel = "62°C",
                         .eLabel = "48°C",
                         .gpuLabel = "25%"};
    const DieMap unknown{.cores = cores(8, 0, CoreKind::unknown),
                         .coreColors = {},
                         .gpuUtilization = 0.6,
                         .gpuCores = std::nullopt,
                         .gpuColor = std::nullopt,
                         .pLabel = "55°C",
                         .eLabel = "40°C",
                         .gpuLabel = "60%"};
    const DieMap noGPU{.cores = mixed,
                       .coreColors = heat,
                       .gpuUtilization = std::nullopt,
                       .gpuCores = 10,
                       .gpuColor = std::nullopt,
                       .pLabel = "62°C",
                       .eLabel = "48°C",
                       .gpuLabel = "25%"};
    return VStack(HAlign::leading, 22,
                  {sheet::section("Die map", "10P + 4E, GPU of 10 cores at 25 % (3 cells lit), load colours",
                                  {View(withGPU)}),
                   sheet::section("Unknown cores", "one cluster titled Cores, 16 GPU cells at 60 %", {View(unknown)}),
                   sheet::section("No GPU", "no GPU block; the per-core colours handed in (from the readings)",
                                  {View(noGPU)})})
        .padding(20)
        .frame(width, std::nullopt, Alignment::topLeading())
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()));
}

SnapshotScene DetailScenes::dieMapSheet()
{
    return SnapshotScene::view("diemap", std::nullopt, kBoth, [](SnapshotAppearance) { return View(DieMapSheet{}); });
}

std::vector<SnapshotScene> DetailScenes::scenes() { return {dieMapSheet()}; }

} // namespace qelvane
