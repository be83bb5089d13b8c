#include "App/Model/AppModel.h"

#include "App/AppInfo.h"
#include "App/LaunchOptions.h"
#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/SerialExecutor.h"
#include "Core/Settings/DefaultsFile.h"
#include "Mascot/Characters/MascotRoster.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Metrics/Providers/SystemMetricsProvider.h"
#include "Metrics/Readers/BatteryReader.h"
#include "Metrics/Readers/PowerProfileLowPowerMode.h"
#include "Metrics/Readers/ProcessDisplayName.h"
#include "Platform/Language/LiveLanguageTools.h"
#include "Platform/Linux/NetlinkPathMonitor.h"
#include "Platform/Linux/PowerProfilesClient.h"
#include "Platform/Net/CurlHttpTransport.h"
#include "Shop/Model/Catalog.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/Persistence/FileShopPersistence.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"
#include "Shop/State/SystemMonotonicSource.h"
#include "Weather/Service/OpenMeteoClient.h"

namespace qelvane {

namespace {

constexpr double kLastCheckBeforeReferenceSeconds = 7200;

UpdateState idleUpdates()
{
    const AppInfo& info = AppInfo::current();
    UpdateState state;
    state.version = info.version;
    state.build = info.build;
    return state;
}

// The machine's readers, with the battery's low-power mode taken from the power profile daemon.
SystemReaderEnvironment liveReaders()
{
    SystemReaderEnvironment environment = SystemReaderEnvironment::live();
    environment.factories.battery = [] {
        return std::make_unique<BatteryReader>(
            KernelTrees::live(), UptimeClock::live(),
            std::make_unique<PowerProfileLowPowerMode>(&PowerProfilesClient::activeProfile, UptimeClock::live()));
    };
    return environment;
}

// The forecast service over a transport of its own, on the wall clock.
class LiveWeatherClient final : public WeatherFetching {
public:
    explicit LiveWeatherClient(MainLoop& loop)
        : m_transport(loop, HttpTransport::userAgent(AppInfo::current().version)),
          m_client(m_transport, m_clock, withLanguageTools())
    {
    }
    HttpCall forecast(const WeatherLocation& place, ForecastCompletion completion) override
    {
        return m_client.forecast(place, std::move(completion));
    }
    HttpCall search(const std::string& query, const std::string& language, SearchCompletion completion) override
    {
        return m_client.search(query, language, std::move(completion));
    }

private:
    // Names in other scripts are searched in the languages they look like and by their readings.
    static OpenMeteoClient::Configuration withLanguageTools()
    {
        OpenMeteoClient::Configuration configuration;
        configuration.language = liveLanguageTools();
        return configuration;
    }

    SystemClock m_clock;
    CurlHttpTransport m_transport;
    OpenMeteoClient m_client;
};

AppModel::ProviderFactory providerFactory(const LaunchOptions& options)
{
    switch (AppModel::providerKind(options)) {
    case AppModel::ProviderKind::fixture:
        return [fixture = *options.fixture](Executor& worker, MainLoop& loop, const AppClock& clock) {
            return std::make_unique<MockMetricsProvider>(fixture, worker, loop, clock);
        };
    case AppModel::ProviderKind::mockLive:
        return [](Executor& worker, MainLoop& loop, const AppClock& clock) {
            return std::make_unique<MockMetricsProvider>(MockMetricsProvider::Live{AppModel::kMockSeed}, worker, loop,
                                                         clock);
        };
    case AppModel::ProviderKind::system:
        break;
    }
    return [](Executor& worker, MainLoop& loop, const AppClock&) {
        return std::make_unique<SystemMetricsProvider>(loop, worker, liveReaders());
    };
}

} // namespace

AppModel::AppModel(Parts parts)
    : m_loop(parts.loop)
    , m_clock(std::move(parts.clock))
    , m_samplingWorker(parts.samplingWorker ? std::move(parts.samplingWorker)
                                            : std::make_unique<SerialExecutor>("metrics"))
    , m_provider(parts.makeProvider(*m_samplingWorker, parts.loop, *m_clock))
    , m_actions(parts.actions ? std::move(parts.actions) : std::make_unique<AppActions>())
    , m_monotonic(parts.monotonic ? std::move(parts.monotonic) : std::make_unique<SystemMonotonicSource>())
    , m_activity(parts.activity ? std::move(parts.activity) : std::make_unique<FixedActivitySource>(0))
    , m_settings(std::move(parts.store))
    , m_metrics(MetricsStore::Dependencies{*m_provider, parts.loop, *m_clock, &m_settings.monitoring, nullptr})
    , m_renderer(MascotRoster::library(), parts.loop)
    , m_mascot(MascotAnimator::Dependencies{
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
      })
    , m_shop(Shop::Dependencies{
          .loop = parts.loop,
          .persistence = parts.shopPersistence ? std::move(parts.shopPersistence)
                                               : std::make_unique<InMemoryShopPersistence>(),
          .clock = *m_clock,
          .calendar = parts.calendar.value_or(Calendar::current()),
          .monotonic = *m_monotonic,
          .activity = *m_activity,
      })
    , m_weather(WeatherStore::Dependencies{
          .loop = parts.loop,
          .settings = m_settings.weather,
          .client = std::move(parts.weatherClient),
          .cache = std::move(parts.weatherCache),
          .pathMonitors = std::move(parts.pathMonitors),
          .cacheWriter = std::move(parts.weatherCacheWriter),
      })
    , m_updates(idleUpdates())
    , m_cardVisibility(std::move(parts.cardVisibility))
    , m_policy(m_settings, m_metrics)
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

AppModel::ProviderKind AppModel::providerKind(const LaunchOptions& options)
{
    if (options.fixture)
        return ProviderKind::fixture;
    if (options.forceMock)
        return ProviderKind::mockLive;
    return ProviderKind::system;
}

std::shared_ptr<DefaultsStore> AppModel::liveSettingsStore(const LaunchOptions& options,
                                                           std::span<const std::string> launchArguments)
{
    if (options.skipOnboarding)
        return DefaultsStore::ephemeral(launchArguments);
    return std::make_shared<DefaultsStore>(std::make_shared<DefaultsFile>(DefaultsFile::standardPath()));
}

std::unique_ptr<AppModel> AppModel::live(const LaunchOptions& options, MainLoop& loop,
                                         std::span<const std::string> launchArguments,
                                         std::unique_ptr<ShopPersistence> shopPersistence, Desktop desktop)
{
    auto clock = std::make_unique<SystemClock>();
    if (!shopPersistence) {
        if (options.skipOnboarding)
            shopPersistence = std::make_unique<InMemoryShopPersistence>(
                ShopDemos::state(ShopDemo::midGame, clock->now(), Calendar::current()));
        else
            shopPersistence = std::make_unique<FileShopPersistence>(
                FileShopPersistence::liveURL(), FileShopPersistence::kLiveBackupIntervalSeconds, *clock);
    }
    auto model = std::make_unique<AppModel>(Parts{
        .loop = loop,
        .store = liveSettingsStore(options, launchArguments),
        .clock = std::move(clock),
        .samplingWorker = nullptr,
        .makeProvider = providerFactory(options),
        .shopPersistence = std::move(shopPersistence),
        .weatherClient = std::make_shared<LiveWeatherClient>(loop),
        .weatherCache = WeatherCache::forSession(options.skipOnboarding),
        .pathMonitors = NetlinkPathMonitor::factory(),
        .desktop = desktop,
    });
    // Its own change handling runs: the first-run flow counts as done for this session.
    if (options.skipOnboarding)
        model->settings().general.hasCompletedOnboarding.set(true);
    model->mascot().setUserIdleOverride(options.idleSecondsOverride);
    return model;
}

std::unique_ptr<AppModel> AppModel::snapshot(MetricsFixture fixture, MainLoop& loop,
                                             std::span<const std::string> launchArguments,
                                             std::optional<ShopState> shop, std::vector<ShopNoticeKind> shopNotices)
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
    });
    // Announces the sample to the store's observers, as a first live sample would.
    model->metrics().load(fixture);
    model->mascot().settle(MetricsFixtures::snapshot(fixture), reference);
    model->updates().modify([&](UpdateState& updates) {
        updates.isAvailable = true;
        updates.phase = UpdateState::Phase::upToDate;
        updates.lastCheck = reference.addingSeconds(-kLastCheckBeforeReferenceSeconds);
        updates.automaticallyChecks = true;
        updates.automaticallyDownloads = false;
        updates.progress.reset();
        updates.needsAttention = false;
    });
    return model;
}

} // namespace qelvane
