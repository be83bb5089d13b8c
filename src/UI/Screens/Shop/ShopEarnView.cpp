#include "UI/Screens/Shop/ShopEarnView.h"

#include "Model/AppModel.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Stack.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/Haptics.h"
#include "UI/Screens/Shop/ShopAchievementsSection.h"
#include "UI/Screens/Shop/ShopCheckInCard.h"
#include "UI/Screens/Shop/ShopEarnCards.h"
#include "UI/Screens/Shop/ShopLedgerSection.h"
#include "UI/Screens/Shop/ShopReadModel.h"
#include "UI/Screens/Shop/ShopSnapshotState.h"

namespace qelvane {

using namespace views;

void ShopEarnView::collect(AppModel& model, Local& local, MainLoop* loop)
{
    const CheckInOutcome outcome = model.shop().economy().checkIn().checkIn();
    const CheckInReceipt* receipt = outcome.granted();
    if (!receipt)
        return;
    Haptics::levelChange();
    model.mascot().celebrate();
    local.checkIn.set(ShopScreenMoment{"cat", model.clock().now(), receipt->reward});
    if (local.clock)
        local.clock->run(clockSeconds);
    if (loop) {
        // The timer belongs to the page's state, so it never outlives it.
        Local* state = &local;
        local.clear = loop->postAfter(durationFromSeconds(momentSeconds),
                                      [state] { state->checkIn.set(std::nullopt); });
    }
}

void ShopEarnView::leave(Local& local)
{
    local.clear.cancel();
    local.checkIn.set(std::nullopt);
    if (local.clock)
        local.clock->stop();
}

View ShopEarnView::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const std::optional<ShopSnapshotState>& snapshot = cx.env<ShopSnapshotStateKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();
    const ShopReadModel read{model->shop(), model->clock().now()};

    View card;
    if (snapshot) {
        card = ShopCheckInCard{.read = read,
                               .livePulse = false,
                               .reward = ShopMoment::fromSnapshot(snapshot->checkInT),
                               .rewardAmount = snapshot->checkInReward,
                               .clockBehindUntil = snapshot->clockBehindUntil,
                               .collect = [] {}};
    } else {
        if (!local.clock && loop)
            local.clock = std::make_shared<ShopMomentClock>(*loop, model->clock());
        const std::optional<ShopScreenMoment> moment = local.checkIn.get();
        std::optional<Date> behindUntil;
        if (const auto* behind = std::get_if<ClockStatus::Behind>(&model->shop().economy().days().clockStatus().value))
            behindUntil = behind->until;
        Local* state = &local;
        card = View(ShopCheckInCard{.read = read,
                                    .livePulse = !reduceMotion,
                                    .reward = moment ? ShopMoment::live(moment->start) : ShopMoment::none(),
                                    .rewardAmount = moment ? moment->amount : 0,
                                    .clockBehindUntil = behindUntil,
                                    .collect = [model, state, loop] { collect(*model, *state, loop); }})
                   .environment<ShopMomentClockKey>(local.clock)
                   .onDisappear([state] { leave(*state); });
    }

    // The check-in burst's confetti falls over the cards: they are stamped from a bitmap meanwhile.
    return VStack(HAlign::leading, 12,
                  {card.id(Key("checkIn")),
                   HStack(VAlign::top, 8, {ShopNextFishCard{read}, ShopTodayCard{read}})
                       .fixedSize(Axes::vertical)
                       .drawingCache()
                       .id(Key("cards")),
                   View(ShopAchievementsSection{}).id(Key("achievements")),
                   View(ShopLedgerSection{.rows = model->shop().earnHistory(6), .now = read.now}).id(Key("ledger"))});
}

} // namespace qelvane
