#include "App/Live/LiveApp.h"

#include "App/Live/LiveAppModel.h"
#include "Core/Util/XdgBaseDirectories.h"
#include "Model/AppInfo.h"
#include "App/OverviewCardVisibility.h"
#include "App/Shell/SettingsShortcutField.h"
#include "App/Live/LiveUpdater.h"
#include "App/Move/MoveToApplications.h"
#include "Platform/Update/ProcessRelauncher.h"
#include "Model/Updates/WhatsNewLaunch.h"
#include "UI/StatusItem/StatusItemText.h"
#include "Core/Runtime/Log.h"
#include "Core/Settings/DefaultsStore.h"
#include "Core/Util/AppClock.h"
#include "Core/Util/AppDataLocation.h"
#include "Core/Util/RawEnum.h"
#include "Shop/Persistence/FileShopPersistence.h"
#include "Shop/Persistence/PosixFileLayer.h"
#include "Platform/Linux/FileReveal.h"
#include "Platform/Shell/PanelContent.h"
#include "Toolkit/Views/LoopAnimationClock.h"
#include "UI/Screens/Root/PanelRootView.h"
#include "UI/Screens/Settings/SettingsMenuBarPreview.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <iostream>
#include <string>

namespace qelvane {

namespace {

using namespace std::chrono_literals;

// The screens' actions that only the shell can carry out.
class LiveActions final : public AppActions {
public:
    explicit LiveActions(LiveApp& app) : m_app(app) {}
    void closePanel() override { m_app.panel().close(); }
    void quitApp() override { m_app.terminate(); }
    void openActivityMonitor() override
    {
        if (!m_app.shell().openSystemMonitor())
            Log::shell("no system monitor found to open");
    }
    bool canOpenActivityMonitor() const override { return m_app.shell().hasSystemMonitor(); }
    void setPreferredPanelHeight(double heightPt) override { m_app.panel().setContentHeight(heightPt); }
    void openNotificationSettings() override
    {
        if (NotificationController* notifications = m_app.notifications())
            notifications->openSystemSettings();
    }
    bool canOpenNotificationSettings() const override
    {
        const NotificationController* notifications = m_app.notifications();
        return notifications && notifications->canOpenSystemSettings();
    }
    void requestNotificationPermission() override
    {
        if (NotificationController* notifications = m_app.notifications())
            notifications->requestPermissionIfNeeded([](bool) {});
    }
    void sendTestNotification() override
    {
        if (NotificationController* notifications = m_app.notifications())
            notifications->sendTestNotification();
    }
    void revealFile(const std::string& path) override { FileReveal::reveal(path); }

private:
    LiveApp& m_app;
};

std::optional<double> grantSeconds(const QaSwitches& qa)
{
    const std::optional<std::string> value = qa.value("QELVANE_QA_GRANT_SECONDS");
    if (!value)
        return std::nullopt;
    const char* text = value->c_str();
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (end == text || !(seconds > 0))
        return std::nullopt;
    return seconds;
}

// The end of a line that says what became of the shop at a save.
std::string saveReport(std::optional<ShopPersistence::SaveOutcome> outcome)
{
    switch (outcome.value_or(ShopPersistence::SaveOutcome::inMemory)) {
    case ShopPersistence::SaveOutcome::written: return "shop saved";
    case ShopPersistence::SaveOutcome::inMemory: return "shop kept in memory only";
    case ShopPersistence::SaveOutcome::off: return "shop not saved (saving is off in this run)";
    case ShopPersistence::SaveOutcome::failed: return "shop not saved (the save file could not be written)";
    }
    return "shop not saved";
}

// Stateless: the read-only store's clock is as good as the model's.
const SystemClock& wallClock()
{
    static const SystemClock clock;
    return clock;
}

} // namespace

LiveApp::LiveApp(const LaunchOptions& options, LiveShell& shell, std::vector<std::string> arguments)
    : m_options(options), m_shell(shell), m_arguments(std::move(arguments))
{}

LiveApp::~LiveApp()
{
    m_shell.watchSessionEnd(nullptr);
    PanelContent::setFactory(nullptr);
}

std::optional<std::filesystem::path> LiveApp::shopDirectory() const
{
    if (m_options.skipOnboarding)
        return std::nullopt;
    return FileShopPersistence::liveURL().parent_path();
}

bool LiveApp::takeInstance(const std::filesystem::path& directory)
{
    const std::string& build = AppInfo::current().build;
    m_instance = SingleInstance::acquire(directory, build);
    if (!m_instance)
        m_instance = SingleInstance::takeOverFromOlderCopy(directory, build, m_processes, m_shell.instanceChannel());
    return m_instance != nullptr;
}

std::optional<int> LiveApp::launch()
{
    watchSignals();
    const auto directory = shopDirectory();
    if (directory && !m_options.qa.has("QELVANE_ALLOW_MULTIPLE") && !takeInstance(*directory)) {
        Log::shell("another Qelvane owns " + directory->string() + ": asking it to open its panel, exiting");
        InstanceChannel& channel = m_shell.instanceChannel();
        if (SingleInstance::handOver(*directory, InstanceRequest::openPanel, channel))
            return 0;
        // Nothing opened: say so rather than leave the user waiting for a panel.
        const std::string error = channel.lastError();
        Log::shell("the running copy did not take the request" + (error.empty() ? "" : ": " + error));
        std::cerr << "qelvane: another Qelvane owns " << directory->string()
                  << " but could not be asked to open its panel" << (error.empty() ? "" : " (" + error + ")") << '\n'
                  << std::flush;
        return 1;
    }
    // Listening at once, before the model is built: a copy started at the same instant finds the server
    // (its request waits for the main loop, which runs once everything is built).
    listenForOtherCopies();
    // After the hand-over: a second copy never talks to the system bus.
    m_shell.watchSessionEnd([this](SessionEnd end) { sessionEnding(end); });

    // Every animated view's frames and time come from the main loop's frame ticker, through one clock.
    m_animationClock = std::make_shared<views::LoopAnimationClock>(m_shell.loop());
    m_frameClock = std::make_unique<FrameClock>(m_shell.loop(), m_animationClock,
                                                FrameClock::Options{.stats = m_options.qa.has("QELVANE_FRAMECLOCK_STATS")});
    SettingsShortcutField::installLive(m_shell.loop(), m_systemShortcuts);
    SettingsMenuBarPreview::installMetricText(statusText); // the tray preview shows the tray's own text

    std::unique_ptr<ShopPersistence> persistence;
    const bool unguarded = m_instance && !m_instance->isGuarded();
    if (directory && (unguarded || ::faccessat(AT_FDCWD, directory->c_str(), W_OK, AT_EACCESS) != 0)) {
        // Without the lock another copy may write the same save file, and a folder that cannot be written
        // takes no save: read the user's Fish, write nothing.
        Log::shell((unguarded ? "cannot open the lock file in " : "cannot write to ") + directory->string() +
                   ": reading the save file, saving is off");
        auto readOnly = std::make_unique<FileShopPersistence>(
            FileShopPersistence::liveURL(), FileShopPersistence::kLiveBackupIntervalSeconds, wallClock());
        readOnly->makeReadOnly();
        persistence = std::move(readOnly);
    } else if (directory && m_instance) {
        // This copy alone writes the folder now: what a save cut short by a kill left there is stale.
        PosixFileLayer files;
        for (const std::string& name : FileShopPersistence::removeStaleTemporaries(*directory, files))
            Log::shell("removed " + name + ", left by a save that was cut short");
    }
    const bool existingUser = directory && std::filesystem::exists(FileShopPersistence::liveURL());
    m_model = LiveAppModel::make(m_options, m_shell.loop(), m_arguments, std::move(persistence), m_shell.desktop());
    m_model->setCardVisibility(overviewCardShown);
    if (offerToMove())
        return 0;
    // A quit signal while the offer was up saved the shop and ends the run here.
    if (m_terminated)
        return 0;
    PanelDesktop* panelDesktop = m_shell.panelDesktop();
    m_panel = std::make_unique<PanelController>(*m_model, m_shell.loop(), panelDesktop ? *panelDesktop : m_nullDesktop);
    // Each opening hosts a fresh root over the model, in the panel's appearance and the desktop's motion.
    PanelContent::setFactory([this, panelDesktop](bool dark) {
        return PanelRootView::hosted(*m_model,
                                     PanelRootView::Hosting{
                                         .dark = dark,
                                         .reduceMotion = panelDesktop && panelDesktop->reduceMotion(),
                                         .loop = &m_shell.loop(),
                                         .frameClock = m_frameClock.get(),
                                     });
    }, m_animationClock);
    m_panel->setKeepOpen(m_options.keepPanelOpen);
    m_panel->setQuitHandler([this] { terminate(); });
    makeStatusItem(panelDesktop ? *panelDesktop : m_nullDesktop);
    m_model->setActions(std::make_unique<LiveActions>(*this));

    startNotifications();

    // The first-run flow hands out the welcome gift itself.
    m_model->shop().setDefersWelcomeGift(!m_model->settings().general.hasCompletedOnboarding.peek());
    m_model->start();
    Log::shell(std::string(existingUser ? "existing user" : "new user") + ", model started");
    startShellServices();
    startUpdates(existingUser || m_model->settings().general.hasCompletedOnboarding.peek());
    if (m_statusItem)
        m_statusItem->start();

    installQAHooks();
    navigateAndOpen();
    if ((m_panelProbe = LivePanelProbe::fromSwitches(*this, m_options.qa)))
        m_panelProbe->start();
    return std::nullopt;
}

void LiveApp::watchSignals()
{
    // Signals read before the model exists wait for the main loop, which runs once everything is built.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        m_shell.watchSignal(signal, [this, signal] {
            Log::shell("signal " + std::to_string(signal) + ": saving and quitting");
            terminate();
        });
    }
    m_shell.watchSignal(SIGUSR1, [this] {
        if (m_panel && !m_terminated)
            m_panel->toggle(PanelTrigger::menu);
    });
}

void LiveApp::makeStatusItem(PanelDesktop& desktop)
{
    StatusItemHost* host = m_shell.statusItemHost();
    if (!host)
        return;
    // The controller's own defaults drive the panel: clicks, tab entries, icon moves, the shortcut text.
    m_statusItem = StatusItemController::make(*m_model, m_shell.loop(), *host, *m_panel, &m_model->shell());
    m_statusItem->systemMonitorAvailable = [this] { return m_shell.hasSystemMonitor(); };
    // The tray previews write their clock as the desktop's own clock does.
    m_model->shell().clock24Hour.set(m_shell.desktopClock24Hour());
    m_statusButton = std::make_unique<StatusItemPanelButton>(*m_statusItem, desktop);
    m_panel->setStatusButton(m_statusButton.get());
}

void LiveApp::startNotifications()
{
    NotificationCenter* center = m_shell.notificationCenter();
    if (!center)
        return;
    m_notifications = std::make_unique<NotificationController>(
        *m_model, m_shell.loop(), *center,
        NotificationController::Options{
            .pictureDirectory = NotificationController::pictureDirectoryFor(AppInfo::current().build),
            .muted = m_options.qa.has("QELVANE_QA_NO_NOTIFICATIONS"),
        });
    m_notifications->onOpen = [this](PanelTab tab) {
        m_model->navigation().show(tab);
        m_panel->open(PanelTrigger::menu);
    };
    m_notifications->isPanelOpen = [this] { return m_panel->isOpen(); };
    // Made-up samples must not alarm anyone, unless a test of the notifications asks for them.
    m_notifications->metricAlertsEnabled = LiveAppModel::providerKind(m_options) == LiveAppModel::ProviderKind::system ||
        m_options.qa.has("QELVANE_NOTIFY_FAKE_DATA");
    m_notifications->start();
}

void LiveApp::startShellServices()
{
    GeneralSettings& general = m_model->settings().general;
    if (LoginItemService* service = m_shell.loginItemService()) {
        m_loginItem = std::make_unique<LaunchAtLogin>(general, m_model->shell(), m_shell.loop(), *service);
        m_loginItem->start();
    }
    if (m_options.qa.has("QELVANE_QA_NO_HOTKEY"))
        return;
    if (HotKeyRegistrar* registrar = m_shell.hotKeyRegistrar()) {
        m_hotKey = std::make_unique<GlobalHotKey>(general, m_model->shell(),
                                                  GlobalHotKey::Services{m_shell.loop(), *registrar, m_systemShortcuts},
                                                  [this] { m_panel->toggle(PanelTrigger::hotkey); });
        m_hotKey->start();
    }
}

bool LiveApp::offerToMove()
{
    // Scripted runs may start from anywhere, a checkout in /tmp among them: a modal offer would hold them.
    if (m_options.skipOnboarding || m_options.qa.has("QELVANE_QA_NO_MOVE_OFFER"))
        return false;
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto home = XdgBaseDirectories::process().home();
    if (error || !home)
        return false;
    const auto store = m_model->settings().store;
    const bool moved = MoveToApplications::promptIfNeeded(MoveToApplications::OfferWorld{
        .executable = executable,
        .home = home->string(),
        .suppressed = [store] { return store->boolean(MoveToApplications::kSuppressedKey, false); },
        .suppress = [store] { store->set(MoveToApplications::kSuppressedKey, DefaultsValue(true)); },
        .ask = [this] { return m_shell.askToMove(); },
        .showFailure = [this](const std::string& message,
                              const std::string& information) { m_shell.showMoveFailure(message, information); },
        .relaunch = [](const std::filesystem::path& program) { ProcessRelauncher([] {}).relaunchAfterExit(program); },
        .log = [](const std::string& line) { Log::shell(line); },
    });
    if (moved)
        Log::shell("installed into the user's programs: reopening from there");
    return moved;
}

void LiveApp::startUpdates(bool existingUser)
{
    UpdateStatus& status = m_model->updates();
    WhatsNewLaunch::run(status, m_options, existingUser,
                        WhatsNewLaunch::World{
                            .defaults = m_model->settings().store,
                            .now = m_model->clock().now(),
                            .environment = m_options.qa.lookup(),
                        });
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto home = XdgBaseDirectories::process().home();
    status.setUpdatedBySystem(LiveUpdater::classify(executable, home.value_or("")) == LiveUpdater::Copy::packaged);
    if (!AppUpdater::shouldStart(m_options, m_options.qa.lookup()))
        return;
    LiveUpdater live = LiveUpdater::make(m_shell, m_model->settings().store, executable, [this] { terminate(); });
    m_feedUpdater = live.feed;
    m_updater = AppUpdater::make(status, m_options.updateQA, std::move(live.backend), m_shell.loop(),
                                 AppUpdater::Config{
                                     .defaults = m_model->settings().store,
                                     .bundleIdentifier = LiveUpdater::identifier(),
                                     .fallbackFeed = LiveUpdater::fallbackFeed(),
                                     .launchPath = error ? std::string("?") : executable.string(),
                                 });
    m_updater->mayAskForConsent = [this] {
        return m_model && m_model->settings().general.hasCompletedOnboarding.peek();
    };
    m_updater->start();
}

void LiveApp::installQAHooks()
{
    if (m_options.qa.has("QELVANE_QA_TAB_SIGNAL"))
        m_shell.watchSignal(SIGUSR2, [this] { stepQATab(); });
    if (!m_options.skipOnboarding)
        return;
    if (const auto seconds = grantSeconds(m_options.qa)) {
        m_grantTimer = m_shell.loop().postRepeating(durationFromSeconds(*seconds), Duration::zero(), [this] {
            if (m_model)
                m_model->shop().wallet().record(1, LedgerReason::debug("qa soak"), false);
            Log::shell("qa grant 1 Fish");
        });
    }
}

void LiveApp::listenForOtherCopies()
{
    if (!m_instance)
        return;
    InstanceChannel& channel = m_shell.instanceChannel();
    const bool listening = channel.listen(m_instance->directory(), [this](InstanceRequest request) {
        if (request == InstanceRequest::openPanel) {
            Log::shell("open request from a second copy");
            if (m_panel)
                m_panel->open(PanelTrigger::menu);
        } else {
            Log::shell("quit request from a newer copy");
            terminate();
        }
    });
    // Still the only copy, but a second one cannot reach it: it will say so when it starts.
    if (!listening) {
        Log::shell("cannot listen for other copies: " + channel.lastError());
        std::cerr << "qelvane: cannot listen for other copies (" << channel.lastError()
                  << "): a second launch cannot open this one's panel\n"
                  << std::flush;
    }
}

void LiveApp::navigateAndOpen()
{
    PanelNavigation& navigation = m_model->navigation();
    if (m_options.initialTab)
        if (const auto tab = fromRawValue<PanelTab>(*m_options.initialTab))
            navigation.show(*tab);
    if (m_options.initialDetail)
        if (const auto detail = fromRawValue<MetricDetail>(*m_options.initialDetail))
            navigation.detail.set(*detail);

    const bool firstRun = !m_model->settings().general.hasCompletedOnboarding.peek();
    if (!m_options.openPanelAtLaunch && !firstRun)
        return;
    Log::shell(std::string("open at launch (") + (firstRun ? "first run" : "--open-panel") + ")");
    m_delayedOpen = m_shell.loop().postAfter(m_options.openPanelAtLaunch ? 600ms : 400ms,
                                             [this] { m_panel->open(PanelTrigger::launch); });
}

std::pair<PanelTab, std::optional<MetricDetail>> LiveApp::qaTabStep(int step)
{
    switch (((step % kQATabSteps) + kQATabSteps) % kQATabSteps) {
    case 1: return {PanelTab::processes, std::nullopt};
    case 2: return {PanelTab::shop, std::nullopt};
    case 3: return {PanelTab::settings, std::nullopt};
    case 4: return {PanelTab::overview, MetricDetail::cpu};
    default: return {PanelTab::overview, std::nullopt};
    }
}

void LiveApp::stepQATab()
{
    if (!m_model)
        return;
    ++m_qaTabStep;
    const auto [tab, detail] = qaTabStep(m_qaTabStep);
    Log::shell("qa tab " + std::string(rawValue(tab)) + (detail ? " detail " + std::string(rawValue(*detail)) : ""));
    PanelNavigation& navigation = m_model->navigation();
    navigation.detail.set(std::nullopt);
    navigation.show(tab);
    navigation.detail.set(detail);
}

bool LiveApp::stopAndSave(bool withDisplay)
{
    if (m_terminated)
        return false;
    m_terminated = true;
    // The save comes first: whatever stopping the shell's parts does, the Fish are on disk already.
    if (m_model) {
        m_model->stop();
        m_lastSave = m_model->shop().saveNow();
    }
    if (withDisplay) {
        if (m_hotKey)
            m_hotKey->stop();
        if (m_statusItem)
            m_statusItem->stop();
    }
    return true;
}

void LiveApp::terminate()
{
    if (!stopAndSave(true))
        return;
    if (m_feedUpdater)
        m_feedUpdater->applicationWillQuit();
    Log::shell("terminated, " + saveReport(m_lastSave));
    m_shell.quit(0);
}

void LiveApp::sessionEnding(SessionEnd end)
{
    switch (end) {
    case SessionEnd::saveRequested:
    case SessionEnd::shutdown:
        if (!m_model || m_terminated)
            return;
        m_lastSave = m_model->shop().saveNow();
        Log::shell(std::string(end == SessionEnd::shutdown ? "the machine prepares to shut down: "
                                                           : "the session manager asks to save: ") +
                   saveReport(m_lastSave));
        return;
    case SessionEnd::quitting:
        if (stopAndSave(true))
            Log::shell("the main loop ends: " + saveReport(m_lastSave));
        return;
    case SessionEnd::displayLost:
    case SessionEnd::exiting:
        // The hot key and the tray would talk to a dead X server, which ends the process before the save.
        if (!stopAndSave(false))
            return;
        if (end == SessionEnd::exiting) {
            Log::shell("exiting: " + saveReport(m_lastSave));
            return;
        }
        // The toolkit ends the process itself; should it not, the status says the same.
        Log::shell("display lost: " + saveReport(m_lastSave));
        m_shell.quit(1);
        return;
    }
}

} // namespace qelvane
