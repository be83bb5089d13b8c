/*
 * Connects the notification rules to the running app. Metrics samples and app events go into
 * AlertRules; the decisions that come back are logged, and the posts among them reach the
 * notification center once permission is confirmed. Beside that it keeps one check-in reminder
 * pending and mirrors the center's permission into the shell state. start() registers the
 * observers that drive all this, so nothing arrives by itself before it runs. Muted options stop
 * posts, reminders and permission requests, while decisions are still logged.
 */
#include "Model/Notifications/NotificationController.h"

#include "Core/Util/XdgBaseDirectories.h"
#include "Model/AppModel.h"
#include "Core/Runtime/ShellLog.h"
#include "Core/Util/PosixFile.h"
#include "Shop/Model/Catalog.h"

#include <cstdlib>
#include <system_error>

namespace qelvane {

namespace {

// Adding and withdrawing the reminder both go by this identifier, so they must keep using the same
// one.
constexpr std::string_view kCheckInIdentifier = "qelvane.checkin";
constexpr std::string_view kHello = "Notifications are working. I'll only tap you on the shoulder when it matters.";

} // namespace

// mascotName() runs while members are still being initialised and reads m_model, so m_model has to
// be declared before m_rules in the class.
NotificationController::NotificationController(AppModel& model, MainLoop& loop, NotificationCenter& center,
                                               Options options)
    : m_model(model), m_loop(loop), m_center(center), m_options(std::move(options)),
      m_rules(AlertPreferences::from(model.settings().notifications), mascotName())
{}

// The center is borrowed and may live longer than this object, so the handler that start()
// installed is taken back here.
NotificationController::~NotificationController() { m_center.onActivate(nullptr); }

// Each build gets its own folder because mascotPicture() reuses a file it finds without redrawing
// it; a shared folder would keep showing pictures drawn by another build. Without a cache home the
// system's temporary directory serves as the base.
std::filesystem::path NotificationController::pictureDirectoryFor(const std::string& build)
{
    const std::filesystem::path base =
        XdgBaseDirectories::process().cacheHome().value_or(std::filesystem::temp_directory_path());
    // A build number is digits in practice; anything else must still stay one folder below "notify".
    std::string folder = build.empty() ? "0" : build;
    // "1/2" becomes "1_2" and stays a single path component. The two dot names contain no slash
    // and would pass this loop, hence the separate test after it.
    for (char& c : folder)
        if (c == '/' || c == '\0')
            c = '_';
    if (folder == "." || folder == "..")
        folder = "0";
    return base / "Qelvane" / "notify" / folder;
}

void NotificationController::start()
{
    // A second call would register the observers again, and each sample and event would then be
    // handled twice.
    if (m_started)
        return;
    m_started = true;
    // The string is the kind that was put on the request when it was posted, and tab() turns it
    // into the panel tab to open.
    m_center.onActivate(m_lifetime.guard([this](const std::optional<std::string>& kind) { onOpen(tab(kind)); }));
    refreshPermission();
    m_model.metrics().addObserver(m_lifetime.guard([this](const MetricsSnapshot& sample) { ingest(sample); }));
    m_model.events().subscribe(m_lifetime.guard([this](const AppEvent& event) { handle(event); }));
    m_settingsObservation = ObservationToken::started(m_loop, m_lifetime.guard([this] { settingsChanged(); }));
    rescheduleCheckInReminder();
}

// A mascot being tried on takes precedence over the equipped one.
std::string NotificationController::mascotName() const
{
    const MascotAnimator& mascot = m_model.mascot();
    return AlertRules::mascotDisplayName(mascot.tryOn().value_or(mascot.equipped()));
}

void NotificationController::ingest(const MetricsSnapshot& sample)
{
    // Switching metric alerts off also skips the reminder recheck at the end of this method.
    if (!metricAlertsEnabled)
        return;
    // The rules hold their own copies of the name and the unit, so both are renewed before each
    // evaluation; otherwise a text could name the previous mascot.
    m_rules.mascotName = mascotName();
    m_rules.temperatureUnit = m_model.settings().monitoring.temperatureUnit.peek();
    deliver(m_rules.evaluate(sample, m_model.clock().now(), isPanelOpen()));
    // The passing of time raises no event here, so the stream of samples carries the recheck,
    // which notices for instance that 20:00 has gone by.
    if (m_model.clock().now().secondsSince(m_lastReminderCheck) > kReminderRecheckSeconds)
        rescheduleCheckInReminder();
}

void NotificationController::handle(const AppEvent& event)
{
    // Opening and closing the panel never reach the rules. Opening reads the permission again,
    // since it can change outside the app; closing recomputes the reminder, since a check-in made
    // meanwhile moves it to the next day.
    switch (event.kind()) {
    case AppEvent::Kind::panelOpened: refreshPermission(); return;
    case AppEvent::Kind::panelClosed: rescheduleCheckInReminder(); return;
    default: break;
    }
    deliver(m_rules.event(event, m_model.clock().now(), isPanelOpen()));
}

void NotificationController::settingsChanged()
{
    const AlertPreferences preferences = AlertPreferences::from(m_model.settings().notifications);
    // Read into a variable up front: inside the condition below, || would skip this read whenever
    // moreSwitchedOn is true, and the observation would miss later changes to it.
    const bool reminders = m_model.settings().general.checkInReminders.get();
    // Has to come before the assignment below, which overwrites the old preferences. With the
    // default switches, turning on highCPU takes the count from 5 to 6 and leads to a permission
    // request; turning a switch off does not.
    const bool moreSwitchedOn = preferences.enabledCount() > m_rules.preferences.enabledCount();
    m_rules.preferences = preferences;
    if ((moreSwitchedOn || reminders) && !m_options.muted)
        requestPermissionIfNeeded([](bool) {});
    // Posted to the loop so that it runs after this function has returned, and what it reads does
    // not become part of the settings observation.
    m_loop.post(m_lifetime.guard([this] { rescheduleCheckInReminder(); }));
}

void NotificationController::deliver(const std::vector<AlertDecision>& decisions)
{
    for (const AlertDecision& decision : decisions) {
        ShellLog::log([&] { return decision.logLine(); });
        if (const Alert* alert = decision.alert())
            post(*alert);
    }
}

void NotificationController::post(const Alert& alert)
{
    if (m_options.muted)
        return;
    // The alert is captured by value because the answer may come after the caller's list of
    // decisions is gone.
    requestPermissionIfNeeded(m_lifetime.guard([this, alert](bool granted) {
        if (!granted)
            return;
        NotificationRequest request;
        request.identifier = alert.identifier();
        request.title = alert.title;
        request.body = alert.body;
        request.threadIdentifier = AlertRules::isFun(alert.kind) ? "qelvane.fun" : "qelvane.alerts";
        // Comes back through the activation handler when the notification is clicked, so tab() has
        // to know these names.
        request.kind = std::string(rawValue(alert.kind));
        request.picture = mascotPicture(alert.kind);
        m_center.add(std::move(request));
    }));
}

// Goes straight to post(), past the arming, cooldowns and budgets, and leaves no trace in the
// rules. As it borrows the achievement kind, it shares that kind's identifier and a click on it
// opens the shop.
void NotificationController::sendTestNotification()
{
    post(Alert{AlertKind::achievement, "Hello from " + mascotName() + "!", std::string(kHello)});
}

// Asks the user only while the status is undetermined, otherwise answers from the current status.
// When muted, completion is not called at all, so callers cannot count on an answer.
void NotificationController::requestPermissionIfNeeded(std::function<void(bool granted)> completion)
{
    if (m_options.muted)
        return;
    m_center.authorization(
        m_lifetime.guard([this, completion = std::move(completion)](NotificationAuthorization status) {
            // Must come before the peek below, which reads the value this call stores. An
            // ephemeral status has thus already become authorized when the switch sees it.
            apply(status);
            const NotificationPermission now = m_model.shell().notifications.peek();
            ShellLog::log([&] { return ShellLogLine::notificationPermission(rawValue(now)); });
            switch (now) {
            case NotificationPermission::notDetermined:
                m_center.requestAuthorization(m_lifetime.guard([this, completion](bool granted, bool failed) {
                    refreshPermission();
                    // A request that failed counts as a refusal, even if granted is true.
                    const bool allowed = granted && !failed;
                    setPermission(allowed ? NotificationPermission::authorized : NotificationPermission::denied);
                    completion(allowed);
                }));
                return;
            case NotificationPermission::authorized:
            case NotificationPermission::provisional: completion(true); return;
            case NotificationPermission::denied: completion(false); return;
            }
        }));
}

void NotificationController::refreshPermission()
{
    m_center.authorization(m_lifetime.guard([this](NotificationAuthorization status) { apply(status); }));
}

NotificationPermission NotificationController::permission(NotificationAuthorization status)
{
    switch (status) {
    case NotificationAuthorization::notDetermined: return NotificationPermission::notDetermined;
    case NotificationAuthorization::denied: return NotificationPermission::denied;
    case NotificationAuthorization::authorized: return NotificationPermission::authorized;
    case NotificationAuthorization::provisional: return NotificationPermission::provisional;
    // The app's own permission type has no ephemeral case, so it is folded into authorized.
    case NotificationAuthorization::ephemeral: return NotificationPermission::authorized;
    }
    return NotificationPermission::notDetermined;
}

void NotificationController::apply(NotificationAuthorization status) { setPermission(permission(status)); }

void NotificationController::setPermission(NotificationPermission permission)
{
    // Observable::set already stays silent for an equal value.
    m_model.shell().notifications.set(permission);
}

void NotificationController::openSystemSettings()
{
    if (!m_center.openSettings())
        Log::shell("no notification settings found to open");
}

MascotMood NotificationController::mood(AlertKind kind)
{
    // Kinds with the same mood share one picture file: memoryCritical and highCPU both use panic,
    // so the second of them finds the first one's picture.
    switch (kind) {
    case AlertKind::highTemperature: return MascotMood::overheated;
    case AlertKind::batteryLow: return MascotMood::lowBattery;
    case AlertKind::batteryFull: return MascotMood::celebrating;
    case AlertKind::memoryCritical: return MascotMood::panic;
    case AlertKind::diskAlmostFull: return MascotMood::sitting;
    case AlertKind::highCPU: return MascotMood::panic;
    case AlertKind::achievement:
    case AlertKind::purchase: return MascotMood::celebrating;
    }
    return MascotMood::sitting;
}

PanelTab NotificationController::tab(const std::optional<std::string>& kind)
{
    if (!kind)
        return PanelTab::overview;
    // "checkIn" is no AlertKind; it is the kind that rescheduleCheckInReminder() puts on its
    // request. These are plain strings, so renaming a kind means changing them here too, or its
    // notifications open the overview.
    if (*kind == "achievement" || *kind == "purchase" || *kind == "checkIn")
        return PanelTab::shop;
    if (*kind == "highCPU" || *kind == "memoryCritical")
        return PanelTab::processes;
    return PanelTab::overview;
}

MascotID NotificationController::pictureMascot() const
{
    // Only catalog ids become file names: an id read from an edited save file could hold "/" or "..".
    const MascotAnimator& mascot = m_model.mascot();
    const MascotID shown = mascot.tryOn().value_or(mascot.equipped());
    return Catalog::item(shown) ? shown : MascotID("cat");
}

// Draws a picture once and reuses it afterwards. Any failure gives an empty result, and post()
// then sends the notification without a picture.
std::optional<std::filesystem::path> NotificationController::mascotPicture(AlertKind kind)
{
    const MascotID id = pictureMascot();
    const MascotMood shownMood = mood(kind);
    const std::filesystem::path picture = m_options.pictureDirectory /
        (id.rawValue() + "-" + std::string(rawValue(shownMood)) + ".png");
    // A link or a FIFO at the picture's name is no picture of ours: it is replaced, never followed.
    std::error_code error;
    // symlink_status looks at the name itself, not at a link's target. A missing file is not
    // regular either, so it falls through to the drawing below.
    if (std::filesystem::symlink_status(picture, error).type() == std::filesystem::file_type::regular)
        return picture;
    // A true result means an error here, as it does for replaceFile below.
    if (PosixFile::makePrivateDirectories(m_options.pictureDirectory))
        return std::nullopt;
    const MascotFrameList frames = m_model.renderer().colorFrames(id, shownMood, MascotAccessories{}, kPictureHeight,
                                                                  0);
    if (frames.empty())
        return std::nullopt;
    // Takes the frame about 30% into the animation: 8 frames give 2.4, cut to index 2, and a
    // single frame gives index 0. The subtraction needs the empty check above, as size() - 1 would
    // wrap around at zero.
    const std::size_t index = std::min(frames.size() - 1,
                                       static_cast<std::size_t>(0.3 * static_cast<double>(frames.size())));
    if (frames[index].isNull())
        return std::nullopt;
    const std::vector<std::uint8_t> png = frames[index].encodePng();
    // Written aside under a fresh name and renamed, so the notification service never reads half a file.
    if (png.empty() ||
        PosixFile::replaceFile(picture, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                               {.mode = 0600, .flush = false}))
        return std::nullopt;
    // The service shows this very file: nothing moves or deletes it, so no copy is made per notification.
    return picture;
}

std::optional<CheckInReminder> NotificationController::checkInReminder() const
{
    if (!m_model.settings().general.checkInReminders.peek())
        return std::nullopt;
    const EconomyEngine& economy = m_model.shop().economy();
    // The day key follows the economy's trusted time, while the moment to fire is worked out from
    // the app's clock. The two can disagree on the date, so they are passed separately.
    const std::string todayKey = economy.days().dayKey(economy.days().trustedNow());
    return CheckInReminder::wanted(CheckInReminder::Inputs{
        .calendar = m_options.calendar.value_or(Calendar::current()),
        .now = m_model.clock().now(),
        .todayKey = todayKey,
        .lastCheckInDay = economy.checkIn().streak().lastCheckInDay,
        .streakDay = economy.checkIn().preview(todayKey).day,
    });
}

void NotificationController::rescheduleCheckInReminder()
{
    // Noted even when nothing changes below, so that ingest() waits the full interval before it
    // checks again.
    m_lastReminderCheck = m_model.clock().now();
    const std::optional<CheckInReminder> wanted = checkInReminder();
    // Equality covers the local minute and the reward, so a recheck with the same outcome leaves
    // the pending reminder alone.
    if (m_scheduledCheckIn && *m_scheduledCheckIn == wanted)
        return;
    m_center.removePending({std::string(kCheckInIdentifier)});
    // Cleared before permission is asked for: if the answer is no, nothing counts as scheduled and
    // a later recheck can try again.
    m_scheduledCheckIn = std::optional<CheckInReminder>();
    // Raised even when no reminder is wanted, to void requests still waiting for an answer. If
    // call 1 is waiting and the user switches reminders off, call 2 raises the number to 2, and
    // the late answer carrying 1 adds nothing.
    const std::uint64_t generation = ++m_reminderGeneration;
    if (!wanted || m_options.muted)
        return;
    NotificationRequest request;
    request.identifier = std::string(kCheckInIdentifier);
    request.title = "Your Fish are waiting";
    request.body = wanted->body();
    request.threadIdentifier = "qelvane.fun";
    request.kind = "checkIn";
    request.fireDate = wanted->fireDate;
    requestPermissionIfNeeded(
        m_lifetime.guard([this, request = std::move(request), reminder = *wanted, generation](bool granted) {
            // A later recheck decided afresh while the permission was being read.
            if (!granted || generation != m_reminderGeneration)
                return;
            m_center.add(request);
            // Recorded only once the request has been handed over, so the comparison at the top
            // never matches a reminder that was not added.
            m_scheduledCheckIn = reminder;
        }));
}

} // namespace qelvane
