#pragma once

#include "Ports/AppDesktop.h"
#include "Model/EconomySampleFeed.h"
#include "Model/SamplingPolicy.h"
#include "Model/ShellStatus.h"
#include "Model/Updates/UpdateStatus.h"
#include "Core/Events/EventBus.h"
#include "Core/Navigation/AppActions.h"
#include "Core/Navigation/PanelNavigation.h"
#include "Core/Net/HttpTransport.h"
#include "Core/Runtime/Executor.h"
#include "Core/Runtime/Lifetime.h"
#include "Core/Runtime/MainLoop.h"
#include "Core/Runtime/ObservationToken.h"
#include "Core/Runtime/QaSwitches.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Util/AppClock.h"
#include "Core/Volumes/VolumeEjecting.h"
#include "Mascot/Engine/MascotAnimator.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Metrics/Providers/MetricsProviding.h"
#include "Metrics/Store/MetricsStore.h"
#include "Shop/Persistence/ShopPersistence.h"
#include "Shop/State/MonotonicSource.h"
#include "Shop/State/Shop.h"
#include "Shop/State/UserActivitySource.h"
#include "Weather/Store/WeatherStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qelvane {

// The root object: settings, metrics, the tray mascot, the shop, the event bus, navigation, weather, the
// update state and the shell status, built in that order over the parts it is given and wired together.
// Building it starts nothing; start() starts the stores and stop() stops them and saves the shop.
// Main thread only; every callback it installs does nothing once it is gone.
class AppModel {
public:
    // Makes the metrics provider; it samples on `worker` and hands its records to `loop`.
    using ProviderFactory =
        std::function<std::unique_ptr<MetricsProviding>(Executor& worker, MainLoop& loop, const AppClock& clock)>;

    using Desktop = AppDesktop;

    // Whether the Overview shows the card with the id. The model does not know the card kinds: the app
    // installs the layout resolver's answer. Without one no card counts as shown.
    using CardVisibility = std::function<bool(const AppSettings& settings, std::string_view id)>;

    struct Parts {
        MainLoop& loop;
        std::shared_ptr<DefaultsStore> store;
        std::unique_ptr<AppClock> clock;
        std::unique_ptr<Executor> samplingWorker;
        ProviderFactory makeProvider;
        std::unique_ptr<AppActions> actions = nullptr; // none: every action does nothing
        std::unique_ptr<ShopPersistence> shopPersistence = nullptr; // none: an empty shop kept in memory
        std::shared_ptr<WeatherFetching> weatherClient = nullptr; // none: the weather is never fetched
        WeatherCache weatherCache = {}; // none: no weather file
        PathMonitorFactory pathMonitors = {}; // none: no network watch
        std::unique_ptr<Executor> weatherCacheWriter = nullptr; // none: a utility worker of its own
        std::unique_ptr<MonotonicSource> monotonic = nullptr; // none: the machine's boot-time clock
        // none: the idle time the mascot asks for (below), where no answer counts as away; without a desktop
        // idle source, the user counts as active
        std::unique_ptr<UserActivitySource> activity = nullptr;
        Desktop desktop = {};
        // A QA switch's idle time, asked by the mascot and the shop in place of the desktop's.
        std::optional<double> pinnedIdleSeconds = std::nullopt;
        std::optional<Calendar> calendar = std::nullopt; // none: the user's time zone
        CardVisibility cardVisibility = nullptr; // none: no card counts as shown
        std::unique_ptr<ShellStatus> shell = nullptr; // none: a new one in its initial state
        std::shared_ptr<HttpTransport> http = nullptr; // none: online lookups fail at once
        std::shared_ptr<VolumeEjecting> volumeEjector = nullptr; // none: ejecting fails at once
    };

    // The mock provider's seed for --mock.
    static constexpr std::uint64_t kMockSeed = 42;

    explicit AppModel(Parts parts);
    ~AppModel();
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    // A model for headless rendering, independent of every other call: settings in memory, seeded only
    // from the launch arguments' settings keys ("-general.hasCompletedOnboarding true"); a mock provider
    // fixed on the fixture, never asked while the model is not started; the metrics store loaded with
    // the fixture's sample and chart histories; the mascot settled on it; the mid-game demo shop (or
    // `shop`) in memory with `shopNotices`; a clock fixed at the fixtures' reference date; a weather store with no client and no cache; an
    // up-to-date update state; `shell` as the shell status (the healthy one unless given). Nothing is read
    // from or written to the user's files. `loop` must outlive the model.
    static std::unique_ptr<AppModel> snapshot(MetricsFixture fixture, MainLoop& loop,
                                              std::span<const std::string> launchArguments,
                                              std::optional<ShopState> shop = std::nullopt,
                                              std::vector<ShopNoticeKind> shopNotices = {},
                                              std::unique_ptr<ShellStatus> shell = ShellStatus::snapshot());

    // Starts the metrics loop, the mascot, the shop and the weather, then posts appLaunched. Again after a
    // stop, the stores decide whether they restart.
    void start();
    // Stops the metrics loop, the mascot's frame timer, the shop (which saves at once) and the weather.
    void stop();

    AppSettings& settings() { return m_settings; }
    MetricsStore& metrics() { return m_metrics; }
    // The loop the model was made on, so scene catalogues can make models beside it.
    MainLoop& loop() { return m_loop; }
    MascotAnimator& mascot() { return m_mascot; }
    MascotRenderer& renderer() { return m_renderer; }
    Shop& shop() { return m_shop; }
    PanelNavigation& navigation() { return m_navigation; }
    EventBus& events() { return m_events; }
    WeatherStore& weather() { return m_weather; }
    const AppClock& clock() const { return *m_clock; }
    // The shell services' state: the login item, the notification permission and the global shortcut
    // write it; the screens and the tray menu read it.
    ShellStatus& shell() { return *m_shell; }
    const ShellStatus& shell() const { return *m_shell; }
    // The run's QA switches, for the screens: none unless the start or a test sets them (before mounting).
    const QaSwitches& qa() const { return m_qa; }
    void setQaSwitches(QaSwitches qa) { m_qa = std::move(qa); }
    // Stays the same object for the model's life: callers may keep it across setActions().
    AppActions& actions() { return m_actionsRelay; }
    // The shell replaces the do-nothing actions once its windows exist; actions() then reaches them.
    void setActions(std::unique_ptr<AppActions> actions);
    // Replaces the card visibility and decides the weather store's demand again with it.
    void setCardVisibility(CardVisibility visibility);
    const MetricsProviding& provider() const { return *m_provider; }
    const UpdateStatus& updates() const { return m_updates; }
    UpdateStatus& updates() { return m_updates; }
    // The app's one HTTP transport and the disk service's ejector; null when the model has none.
    HttpTransport* http() const { return m_http.get(); }
    VolumeEjecting* volumeEjector() const { return m_volumeEjector.get(); }

    // Working state of the wiring, for the screens and tests.
    const SamplingPolicy& samplingPolicy() const { return m_policy; }
    SamplingPolicy& samplingPolicy() { return m_policy; }
    double lastMeters() const { return m_economyFeed.lastMeters(); }
    const std::optional<std::uint64_t>& lastDownBytes() const { return m_economyFeed.lastDownBytes(); }
    // The last calm-down message and when it was shown.
    struct Cheer {
        std::string text;
        Date at;
        bool operator==(const Cheer&) const = default;
    };
    const std::optional<Cheer>& lastCheer() const { return m_lastCheer; }

    // "Firefox calmed down after 2m 30s"; "Your computer" when nobody is to blame.
    static std::string cheerText(const CheerDetector::Episode& episode);

private:
    // Hands every call to the actions set now: the tray and the screens are built before the shell's
    // actions exist and keep this one.
    class ActionsRelay final : public AppActions {
    public:
        explicit ActionsRelay(std::unique_ptr<AppActions>& target) : m_target(target) {}
        void closePanel() override { m_target->closePanel(); }
        void openActivityMonitor() override { m_target->openActivityMonitor(); }
        bool canOpenActivityMonitor() const override { return m_target->canOpenActivityMonitor(); }
        void quitApp() override { m_target->quitApp(); }
        void revealFile(const std::string& path) override { m_target->revealFile(path); }
        void setPreferredPanelHeight(double heightPt) override { m_target->setPreferredPanelHeight(heightPt); }
        void openLoginItemsSettings() override { m_target->openLoginItemsSettings(); }
        void openNotificationSettings() override { m_target->openNotificationSettings(); }
        bool canOpenNotificationSettings() const override { return m_target->canOpenNotificationSettings(); }
        void requestNotificationPermission() override { m_target->requestNotificationPermission(); }
        void sendTestNotification() override { m_target->sendTestNotification(); }

    private:
        std::unique_ptr<AppActions>& m_target;
    };

    void wire();
    void observeSample(const MetricsSnapshot& snapshot);
    void celebrateCalm(const CheerDetector::Episode& episode, Date now);
    void updateWeatherDemand();

    MainLoop& m_loop;
    std::unique_ptr<AppClock> m_clock;
    std::unique_ptr<Executor> m_samplingWorker;
    std::unique_ptr<MetricsProviding> m_provider;
    std::unique_ptr<AppActions> m_actions;
    ActionsRelay m_actionsRelay{m_actions};
    std::unique_ptr<MonotonicSource> m_monotonic;
    std::unique_ptr<UserIdleSource> m_pinnedIdle;
    UserIdleSource* m_userIdle; // the one idle source of the mascot and the shop; null when none
    std::unique_ptr<UserActivitySource> m_activity;
    AppSettings m_settings;
    MetricsStore m_metrics;
    MascotRenderer m_renderer;
    MascotAnimator m_mascot;
    Shop m_shop;
    EventBus m_events;
    PanelNavigation m_navigation;
    WeatherStore m_weather;
    UpdateStatus m_updates;
    std::unique_ptr<ShellStatus> m_shell;
    QaSwitches m_qa;
    CardVisibility m_cardVisibility;

    EconomySampleFeed m_economyFeed{m_shop.economy()};
    ObservationToken m_goldenFishSetting;
    ObservationToken m_needsSetting;
    ObservationToken m_weatherDemand;
    SamplingPolicy m_policy;
    std::optional<Cheer> m_lastCheer;
    std::shared_ptr<HttpTransport> m_http;
    std::shared_ptr<VolumeEjecting> m_volumeEjector;

    Lifetime m_lifetime; // last: callbacks check it first
};

} // namespace qelvane
