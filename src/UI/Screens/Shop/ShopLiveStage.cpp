#include "UI/Screens/Shop/ShopLiveStage.h"

#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/AnimatesLive.h"
#include "UI/Screens/Common/ShopMascotStage.h"
#include "UI/Screens/Shop/ShopStageMotionView.h"

namespace qelvane {

using namespace views;

View ShopLiveStage::body(Ctx& cx, Local& local) const
{
    const bool live = animatesLive(cx) && !locked;
    if (live && animating)
        local.hasRun = true;
    if (!live || !local.hasRun) {
        return View(ShopMascotStage{.id = id,
                                    .tint = tint,
                                    .rarity = rarity,
                                    .mascotHeight = mascotHeight,
                                    .time = restTime,
                                    .cyclesPerSecond = locked ? lockedCyclesPerSecond : cyclesPerSecond,
                                    .mood = mood,
                                    .locked = locked,
                                    .lift = lift,
                                    .cornerRadius = cornerRadius,
                                    .showBelt = true,
                                    .liveLayers = false});
    }
    View base = View(ShopMascotStage{.id = id,
                                     .tint = tint,
                                     .rarity = rarity,
                                     .mascotHeight = mascotHeight,
                                     .time = restTime,
                                     .cyclesPerSecond = cyclesPerSecond,
                                     .mood = mood,
                                     .locked = false,
                                     .lift = 0,
                                     .cornerRadius = cornerRadius,
                                     .showBelt = true,
                                     .liveLayers = true});
    return base.overlay(View(ShopStageMotionView{.id = id,
                                                 .mood = mood,
                                                 .rarity = rarity,
                                                 .mascotHeight = mascotHeight,
                                                 .cyclesPerSecond = cyclesPerSecond,
                                                 .animating = animating,
                                                 .restTime = restTime,
                                                 .lift = lift,
                                                 .cornerRadius = cornerRadius,
                                                 .springLift = springLift}));
}

} // namespace qelvane
