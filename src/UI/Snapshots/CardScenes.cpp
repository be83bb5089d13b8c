#include "UI/Snapshots/CardScenes.h"

#include "Model/AppModel.h"
#include "Core/Util/Format.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Screens/Root/OverviewCardViews.h"
#include "UI/Screens/Common/PanelBackground.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Snapshots/HelperCulprits.h"

#include <cmath>
#include <functional>
#include <memory>

namespace qelvane {

using namespace views;

namespace {

using Configure = std::function<void(AppModel&)>;

// Models made at render time stay alive as long as the scene list, since a render may outlive the closure
// call that made its view.
struct ModelShelf {
    std::vector<std::unique_ptr<AppModel>> models;

    AppModel& make(MainLoop& loop, MetricsFixture fixture, const Configure& configure)
    {
        models.push_back(AppModel::snapshot(fixture, loop, {}));
        AppModel& model = *models.back();
        if (configure)
            configure(model);
        return model;
    }
};

const char* sizeTitle(CardSize size)
{
    switch (size) {
    case CardSize::small: return "Small";
    case CardSize::medium: return "Medium";
    case CardSize::wide: return "Wide";
    case CardSize::large: return "Large";
    }
    return "";
}

View cell(const OverviewCardKind& kind, CardSize size)
{
    const GridSpan span = kind.span(size);
    const auto [w, h] = CardScenes::naturalSize(span.cols, span.rows);
    const std::string caption = std::string(sizeTitle(size)) + " \u00B7 " + Format::fixed(w, 0) + " \u00D7 " +
        Format::fixed(h, 0);
    return VStack(
        HAlign::leading, 3,
        {
            Text(caption).font(Theme::Typography::micro()).foregroundStyle(Hierarchy::tertiary),
            OverviewCardViews::make(kind, CardContext{.size = size, .rank = 0, .playEntrance = false, .height = h})
                .frame(w, h),
        });
}

View matrix(const OverviewCardKind& kind)
{
    std::vector<View> top;
    for (CardSize size : {CardSize::small, CardSize::medium}) {
        if (kind.supports(size))
            top.push_back(cell(kind, size).id(Key(std::string(sizeTitle(size)))));
    }
    std::vector<View> rows{HStack(VAlign::top, 8, Children(std::move(top)))};
    for (CardSize size : {CardSize::wide, CardSize::large}) {
        if (kind.supports(size))
            rows.push_back(cell(kind, size).id(Key(std::string(sizeTitle(size)))));
    }
    return VStack(HAlign::leading, 6, Children(std::move(rows)))
        .padding(12)
        .frame(376, std::nullopt, Alignment{HAlign::leading, VAlign::top})
        .background(PanelBackground{});
}

SnapshotScene cardMatrix(MainLoop& loop, const OverviewCardKind& kind, MetricsFixture fixture,
                         const std::string& suffix, Configure configure)
{
    auto shelf = std::make_shared<ModelShelf>();
    return SnapshotScene::view("layout-cards-" + kind.id + suffix, std::nullopt,
                               {SnapshotAppearance::light, SnapshotAppearance::dark},
                               [&loop, kind, fixture, configure, shelf](SnapshotAppearance) {
                                   AppModel& model = shelf->make(loop, fixture, configure);
                                   return View(matrix(kind))
                                       .environment<AppModelKey>(&model)
                                       .environment<DisplayDateKey>(MetricsFixtures::referenceDate());
                               });
}

} // namespace

SnapshotScene CardScenes::cardMatrix(MainLoop& loop, const OverviewCardKind& kind, MetricsFixture fixture,
                                     const std::string& suffix, std::function<void(AppModel&)> configure)
{
    return qelvane::cardMatrix(loop, kind, fixture, suffix, std::move(configure));
}

std::pair<double, double> CardScenes::naturalSize(std::int64_t cols, std::int64_t rows)
{
    return {static_cast<double>(cols) * 52 + static_cast<double>(cols - 1) * 8,
            static_cast<double>(rows) * 20 + static_cast<double>(rows - 1) * 8};
}

void CardScenes::withVPN(AppModel& model)
{
    MetricsSnapshot sample = MetricsFixtures::snapshot(MetricsFixture::normal);
    sample.network.vpnInterface = "wg0";
    model.metrics().apply(std::move(sample), MetricKinds::network, true);
}

} // namespace qelvane
