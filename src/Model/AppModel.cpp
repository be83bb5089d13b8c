#include "Model/AppModel.h"

#include "Model/AppInfo.h"
#include "Model/DesktopActivitySource.h"
#include "Model/PinnedUserIdle.h"
#include "Core/Runtime/Log.h"
#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/SerialExecutor.h"
#include "Core/Util/Format.h"
#include "Mascot/Characters/MascotRoster.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Metrics/Readers/Processes/ProcessDisplayName.h"
#include "Shop/Model/Catalog.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"
#include "Shop/State/SystemMonotonicSource.h"

#include <algorithm>

namespace qelvane {

namespace {

constexpr double kLastCheckBeforeReferenceSeconds = 7200;
constexpr std::string_view kWeatherCard = "weather";

// The shop's activity source: the one given, else the mascot's idle source, else always active.
std::unique_ptr<UserActivitySource> activitySource(std::unique_ptr<UserActivitySource> given, UserIdleSource* idle)
{
    if (given)
        return given;
    if (idle)
        return std::make_unique<DesktopActivitySource>(*idle);
    return std::make_unique<FixedActivitySource>(0);
}

} // namespace

AppModel::AppModel(Parts parts)
    : m_loop(parts.loop), m_clock(std::move(parts.clock)),
      m_samplingWorker(parts.samplingWorker ? std::move(parts.samplingWorker)
                                            : std::make_unique<SerialExecutor>("metrics")),
      m_provider(parts.makeProvider(*m_samplingWorker, parts.loop, *m_clock)),
      m_actions(parts.actions ? std::move(parts.actions) : std::make_unique<AppActions>()),
      m_monotonic(parts.monotonic ? std::move(parts.monotonic) : std::make_unique<SystemMonotonicSource>()),
      m_pinnedIdle(parts.pinnedIdleSeconds ? std::make_unique<PinnedUserIdle>(*parts.pinnedIdleSeconds) : nullptr),
      m_userIdle(m_pinnedIdle ? m_pinnedIdle.get() : parts.desktop.userIdle),
      m_activity(activitySource(std::move(parts.activity), m_userIdle)), m_settings(std::move(parts.store)),
      m_metrics(MetricsStore::Dependencies{*m_provider, parts.loop, *m_clock, &m_settings.monitoring, nullptr}),
      m_renderer(MascotRoster::library(), parts.loop),
      m_mascot(MascotAnimator::Dependencies{
          .settings = m_settings,
          .renderer = m_renderer,
          .library = MascotRoster::library(),
          .loop = parts.loop,
          .clock = *m_clock,
          .userIdle = m_userIdle,
          .sessionPause = parts.desktop.sessionPause,
          .reduceMotion = parts.desktop.reduceMotion,
          .lowPower = parts.desktop.lowPower,
          .catalogName = [](const MascotID& id) -> std::optional<std::string> {
              const CatalogItem* item = Catalog::item(id);
              return item ? std::optional<std::string>(item->name) : std::nullopt;
          },
          .splitProcessName = ProcessDisplayName::partsAs<MoodLine::ProcessNameParts>,
          .calendar = parts.calendar,
      }),
      m_shop(Shop::Dependencies{
          .loop = parts.loop,
          .persistence = parts.shopPersistence ? std::move(parts.shopPersistence)
                                               : std::make_unique<InMemoryShopPersistence>(),
          .clock = *m_clock,
          .calendar = parts.calendar.value_or(Calendar::current()),
          .monotonic = *m_monotonic,
          .activity = *m_activity,
      }),
      m_weather(WeatherStore::Dependencies{
          .loop = parts.loop,
          .settings = m_settings.weather,
          .clock = m_clock.get(),
          .client = std::move(parts.weatherClient),
          .cache = std::move(parts.weatherCache),
          .pathMonitors = std::move(parts.pathMonitors),
          .cacheWriter = std::move(parts.weatherCacheWriter),
      }),
      m_updates(AppInfo::current()), m_shell(parts.shell ? std::move(parts.shell) : std::make_unique<ShellStatus>()),
      m_cardVisibility(std::move(parts.cardVisibility)), m_policy(m_settings, m_metrics), m_http(std::move(parts.http)),
      m_volumeEjector(std::move(parts.volumeEjector))
{
    wire();
}

AppModel::~AppModel() = default;

void AppModel::setActions(std::unique_ptr<AppActions> actions)
{
    m_actions = actions ? std::move(actions) : std::make_unique<AppActions>();
}

void AppModel::setCardVisibility(CardVisibility visibility)
{
    m_cardVisibility = std::move(visibility);
    // A fresh token: the old one watches only what the previous function read.
    m_weatherDemand = ObservationToken::started(m_loop, m_lifetime.guard([this] { updateWeatherDemand(); }));
}

std::unique_ptr<AppModel> AppModel::snapshot(MetricsFixture fixture, MainLoop& loop,
                                             std::span<const std::string> launchArguments,
                                             std::optional<ShopState> shop, std::vector<ShopNoticeKind> shopNotices,
                                             std::unique_ptr<ShellStatus> shell)
{
    const Date reference = MetricsFixtures::referenceDate();
    const Calendar calendar = Calendar::current();
    if (!shop)
        shop = ShopDemos::state(ShopDemo::midGame, reference, calendar);
    auto model = std::make_unique<AppModel>(Parts{
        .loop = loop,
        .store = DefaultsStore::ephemeral(launchArguments),
        .clock = std::make_unique<FixedClock>(reference),
        // Jobs would run as loop tasks, but nobody asks: the model is never started.
        .samplingWorker = std::make_unique<LoopExecutor>(loop),
        .makeProvider =
            [fixture](Executor& worker, MainLoop& mainLoop, const AppClock& clock) {
                return std::make_unique<MockMetricsProvider>(fixture, worker, mainLoop, clock);
            },
        .shopPersistence = std::make_unique<InMemoryShopPersistence>(std::move(shop), std::move(shopNotices)),
        .weatherCacheWriter = std::make_unique<LoopExecutor>(loop),
        .calendar = calendar,
        .shell = std::move(shell),
    });
    // Announces the sample to the store's observers, as a first live sample would.
    model->metrics().load(fixture);
    model->mascot().settle(MetricsFixtures::snapshot(fixture), reference);
    UpdateStatus& updates = model->updates();
    updates.setIsAvailable(true);
    updates.setPhase(UpdateStatus::Phase::upToDate());
    updates.setCanCheck(true);
    updates.setLastCheck(reference.addingSeconds(-kLastCheckBeforeReferenceSeconds));
    updates.mirrorAutomaticallyChecks(true);
    return model;
}

void AppModel::wire()
{
    m_mascot.equip(m_shop.inventory().equipped());
    m_needsSetting = ObservationToken::started(m_loop, m_lifetime.guard([this] { m_policy.updateMenuBarNeeds(); }));
    m_weatherDemand = ObservationToken::started(m_loop, m_lifetime.guard([this] { updateWeatherDemand(); }));

    // The model's observer is the first; the notification controller's runs after it.
    m_metrics.addObserver(m_lifetime.guard([this](const MetricsSnapshot& snapshot) { observeSample(snapshot); }));

    m_shop.inventory().onEquip = m_lifetime.guard([this](const MascotID& id) {
        m_mascot.equip(id);
        m_events.post(AppEvent::mascotEquipped(id));
    });
    m_shop.onTryOnChange = m_lifetime.guard([this](const std::optional<MascotID>& id) { m_mascot.setTryOn(id); });
    m_goldenFishSetting = ObservationToken::started(m_loop, m_lifetime.guard([this] {
        m_shop.economy().goldenFish().setEnabled(m_settings.mascot.goldenFish.get());
    }));
    m_shop.achievements().onUnlock = m_lifetime.guard([this](AchievementID id) {
        m_events.post(AppEvent::achievementUnlocked(id));
        m_mascot.celebrate();
    });
    m_shop.onNotice = m_lifetime.guard([this](const ShopNotice& notice) {
        const auto& kind = notice.kind.value;
        if (std::holds_alternative<ShopNoticeKind::StreakSaved>(kind) ||
            std::holds_alternative<ShopNoticeKind::SecretUnlocked>(kind))
            m_mascot.celebrate();
    });
    m_events.subscribe(m_lifetime.guard([this](const AppEvent& event) {
        m_shop.economy().handle(event);
        if (event.kind() == AppEvent::Kind::mascotPurchased)
            m_mascot.celebrate();
    }));
}

void AppModel::updateWeatherDemand()
{
    const bool panelOpen = m_metrics.demand().isPanel();
    if (m_weather.panelOpen() != panelOpen)
        m_weather.setPanelOpen(panelOpen);
    // The effective Overview layout decides; reading it through the installed function makes this token
    // follow the layout and the legacy hidden list.
    const bool cardVisible = m_cardVisibility && m_cardVisibility(m_settings, kWeatherCard);
    if (m_weather.cardVisible() != cardVisible)
        m_weather.setCardVisible(cardVisible);
}

void AppModel::observeSample(const MetricsSnapshot& snapshot)
{
    const Date now = m_clock->now();
    m_economyFeed.recordLoad(snapshot);
    if (const auto episode = m_policy.update(snapshot, now))
        celebrateCalm(*episode, now);

    const MascotMood before = m_mascot.state().mood;
    m_mascot.ingest(snapshot);
    if (m_mascot.state().mood != before)
        m_events.post(AppEvent::moodEntered(m_mascot.state().mood));

    m_economyFeed.recordProgress(snapshot, m_mascot.sessionMeters());
}

std::string AppModel::cheerText(const CheerDetector::Episode& episode)
{
    std::string subject = "Your computer";
    if (episode.culprit)
        subject = ProcessDisplayName::text(*episode.culprit);
    return subject + " calmed down after " + Format::elapsed(episode.duration);
}

void AppModel::celebrateCalm(const CheerDetector::Episode& episode, Date now)
{
    const std::string text = cheerText(episode);
    m_lastCheer = Cheer{text, now};
    m_mascot.celebrate();
    Log::shell("cheer: " + text);
}

void AppModel::start()
{
    m_mascot.equip(m_shop.inventory().equipped());
    m_metrics.start();
    // Installs the pause watch once, reloads the frames and rebuilds the frame timer.
    m_mascot.start();
    m_shop.start();
    m_weather.start();
    m_events.post(AppEvent::appLaunched(!m_settings.general.hasCompletedOnboarding.peek()));
}

void AppModel::stop()
{
    m_metrics.stop();
    m_mascot.stop();
    m_shop.stop();
    m_weather.stop();
}

} // namespace qelvane
