#include "App/Live/LiveAppModel.h"

#include "Model/LaunchOptions.h"
#include "Model/AppInfo.h"
#include "Core/Settings/DefaultsFile.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Metrics/Providers/SystemMetricsProvider.h"
#include "Metrics/Readers/Power/BatteryReader.h"
#include "Metrics/Readers/Power/PowerProfileLowPowerMode.h"
#include "Platform/Language/LiveLanguageTools.h"
#include "Platform/Linux/NetlinkPathMonitor.h"
#include "Platform/Linux/PowerProfilesClient.h"
#include "Platform/Linux/UDisksVolumeEjector.h"
#include "Platform/Net/CurlHttpTransport.h"
#include "Shop/Debug/ShopDemo.h"
#include "Shop/Persistence/FileShopPersistence.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"
#include "Weather/Service/OpenMeteoClient.h"

namespace qelvane {

namespace {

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

// The forecast service over the app's transport, on the wall clock.
class LiveWeatherClient final : public WeatherFetching {
public:
    LiveWeatherClient(std::shared_ptr<HttpTransport> transport, const QaSwitches& qa)
        : m_transport(std::move(transport)), m_client(*m_transport, m_clock, withLanguageTools(qa))
    {}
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
    static OpenMeteoClient::Configuration withLanguageTools(const QaSwitches& qa)
    {
        OpenMeteoClient::Configuration configuration;
        configuration.language = liveLanguageTools();
        // A mirror or a test server in place of the compiled-in services.
        configuration.applyEndpointOverrides(qa.lookup());
        return configuration;
    }

    SystemClock m_clock;
    std::shared_ptr<HttpTransport> m_transport;
    OpenMeteoClient m_client;
};

AppModel::ProviderFactory providerFactory(const LaunchOptions& options)
{
    std::optional<std::filesystem::path> overrides;
    if (const auto path = options.qa.value("QELVANE_MOCK_OVERRIDES"))
        overrides = *path;
    switch (LiveAppModel::providerKind(options)) {
    case LiveAppModel::ProviderKind::fixture:
        return [fixture = *options.fixture, overrides](Executor& worker, MainLoop& loop, const AppClock& clock) {
            return std::make_unique<MockMetricsProvider>(fixture, worker, loop, clock, overrides);
        };
    case LiveAppModel::ProviderKind::mockLive:
        return [overrides](Executor& worker, MainLoop& loop, const AppClock& clock) {
            return std::make_unique<MockMetricsProvider>(MockMetricsProvider::Live{AppModel::kMockSeed}, worker, loop,
                                                         clock, overrides);
        };
    case LiveAppModel::ProviderKind::system: break;
    }
    return [](Executor& worker, MainLoop& loop, const AppClock&) {
        return std::make_unique<SystemMetricsProvider>(loop, worker, liveReaders());
    };
}

} // namespace

LiveAppModel::ProviderKind LiveAppModel::providerKind(const LaunchOptions& options)
{
    if (options.fixture)
        return ProviderKind::fixture;
    if (options.forceMock)
        return ProviderKind::mockLive;
    return ProviderKind::system;
}

std::shared_ptr<DefaultsStore> LiveAppModel::settingsStore(const LaunchOptions& options,
                                                           std::span<const std::string> launchArguments)
{
    if (options.skipOnboarding)
        return DefaultsStore::ephemeral(launchArguments);
    return std::make_shared<DefaultsStore>(std::make_shared<DefaultsFile>(DefaultsFile::standardPath()));
}

std::unique_ptr<AppModel> LiveAppModel::make(const LaunchOptions& options, MainLoop& loop,
                                             std::span<const std::string> launchArguments,
                                             std::unique_ptr<ShopPersistence> shopPersistence, AppDesktop desktop)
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
    // The app's one HTTP transport: the forecast and the public-address lookup share it.
    auto http = std::make_shared<CurlHttpTransport>(loop, HttpTransport::userAgent(AppInfo::current().version));
    auto model = std::make_unique<AppModel>(AppModel::Parts{
        .loop = loop,
        .store = settingsStore(options, launchArguments),
        .clock = std::move(clock),
        .samplingWorker = nullptr,
        .makeProvider = providerFactory(options),
        .shopPersistence = std::move(shopPersistence),
        .weatherClient = std::make_shared<LiveWeatherClient>(http, options.qa),
        .weatherCache = WeatherCache::forSession(options.skipOnboarding,
                                                 options.qa.lookup(AppDataLocation::processEnvironment)),
        .pathMonitors = NetlinkPathMonitor::factory(),
        .desktop = desktop,
        // --idle-seconds (or --awake) wins over the QA switch.
        .pinnedIdleSeconds = options.idleSecondsOverride
            ? options.idleSecondsOverride
            : MascotAnimator::idleSecondsSwitch(options.qa.value("QELVANE_QA_IDLE_SECONDS")),
        .http = http,
        .volumeEjector = std::make_shared<UDisksVolumeEjector>(loop),
    });
    // Its own change handling runs: the first-run flow counts as done for this session.
    if (options.skipOnboarding)
        model->settings().general.hasCompletedOnboarding.set(true);
    model->setQaSwitches(options.qa);
    return model;
}

} // namespace qelvane
