#include "UI/Screens/Root/StandInPages.h"

#include "Model/AppModel.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentDesc.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/OverviewCardKeys.h"
#include "UI/Screens/Common/PanelPageHeight.h"
#include "UI/Screens/Details/DetailBodyKey.h"
#include "UI/Screens/Details/DetailScreen.h"
#include "UI/Screens/Overview/OverviewScreen.h"
#include "UI/Screens/Root/DetailRouter.h"
#include "UI/Screens/Root/OverviewCardViews.h"

#include <cctype>

namespace qelvane {

using namespace views;

View OverviewTab::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    const std::optional<MetricDetail> detail = model ? model->navigation().detail.get() : std::nullopt;
    // Kept through closing, so the grid knows which card the detail came from.
    if (detail)
        local.lastDetail = detail;
    const std::optional<MetricDetail> closedNow = detail ? std::nullopt : local.shownDetail;
    local.shownDetail = detail;

    // Whatever the change carried, the switch runs on the hero spring (the fade under Reduce Motion).
    const Animation switching = FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade()
                                                                             : Theme::Motion::hero());
    Transition gridTransition = Transition::opacity().animation(switching);
    Transition detailTransition = gridTransition;
    if (!reduceMotion) {
        gridTransition = Transition::asymmetric(Transition::identity(),
                                                Transition::scale(gridLeavingScale).combined(Transition::opacity()))
                             .animation(FrozenAnimation::whileCapturing(Animation::easeOut(gridLeavingSeconds)));
        detailTransition = Transition::asymmetric(Transition::identity(), Transition::opacity())
                               .animation(FrozenAnimation::whileCapturing(Animation::easeOut(detailLeavingSeconds)));
    }
    // The page coming in stands where its layout puts it while the page area changes height from the
    // other one's: its cards and rows are not stretched apart or pushed under the tab bar on the way.
    gridTransition = gridTransition.standingAtLayout();
    detailTransition = detailTransition.standingAtLayout();

    View page;
    if (!detail) {
        page = pageHeight(OverviewScreen{.playEntrance = playEntrance,
                                         .returning = local.lastDetail,
                                         .focusReturn = closedNow},
                          "overview")
                   .animation(switching, detail)
                   .transition(gridTransition)
                   .id(Key(std::string("overview")));
    } else {
        const std::string key = "detail." + std::string(rawValue(*detail));
        page = pageHeight(DetailScreen{*detail}, key)
                   .animation(switching, detail)
                   .transition(detailTransition)
                   .id(Key(key));
    }
    // The pages' own animations time their exits; what moves inside a page (the hero link) takes the switch's.
    // The grid and the pages draw other screens' cards and bodies through these.
    return ZStack(Alignment::top(), {page})
        .environment<OverviewCardViewsKey>(&OverviewCardViews::make)
        .environment<DetailBodyKey>(&DetailRouter::body);
}

} // namespace qelvane
