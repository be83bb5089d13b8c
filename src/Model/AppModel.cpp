#include "Model/AppModel.h"

#include "Model/AppInfo.h"
#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/SerialExecutor.h"
#include "Mascot/Characters/MascotRoster.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Metrics/Readers/Processes/ProcessDisplayName.h"
#include "Shop/Model/Catalog.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"
#include "Shop/State/SystemMonotonicSource.h"

namespace qelvane {

namespace {

constexpr double kLastCheckBeforeReferenceSeconds = 7200;

} // namespace

AppModel::AppModel(Parts parts)
    : m_loop(parts.loop), m_clock(std::move(parts.clock)),
      m_samplingWorker(parts.samplingWorker ? std::move(parts.samplingWorker)
                                            : std::make_unique<SerialExecutor>("metrics")),
      m_provider(parts.makeProvider(*m_samplingWorker, parts.loop, *m_clock)),
      m_actions(parts.actions ? std::move(parts.actions) : std::make_unique<AppActions>()),
      m_monotonic(parts.monotonic ? std::move(parts.monotonic) : std::make_unique<SystemMonotonicSource>()),
      m_activity(parts.activity ? std::move(parts.activity) : std::make_unique<FixedActivitySource>(0)),
      m_settings(std::move(parts.store)),
      m_metrics(MetricsStore::Dependencies{*m_provider, parts.loop, *m_clock, &m_settings.monitoring, nullptr}),
      m_renderer(MascotRoster::library(), parts.loop),
      m_mascot(MascotAnimator::Dependencies{
          .settings = m_settings,
          .renderer = m_renderer,
          .library = MascotRoster::library(),
          .loop = parts.loop,
          .clock = *m_clock,
          .userIdle = parts.desktop.userIdle,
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

} // namespace qelvane
