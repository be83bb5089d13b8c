#include "UI/Screens/Shop/ShopScreen.h"

#include "Model/AppModel.h"
#include "Core/Runtime/ShellLog.h"
#include "Core/Util/Format.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "Shop/Model/Catalog.h"
#include "UI/DesignSystem/Components/FormSegmented.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/UIRuntime.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/PanelMeasures.h"
#include "UI/Screens/Common/PanelPageHeight.h"
#include "UI/Screens/Shop/ShopEarnView.h"
#include "UI/Screens/Shop/ShopLiveOverrides.h"
#include "UI/Screens/Common/Haptics.h"
#include "UI/Screens/Shop/ShopMascotDetail.h"
#include "UI/Screens/Shop/ShopMascotsGrid.h"
#include "UI/Screens/Shop/ShopNoticeBanner.h"
#include "UI/Screens/Shop/ShopSnapshotState.h"

#include <charconv>
#include <utility>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qelvane {

using namespace views;

std::optional<MascotID> ShopScreen::preview(const std::optional<MascotID>& id, const Shop& shop)
{
    if (!id)
        return std::nullopt;
    const CatalogItem* item = Catalog::item(*id);
    if (!item)
        return std::nullopt;
    if (item->rarity == Rarity::secret && !shop.inventory().owned().contains(*id))
        return std::nullopt;
    return id;
}

bool ShopScreen::earnBadge(const Shop& shop)
{
    const EconomyEngine& economy = shop.economy();
    const std::optional<std::string>& last = economy.checkIn().streak().lastCheckInDay;
    return !last || *last < economy.days().dayKey(economy.days().trustedNow());
}

double ShopScreen::slowFactor(std::optional<std::string_view> text)
{
    if (!text)
        return 1;
    double value = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    const auto [ptr, error] = std::from_chars(begin, end, value);
    // Only a finite number above 1 slows anything: "inf" or "nan" would make endless animations.
    if (error != std::errc() || ptr != end || !std::isfinite(value) || !(value > 1))
        return 1;
    return value;
}

double ShopScreen::qaSlow(const AppModel* model)
{
    const std::optional<std::string> text = model ? model->qa().value("QELVANE_SHOP_SLOW") : std::nullopt;
    return slowFactor(text ? std::optional<std::string_view>(*text) : std::nullopt);
}

Animation ShopScreen::heroAnimation(bool reduceMotion, double slow)
{
    if (reduceMotion)
        return FrozenAnimation::whileCapturing(Theme::Motion::fade());
    if (slow != 1)
        return Animation::spring(0.5 * slow, 0.84, 0);
    return Theme::Motion::hero();
}

std::string ShopScreen::qaRect(const std::optional<Rect>& rect)
{
    if (!rect || rect->isNull())
        return "(inf, inf, 0.0, 0.0)";
    // Grown outward to whole points, with one decimal at least and no locale.
    const double x0 = std::floor(rect->minX()), y0 = std::floor(rect->minY());
    const double x1 = std::ceil(rect->maxX()), y1 = std::ceil(rect->maxY());
    const auto number = [](double v) { return Format::fixed(v, 1); };
    return "(" + number(x0) + ", " + number(y0) + ", " + number(x1 - x0) + ", " + number(y1 - y0) + ")";
}

std::string ShopScreen::qaLine(const std::string& message, const ShopHeroBox& hero)
{
    std::string line = "shop-hero " + message + ": ";
    if (const std::optional<ShopHeroSource>& source = hero.source) {
        line += "stage " + qaRect(source->stage) + " card " + qaRect(source->card) + " slotTop " +
            (source->slotTop ? Format::fixed(*source->slotTop, 1) : std::string("nan"));
    } else {
        line += "no source (fade)";
    }
    return line + " visible " + qaRect(hero.visible) + "\n";
}

namespace {

void qaLog(const AppModel& model, const std::string& message, const ShopHeroBox& hero)
{
    if (ShopScreen::qaSlow(&model) > 1)
        std::fputs(ShopScreen::qaLine(message, hero).c_str(), stderr);
}

} // namespace

void ShopScreen::open(AppModel& model, Local& local, const MascotID& id, bool reduceMotion)
{
    local.hero.source = local.hero.sourceFor(id);
    qaLog(model, "open " + id.rawValue(), local.hero);
    withAnimation(heroAnimation(reduceMotion, qaSlow(&model)), [&] {
        local.detail.set(id);
        model.navigation().shopPreview.set(preview(id, model.shop()));
        // The page from its top row, the Mascots/Earn control scrolled away: in the tallest window its
        // action row then shows whole above the footer.
        if (local.scroller)
            local.scroller->scrollTo(Key("detail." + id.rawValue()), UnitPoint::top());
    });
}

void ShopScreen::close(AppModel& model, Local& local, bool toCard, bool reduceMotion)
{
    const std::optional<MascotID> target = toCard ? local.detail.peek() : std::nullopt;
    local.hero.source = local.hero.closingSource(target);
    const bool offScreen = local.hero.offScreen(local.hero.source);
    qaLog(model, offScreen ? "back (scrolling to the card)" : "back", local.hero);
    withAnimation(heroAnimation(reduceMotion, qaSlow(&model)), [&] {
        local.detail.set(std::nullopt);
        if (model.navigation().shopPreview.peek())
            model.navigation().shopPreview.set(std::nullopt);
    });
    local.hero.pendingScroll = offScreen ? target : std::nullopt;
    // Leaving the page ends its moments at once.
    local.purchaseEnd = ScopedTimer();
    local.equipEnd = ScopedTimer();
    if (local.purchase.peek())
        local.purchase.set(std::nullopt);
    if (local.equipMoment.peek())
        local.equipMoment.set(std::nullopt);
}

bool ShopScreen::buy(AppModel& model, Local& local, const CatalogItem& item, MainLoop* loop)
{
    const auto receipt = model.shop().purchase(item.id);
    if (!receipt)
        return false;
    model.events().post(AppEvent::mascotPurchased(item.id));
    // The stage cheers from 0.52 s: its frames are prepared ahead, off the moment's frames, so a first
    // adoption does not stop to draw them.
    model.renderer().prewarm(item.id, MascotMood::celebrating, MascotAccessories{}, 0,
                             ShopMascotDetail::stageMascotHeight);
    Haptics::levelChange();
    local.purchase.set(ShopScreenMoment{item.id, model.clock().now(), receipt.value().price});
    if (local.clock)
        local.clock->run(purchaseClock);
    if (loop) {
        Observable<std::optional<ShopScreenMoment>>* moment = &local.purchase;
        local.purchaseEnd = loop->postAfter(durationFromSeconds(purchaseMoment),
                                            [moment] { moment->set(std::nullopt); });
    }
    return true;
}

bool ShopScreen::equip(AppModel& model, Local& local, const CatalogItem& item, MainLoop* loop)
{
    if (model.shop().equip(item.id))
        return false;
    Haptics::levelChange();
    local.equipMoment.set(ShopScreenMoment{item.id, model.clock().now(), 0});
    if (local.clock)
        local.clock->run(equipClock);
    if (loop) {
        Observable<std::optional<ShopScreenMoment>>* moment = &local.equipMoment;
        local.equipEnd = loop->postAfter(durationFromSeconds(equipMoment), [moment] { moment->set(std::nullopt); });
    }
    return true;
}

void ShopScreen::toggleTryOn(Shop& shop, const CatalogItem& item)
{
    if (shop.tryOn() && shop.tryOn()->id == item.id)
        shop.endTryOn();
    else
        (void)shop.startTryOn(item.id);
}

// A probe's scripted visit: open its mascot (at once, or after `detailAfter` s, and one second later when
// it first scrolls to a card) and close it again after `closeAfter` s. The timers belong to the page.
static void runOverrides(AppModel& model, ShopScreen::Local& local, const ShopLiveOverrides& script, MainLoop* loop)
{
    const MascotID id = *script.detail;
    if ((!script.detailAfter && !script.scrollTo) || !loop) {
        ShopScreen::open(model, local, id);
        return;
    }
    const double openAt = (script.scrollTo ? 1.0 : 0.0) + script.detailAfter.value_or(0);
    ShopScreen::Local* state = &local;
    local.scriptOpen = loop->postAfter(durationFromSeconds(openAt),
                                       [&model, state, id] { ShopScreen::open(model, *state, id); });
    if (script.closeAfter)
        local.scriptClose = loop->postAfter(durationFromSeconds(openAt + *script.closeAfter),
                                            [&model, state] { ShopScreen::close(model, *state, true); });
}

// The detail page's inputs: the store's values, and the moments from the snapshot or the view state.
static View detailPage(Ctx& cx, ShopScreen::Local& local, const CatalogItem& item,
                       const std::optional<ShopSnapshotState>& snapshot, MainLoop* loop)
{
    AppModel* model = cx.env<AppModelKey>();
    Shop& shop = model->shop();
    ShopMascotDetail page;
    page.item = item;
    page.status = shop.inventory().status(item, shop.wallet());
    page.balance = shop.wallet().balance();
    if (const auto* fish = std::get_if<Price::Fish>(&item.price.value))
        page.estimatedDays = shop.affordEstimate(fish->amount, shop.dailyPace()).days;
    if (snapshot) {
        page.purchase = ShopMoment::fromSnapshot(snapshot->purchaseT);
        page.purchasedPrice = snapshot->purchasedPrice;
        page.equipMoment = ShopMoment::fromSnapshot(snapshot->equipT);
        page.tryOnRemaining = snapshot->tryOnRemaining;
    } else {
        const std::optional<ShopScreenMoment>& purchase = local.purchase.get();
        const std::optional<ShopScreenMoment>& equipped = local.equipMoment.get();
        page.purchase = purchase && purchase->id == item.id ? ShopMoment::live(purchase->start) : ShopMoment::none();
        page.purchasedPrice = purchase ? purchase->amount : 0;
        page.equipMoment = equipped && equipped->id == item.id ? ShopMoment::live(equipped->start) : ShopMoment::none();
    }
    if (const std::optional<TryOnSession>& session = shop.tryOn(); session && session->id == item.id)
        page.tryOnEndsAt = session->endsAt;
    page.cyclesPerSecond = model->mascot().state().cyclesPerSecond;
    page.streak = shop.economy().checkIn().streak().current;
    if (!snapshot) {
        ShopScreen::Local* state = &local;
        const bool reduceMotion = cx.env<ReduceMotionKey>();
        page.close = [model, state, reduceMotion] { ShopScreen::close(*model, *state, true, reduceMotion); };
        page.buy = [model, state, item, loop] { ShopScreen::buy(*model, *state, item, loop); };
        page.equip = [model, state, item, loop] { ShopScreen::equip(*model, *state, item, loop); };
        page.tryOn = [model, item] { ShopScreen::toggleTryOn(model->shop(), item); };
    }
    return View(std::move(page)).environment<ShopMomentClockKey>(snapshot ? nullptr : local.clock);
}

View ShopScreen::body(Ctx& cx, Local& local) const
{
    AppModel* model = cx.env<AppModelKey>();
    if (!model)
        return View();
    const std::optional<ShopSnapshotState>& snapshot = cx.env<ShopSnapshotStateKey>();
    const std::optional<ShopLiveOverrides>& overrides = cx.env<ShopLiveOverridesKey>();
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    MainLoop* loop = cx.env<UIRuntimeKey>().resolvedLoop();
    Shop& shop = model->shop();

    // A snapshot shows its own segment whatever the view state; the control reads the same.
    Observable<ShopSegment>* bound = &local.segment;
    if (snapshot) {
        if (local.shownSegment.peek() != snapshot->segment)
            local.shownSegment.set(snapshot->segment);
        bound = &local.shownSegment;
    }
    const ShopSegment segment = bound->get();
    if (!snapshot && !local.clock && loop)
        local.clock = std::make_shared<ShopMomentClock>(*loop, model->clock());

    View control = FormSegmented<ShopSegment>{
        .options = {{ShopSegment::mascots, "Mascots", "pawprint.fill", false},
                    {ShopSegment::earn, "Earn", "fish.fill", earnBadge(shop)}},
        .selection = Binding<ShopSegment>{bound},
        .height = controlHeight,
        .fill = true,
        .accessibilityLabel = "Shop pages",
        .pageTabs = true,
    };

    Children items;
    // Stamped from a bitmap when a page's move or a moment repaints the screen around it.
    items.add(control.drawingCache().frame(controlWidth, std::nullopt).id(Key("segments")));

    const std::vector<ShopNotice>& notices = shop.notices();
    if (!notices.empty()) {
        const Animation change = FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade()
                                                                              : Theme::Motion::snappy());
        std::vector<View> banners;
        for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
            const ShopNotice notice = *it;
            Action<> reveal;
            if (const std::optional<std::filesystem::path> file = shop.noticeFileURL(notice))
                reveal = [model, path = file->string()] { model->actions().revealFile(path); };
            banners.push_back(
                View(ShopNoticeBanner{.notice = notice,
                                      .reveal = reveal,
                                      .dismiss =
                                          [model, notice, change] {
                                              ShellLog::log(
                                                  [&] { return ShellLogLine::shopNoticeDismissed(notice.title()); });
                                              withAnimation(change, [&] { model->shop().dismissNotice(notice.id); });
                                          }})
                    .transition(Transition::opacity())
                    .id(Key("notice." + std::to_string(notice.id))));
        }
        items.add(VStack(HAlign::center, 8, Children(std::move(banners))).id(Key("notices")));
    }

    // The page slot: the Earn page, a frozen morph, a mascot's page or the Mascots grid. A scene may lend the
    // screen a registry whose card frames an earlier layout filled in.
    ShopHeroBox* hero = cx.env<ShopHeroBoxKey>();
    if (!hero)
        hero = &local.hero;
    local.scroller = cx.env<EnclosingScrollKey>();
    const double pageWidth = hero->slotWidth > 0 ? hero->slotWidth : PanelMeasures::kWidth - 24;
    const auto grid = [&](std::optional<MascotID> selected, std::optional<MascotID> hovered,
                          Action<void(const CatalogItem&)> openItem) {
        // Stamped while it fades and shrinks away under an opening page.
        return View(ShopMascotsGrid{.selected = selected, .hovered = hovered, .open = std::move(openItem)})
            .pictureWhileMoving()
            .background(GeometryReader([hero](const GeometryProxy& proxy) {
                hero->slotWidth = proxy.size.width;
                return View();
            }))
            .environment<ShopHeroBoxKey>(hero);
    };
    const std::optional<MascotID> shown = snapshot ? snapshot->detail : local.detail.get();
    View page;
    if (segment == ShopSegment::earn) {
        page = View(ShopEarnView{}).transition(Transition::opacity()).id(Key("earn"));
    } else if (snapshot && snapshot->heroProgress && shown && Catalog::item(*shown)) {
        // A still frame of the morph: the grid fading and shrinking under the page growing out of the card.
        const double p = *snapshot->heroProgress;
        const double t = frozenGridFade(p);
        const std::optional<ShopHeroSource> from = hero->closingSource(shown);
        page = ZStack(
            Alignment::top(),
            {grid(shown, std::nullopt, {}).opacity(1 - t).scaleEffect(1 - 0.03 * t, UnitPoint::top()).id(Key("grid")),
             ShopDetailMorph::apply(detailPage(cx, local, *Catalog::item(*shown), snapshot, loop), p, from, pageWidth)
                 .id(Key("detail." + shown->rawValue()))});
    } else if (shown && Catalog::item(*shown)) {
        page = detailPage(cx, local, *Catalog::item(*shown), snapshot, loop)
                   .transition(reduceMotion ? Transition::opacity() : ShopHeroTransition::make(hero, pageWidth))
                   .id(Key("detail." + shown->rawValue()));
    } else {
        const double slow = qaSlow(model);
        const Animation gridMotion = FrozenAnimation::whileCapturing(Animation::easeOut(gridSeconds(slow)));
        std::optional<MascotID> hovered = snapshot ? snapshot->hovered
                                                   : (overrides ? overrides->hovered : std::nullopt);
        Action<void(const CatalogItem&)> openItem;
        if (!snapshot)
            openItem = [model, state = &local, reduceMotion](const CatalogItem& item) {
                open(*model, *state, item.id, reduceMotion);
            };
        page = grid(shown, hovered, openItem)
                   .onAppear([state = &local, reduceMotion, slow] {
                       // Back from a page whose card lies off screen: bring the card to the middle.
                       const std::optional<MascotID> card = std::exchange(state->hero.pendingScroll, std::nullopt);
                       if (card && state->scroller)
                           withAnimation(heroAnimation(reduceMotion, slow), [&] {
                               state->scroller->scrollTo(Key(card->rawValue()), UnitPoint::center());
                           });
                   })
                   // The animation goes on the whole transition, for both halves.
                   .transition(
                       Transition::asymmetric(Transition::opacity(),
                                              Transition::scale(0.97, UnitPoint::top()).combined(Transition::opacity()))
                           .animation(gridMotion))
                   .id(Key("grid"));
    }
    View slot = ZStack(Alignment::top(), {page}).coordinateSpace("shop.slot");
    // The visible part of the slot, in its own space: the scroll view's viewport seen from the slot.
    slot = slot.background(GeometryReader([hero, scroller = local.scroller](const GeometryProxy& proxy) {
        if (scroller) {
            const Rect window = proxy.frame("");
            const Rect viewport = scroller->viewportFrame();
            hero->visible = viewport.offsetBy(-window.x, -window.y);
            hero->slotInContent = -hero->visible->minY() + scroller->offset();
        } else {
            hero->visible.reset();
            hero->slotInContent.reset();
        }
        return View();
    }));
    items.add(slot.id(Key("slot")));

    PanelNavigation* navigation = &model->navigation();
    Observable<ShopSegment>* state = &local.segment;
    (void)navigation;
    std::shared_ptr<ShopMomentClock> clock = local.clock;
    const bool live = !snapshot;
    const std::optional<ShopSegment> overrideSegment = overrides ? overrides->segment : std::nullopt;
    View content = VStack(HAlign::center, 12, std::move(items))
                       .padding(EdgeInsets{4, 0, 0, 0})
                       .frame(View::Flex{.maxWidth = kInfinity, .alignment = Alignment::top()})
                       .onChange(segment,
                                 [model, state = &local](const ShopSegment&, const ShopSegment& now) {
                                     // Leaving for Earn closes a detail page without a card morph.
                                     if (now == ShopSegment::earn &&
                                         (state->detail.peek() || model->navigation().shopPreview.peek()))
                                         close(*model, *state, false);
                                 })
                       .onAppear([live, overrideSegment, state, model, screen = &local, loop,
                                  script = overrides.value_or(ShopLiveOverrides{})] {
                           if (!live)
                               return;
                           if (overrideSegment)
                               state->set(*overrideSegment);
                           if (script.detail)
                               runOverrides(*model, *screen, script, loop);
                       })
                       .onDisappear([navigation, clock] {
                           if (navigation->shopPreview.peek())
                               navigation->shopPreview.set(std::nullopt);
                           if (clock)
                               clock->stop();
                       });
    return pageHeight(content, "shop");
}

} // namespace qelvane
