/*
 * Exercises the controller that turns metric samples, app events and settings into notifications,
 * and the check-in reminder it schedules. A harness wires an app model to a virtual loop, a fixed
 * clock and a fake notification center. A test sets up status and settings, starts the controller,
 * feeds samples or posts events, and runs the loop until idle before it looks. Results are read
 * mostly from what the center recorded: requests added, ids removed, prompts and reads. Time moves
 * by hand, so cooldowns and rechecks can be tested to the second. The reminder's date and reward
 * rules are also tested alone.
 */
#include "Model/Notifications/NotificationController.h"

#include "Model/AppModel.h"
#include "App/Notifications/FakeNotificationCenter.h"
#include "Core/Runtime/Log.h"
#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Shop/Model/AchievementID.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"
#include "Shop/State/MonotonicSource.h"
#include "Support/HostileFiles.h"
#include "Support/ScopedUmask.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace qelvane {
namespace notification_controller_test {

using namespace std::chrono_literals;

Calendar berlin() { return *Calendar::named("Europe/Berlin"); }

// Takes Berlin wall-clock fields, not UTC, so expected dates read like the reminder's local 20:00.
// The result is dereferenced unchecked: callers pass fields the calendar can turn into a date.
Date berlinTime(int year, int month, int day, int hour, int minute, int second = 0)
{
    return *berlin().date(year, month, day, hour, minute, second);
}

// A model over a virtual loop at a Berlin wall time, the fake center and the controller, not yet started.
struct Harness {
    explicit Harness(Date now = berlinTime(2026, 5, 12, 12, 0), std::optional<ShopState> shop = std::nullopt,
                     bool muted = false)
    {
        // The raw pointer is taken before ownership moves into the model's parts. It is how a test
        // steps time later, and it is valid only as long as the model keeps the clock.
        auto fixed = std::make_unique<FixedClock>(now);
        clock = fixed.get();
        model = std::make_unique<AppModel>(AppModel::Parts{
            .loop = loop,
            .store = DefaultsStore::ephemeral({}),
            .clock = std::move(fixed),
            .samplingWorker = std::make_unique<LoopExecutor>(loop),
            .makeProvider =
                [](Executor& worker, MainLoop& l, const AppClock& c) {
                    return std::make_unique<MockMetricsProvider>(MetricsFixture::normal, worker, l, c);
                },
            .shopPersistence = std::make_unique<InMemoryShopPersistence>(std::move(shop)),
            .monotonic = std::make_unique<FixedMonotonicSource>(),
            .calendar = berlin(),
        });
        // The picture folder is only named here, not created. The calendar is the same zone the
        // model got, so both agree on what day it is.
        controller = std::make_unique<NotificationController>(
            *model, loop, center,
            NotificationController::Options{
                .pictureDirectory = pictures / "notify" / "57", .muted = muted, .calendar = berlin()});
        // Both callbacks capture this, so the harness must stay at its address while the
        // controller lives. panelOpen is read at call time, which lets a test flip it between
        // samples.
        controller->onOpen = [this](PanelTab tab) { opened.push_back(tab); };
        controller->isPanelOpen = [this] { return panelOpen; };
    }

    void start()
    {
        controller->start();
        loop.runUntilIdle();
    }

    void feed(const MetricsSnapshot& sample)
    {
        model->metrics().apply(sample, MetricKinds::all, true);
        loop.runUntilIdle();
    }

    void post(AppEvent event)
    {
        model->events().post(std::move(event));
        loop.runUntilIdle();
    }

    // The metric alerts shown (an overheated mascot also unlocks an achievement, which is not counted here).
    std::vector<NotificationRequest> alerts() const
    {
        std::vector<NotificationRequest> found;
        for (const NotificationRequest& request : center.added)
            if (request.threadIdentifier == "qelvane.alerts")
                found.push_back(request);
        return found;
    }

    // The requests shown now (not the reminder).
    std::vector<NotificationRequest> shown() const
    {
        std::vector<NotificationRequest> now;
        for (const NotificationRequest& request : center.added)
            if (!request.fireDate)
                now.push_back(request);
        return now;
    }

    std::vector<NotificationRequest> reminders() const
    {
        // center.added is a history: a reminder that was later replaced or withdrawn still counts
        // here. Tests therefore compare sizes before and after a step and read the newest entry by
        // index.
        std::vector<NotificationRequest> pending;
        for (const NotificationRequest& request : center.added)
            if (request.fireDate)
                pending.push_back(request);
        return pending;
    }

    // Declaration order matters. The loop comes first because the center is built over it, and the
    // controller comes after the model, center and picture folder so that it is destroyed before
    // them.
    VirtualMainLoop loop;
    FixedClock* clock = nullptr;
    std::unique_ptr<AppModel> model;
    testing::FakeNotificationCenter center{loop};
    test::TempFolder pictures{"qelvane-notify"};
    std::unique_ptr<NotificationController> controller;
    std::vector<PanelTab> opened;
    bool panelOpen = false;
};

// The CPU load of 0.1 keeps the CPU alert out, so a critical thermal state yields exactly one
// metric alert.
MetricsSnapshot hot()
{
    MetricsSnapshot sample;
    sample.thermal.state = ThermalState::critical;
    sample.cpu.total = 0.1;
    return sample;
}

// Low on battery: unlike heat, it unlocks no achievement of its own.
MetricsSnapshot lowBattery()
{
    MetricsSnapshot sample;
    sample.cpu.total = 0.1;
    sample.battery = BatteryMetrics{};
    sample.battery->percent = 5;
    return sample;
}

// Brings the temperature down without causing an alert itself, which re-arms the heat alert after
// hot().
MetricsSnapshot calm()
{
    MetricsSnapshot sample;
    sample.thermal.cpuC = 50;
    sample.cpu.total = 0.1;
    return sample;
}

class CollectingSink final : public LogSink {
public:
    void write(const LogEntry& entry) override { lines.push_back(entry.message); }
    std::vector<std::string> lines;
};

// Reads raw bytes. A file that cannot be opened gives an empty string, not an error.
std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(NotificationControllerTest, AnAlertIsShownWithItsIdentifierThreadKindAndMascotPicture)
{
    Harness h;
    h.start();
    h.feed(hot());
    ASSERT_EQ(h.alerts().size(), 1u);
    const NotificationRequest request = h.alerts()[0];
    EXPECT_EQ(request.identifier, "qelvane.highTemperature");
    EXPECT_EQ(request.title, "Vadiz is overheating");
    EXPECT_EQ(request.threadIdentifier, "qelvane.alerts");
    EXPECT_EQ(request.kind, "highTemperature");
    ASSERT_TRUE(request.picture);
    EXPECT_EQ(*request.picture, h.pictures / "notify" / "57" / "cat-overheated.png");
    EXPECT_TRUE(std::filesystem::is_regular_file(*request.picture));
    EXPECT_EQ(h.model->shell().notifications.get(), NotificationPermission::authorized);

    // Re-armed and past the cooldown, the same kind goes under the same identifier: it replaces the first.
    h.feed(calm());
    // The calm sample re-armed the kind, and 1801 seconds, one past half an hour, get beyond its
    // cooldown; the test does both before it expects a second alert.
    h.clock->advanceBySeconds(1801);
    h.feed(hot());
    ASSERT_EQ(h.alerts().size(), 2u);
    EXPECT_EQ(h.alerts()[1].identifier, h.alerts()[0].identifier);
}

// Whatever stands at a picture's name or at a temporary name beside it is replaced or left alone, never
// followed or waited on; pictures and their folders are the user's alone.
TEST(NotificationControllerTest, PicturesAreNeverWrittenThroughALinkOrIntoAFIFOAndArePrivate)
{
    for (const test::Hostile kind :
         {test::Hostile::fifo, test::Hostile::linkToOutsideFile, test::Hostile::linkToDevZero}) {
        for (const char* name : {"cat-panic.png", "cat-panic.png.part"}) {
            SCOPED_TRACE(std::string(name) + " as " + test::nameOf(kind));
            Harness h;
            h.start();
            const auto folder = h.pictures / "notify" / "57";
            // The folder is made here so that something can be placed in it before the first
            // picture. Its mode is therefore the test's, and the 0700 checks are left to a fresh
            // harness below.
            std::filesystem::create_directories(folder);
            test::placeHostile(kind, folder / name, h.pictures / "outside");
            std::optional<std::filesystem::path> picture;
            // Opening a FIFO with nobody at the other end blocks, and data from /dev/zero does not
            // run out, so a time limit turns a hang into a failure.
            ASSERT_TRUE(test::returnsWithin(
                std::chrono::seconds(5), [&] { picture = h.controller->mascotPicture(AlertKind::highCPU); },
                folder / name));
            ASSERT_TRUE(picture);
            // symlink_status() does not follow links. Plain is_regular_file(path) would accept a
            // link to a regular file and miss that the picture was written through it.
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(*picture)));
            EXPECT_TRUE(gfx::Image::readPng(*picture));
            EXPECT_EQ(test::modeOf(picture->c_str()), 0600);
            if (kind == test::Hostile::linkToOutsideFile) {
                EXPECT_EQ(contents(h.pictures / "outside"), test::kOutsideText);
            }
        }
    }
    Harness fresh;
    fresh.start();
    ASSERT_TRUE(fresh.controller->mascotPicture(AlertKind::highCPU));
    EXPECT_EQ(test::modeOf((fresh.pictures / "notify" / "57").c_str()), 0700);
    EXPECT_EQ(test::modeOf((fresh.pictures / "notify").c_str()), 0700);
}

TEST(NotificationControllerTest, ThePictureIsMadeOncePerBuildMascotAndMoodAndIsPostedItself)
{
    Harness h;
    h.start();
    const auto first = h.controller->mascotPicture(AlertKind::highCPU);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->filename(), "cat-panic.png");
    const auto decoded = gfx::Image::readPng(*first);
    ASSERT_TRUE(decoded);
    EXPECT_GT(decoded->widthPx(), 0);
    // Stamped so a second render would show: the cached file is reused as it is.
    {
        // The temporary stream closes at the end of this statement, so the stamp is on disk before
        // the next call.
        std::ofstream(*first, std::ios::binary | std::ios::trunc) << "cached";
    }
    // memoryCritical maps to the same panic mood as highCPU, so the path is equal; the surviving
    // stamp proves the file was not drawn again.
    EXPECT_EQ(h.controller->mascotPicture(AlertKind::memoryCritical), first);
    EXPECT_EQ(contents(*first), "cached");
    // Only the cached pictures are in the folder: no per-notification copies pile up.
    h.post(AppEvent::achievementUnlocked(AchievementID::helloHuman));
    h.post(AppEvent::achievementUnlocked(AchievementID::catNap));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(h.pictures / "notify" / "57"))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before comparing. The
    // exact list also rules out a leftover .part file.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cat-celebrating.png", "cat-panic.png"}));
}

TEST(NotificationControllerTest, ThePictureShowsTheTriedOnMascotAndOnlyCatalogIdsNameFiles)
{
    struct Case {
        std::optional<MascotID> tryOn;
        AlertKind kind;
        const char* file;
    };
    // A try-on replaces the cat when its id is in the catalog. The last id is not, and falls back
    // to cat, so its path parts do not reach the file name.
    const Case cases[] = {
        {std::nullopt, AlertKind::batteryLow, "cat-lowBattery.png"},
        {MascotID("fox"), AlertKind::diskAlmostFull, "fox-sitting.png"},
        {MascotID("../../evil"), AlertKind::batteryFull, "cat-celebrating.png"},
    };
    for (const Case& c : cases) {
        Harness h;
        h.model->mascot().setTryOn(c.tryOn);
        const auto picture = h.controller->mascotPicture(c.kind);
        ASSERT_TRUE(picture) << c.file;
        EXPECT_EQ(*picture, h.pictures / "notify" / "57" / c.file);
    }
    const std::pair<AlertKind, MascotMood> moods[] = {
        {AlertKind::highTemperature, MascotMood::overheated}, {AlertKind::batteryLow, MascotMood::lowBattery},
        {AlertKind::batteryFull, MascotMood::celebrating},    {AlertKind::memoryCritical, MascotMood::panic},
        {AlertKind::diskAlmostFull, MascotMood::sitting},     {AlertKind::highCPU, MascotMood::panic},
        {AlertKind::achievement, MascotMood::celebrating},    {AlertKind::purchase, MascotMood::celebrating},
    };
    for (const auto& [kind, mood] : moods)
        EXPECT_EQ(NotificationController::mood(kind), mood) << rawValue(kind);
}

TEST(NotificationControllerTest, PicturesAreKeptPerBuildInTheUsersCacheFolder)
{
    const char* saved = std::getenv("XDG_CACHE_HOME");
    // getenv() returns a pointer into the environment that setenv() may invalidate, so the old
    // value is copied before it is changed.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_CACHE_HOME", "/cache/home", 1);
    EXPECT_EQ(NotificationController::pictureDirectoryFor("57"), "/cache/home/Qelvane/notify/57");
    // The build becomes a single folder name: .. turns into 0 and the slash in a/b into an
    // underscore, so neither leaves notify nor nests below it.
    EXPECT_EQ(NotificationController::pictureDirectoryFor(".."), "/cache/home/Qelvane/notify/0");
    EXPECT_EQ(NotificationController::pictureDirectoryFor("a/b"), "/cache/home/Qelvane/notify/a_b");
    ::setenv("XDG_CACHE_HOME", "relative", 1);
    ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/home/someone", 1);
    // A relative XDG_CACHE_HOME is ignored, as the XDG base directory rules ask, and the path
    // falls back to .cache under HOME.
    EXPECT_EQ(NotificationController::pictureDirectoryFor("57"),
              std::filesystem::path(std::getenv("HOME")) / ".cache/Qelvane/notify/57");
    // The environment is shared by the whole test process, so the value is put back. The checks
    // above are EXPECTs, which do not return early, so a failed one still gets here.
    if (previous)
        ::setenv("XDG_CACHE_HOME", previous->c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

TEST(NotificationControllerTest, MutedItDecidesAndLogsButNeverPromptsOrShows)
{
    CollectingSink sink;
    ScopedLogSink installed(sink);
    Harness h(berlinTime(2026, 5, 12, 12, 0), std::nullopt, true);
    h.center.status = NotificationAuthorization::notDetermined;
    h.model->settings().general.checkInReminders.set(true);
    h.start();
    h.model->settings().notifications.highCPU.set(true);
    h.loop.runUntilIdle();
    h.feed(hot());
    h.post(AppEvent::achievementUnlocked(AchievementID::helloHuman));
    h.controller->sendTestNotification();
    h.loop.runUntilIdle();
    EXPECT_TRUE(h.center.added.empty());
    EXPECT_EQ(h.center.prompts, 0);
    EXPECT_GT(h.center.reads, 0); // the permission is still mirrored
    // The heat kind is no longer armed, so the rules ran and decided as usual; muting acts on
    // delivery, not on the decision.
    EXPECT_FALSE(h.controller->rules().armed.contains(AlertKind::highTemperature));
    const bool logged = std::any_of(sink.lines.begin(), sink.lines.end(), [](const std::string& line) {
        return line.starts_with(
            "notification post(Qelvane.AlertRules.Alert(kind: Qelvane.AlertRules.Kind.highTemperature");
    });
    EXPECT_TRUE(logged);
    bool answered = false;
    // Muted, the callback is not called at all, not even with false; a caller must not wait for an
    // answer.
    h.controller->requestPermissionIfNeeded([&](bool) { answered = true; });
    h.loop.runUntilIdle();
    EXPECT_FALSE(answered);
}

TEST(NotificationControllerTest, WithoutMetricAlertsSamplesChangeNothingButEventsStillPost)
{
    Harness h;
    h.controller->metricAlertsEnabled = false;
    h.start();
    const Date checked = h.controller->lastReminderCheck();
    // 4000 seconds is past the hour after which a sample would recheck the reminder, so an
    // unchanged lastReminderCheck() shows the sample was skipped, not merely early. The kind
    // staying armed shows the same for the rules.
    h.clock->advanceBySeconds(4000);
    h.feed(lowBattery());
    EXPECT_TRUE(h.shown().empty());
    EXPECT_TRUE(h.controller->rules().armed.contains(AlertKind::batteryLow));
    EXPECT_EQ(h.controller->lastReminderCheck(), checked);
    h.post(AppEvent::achievementUnlocked(AchievementID::helloHuman));
    ASSERT_EQ(h.shown().size(), 1u);
    EXPECT_EQ(h.shown()[0].threadIdentifier, "qelvane.fun");
    EXPECT_EQ(h.shown()[0].title, "Achievement unlocked: Hello, Human");
}

TEST(NotificationControllerTest, TheUserIsAskedOnlyWhenASwitchTurnsOnOrRemindersAreOn)
{
    Harness h;
    h.center.status = NotificationAuthorization::notDetermined;
    // Keeps the permission undecided after a prompt. Otherwise the first answer would settle it
    // and the later counts would stay at 1 for the wrong reason.
    h.center.keepUndecided = true;
    h.start();
    EXPECT_EQ(h.center.prompts, 0);
    EXPECT_EQ(h.model->shell().notifications.get(), NotificationPermission::notDetermined);

    h.model->settings().notifications.batteryLow.set(false); // one fewer: no prompt
    h.loop.runUntilIdle();
    EXPECT_EQ(h.center.prompts, 0);
    h.model->settings().notifications.highCPU.set(true); // one more
    h.loop.runUntilIdle();
    EXPECT_EQ(h.center.prompts, 1);
    h.model->settings().notifications.highCPUThreshold.set(0.8); // a threshold is no switch
    h.loop.runUntilIdle();
    EXPECT_EQ(h.center.prompts, 1);
    h.model->settings().general.checkInReminders.set(true);
    h.loop.runUntilIdle();
    EXPECT_GE(h.center.prompts, 2);
}

TEST(NotificationControllerTest, AnUndecidedPermissionIsAskedForOnceAnAlertIsDue)
{
    for (const bool allows : {true, false}) {
        Harness h;
        h.center.status = NotificationAuthorization::notDetermined;
        h.center.userAllows = allows;
        h.start();
        h.feed(lowBattery());
        EXPECT_EQ(h.center.prompts, 1);
        // The due alert waits for the answer: allowed, that same alert is shown without a second
        // sample; denied, nothing is shown.
        EXPECT_EQ(h.shown().size(), allows ? 1u : 0u);
        EXPECT_EQ(h.model->shell().notifications.get(),
                  allows ? NotificationPermission::authorized : NotificationPermission::denied);
        // Decided: the next alert asks nobody.
        h.post(AppEvent::achievementUnlocked(AchievementID::helloHuman));
        EXPECT_EQ(h.center.prompts, 1);
    }
}

TEST(NotificationControllerTest, ThePermissionIsMirroredAtStartAndWhenThePanelOpens)
{
    Harness h;
    h.center.status = NotificationAuthorization::denied;
    h.start();
    EXPECT_EQ(h.model->shell().notifications.get(), NotificationPermission::denied);
    // The status changes in the center alone, and the opened panel makes the controller read it
    // again. ephemeral is mirrored as authorized, while provisional keeps a value of its own.
    h.center.status = NotificationAuthorization::ephemeral;
    h.post(AppEvent::panelOpened());
    EXPECT_EQ(h.model->shell().notifications.get(), NotificationPermission::authorized);
    EXPECT_EQ(NotificationController::permission(NotificationAuthorization::provisional),
              NotificationPermission::provisional);
}

TEST(NotificationControllerTest, AClickOpensTheTabOfItsKind)
{
    Harness h;
    h.start();
    ASSERT_TRUE(h.center.activate);
    // The kind is plain text from the notification, so an unknown one or none at all must still
    // open something: the overview.
    const std::pair<std::optional<std::string>, PanelTab> cases[] = {
        {"achievement", PanelTab::shop},
        {"purchase", PanelTab::shop},
        {"checkIn", PanelTab::shop},
        {"highCPU", PanelTab::processes},
        {"memoryCritical", PanelTab::processes},
        {"batteryLow", PanelTab::overview},
        {"highTemperature", PanelTab::overview},
        {"diskAlmostFull", PanelTab::overview},
        {"whatever", PanelTab::overview},
        {std::nullopt, PanelTab::overview},
    };
    for (const auto& [kind, tab] : cases) {
        h.opened.clear();
        h.center.activate(kind);
        EXPECT_EQ(h.opened, std::vector<PanelTab>{tab}) << kind.value_or("<none>");
    }
}

TEST(NotificationControllerTest, TheShellsActionsReachTheController)
{
    Harness h;
    h.start();
    h.controller->sendTestNotification();
    h.loop.runUntilIdle();
    ASSERT_EQ(h.shown().size(), 1u);
    EXPECT_EQ(h.shown()[0].title, "Hello from Vadiz!");
    EXPECT_EQ(h.shown()[0].body, "Notifications are working. I'll only tap you on the shoulder when it matters.");
    EXPECT_EQ(h.shown()[0].kind, "achievement");
    h.controller->openSystemSettings();
    EXPECT_EQ(h.center.settingsOpened, 1);
}

TEST(NotificationControllerTest, AHeldAlertIsShownOnceThePanelCloses)
{
    Harness h;
    h.start();
    h.panelOpen = true;
    h.feed(hot());
    EXPECT_TRUE(h.alerts().empty());
    h.panelOpen = false;
    // No calm sample and no clock step lie between the two feeds, so holding an alert must neither
    // disarm its kind nor start its cooldown. Changing panelOpen here only sets a flag; the next
    // sample delivers.
    h.feed(hot());
    EXPECT_EQ(h.alerts().size(), 1u);
}

// The check-in reminder.

std::optional<CheckInReminder> wantedAt(const Calendar& calendar, Date now, std::optional<std::string> lastCheckIn,
                                        std::int64_t streakDay = 1)
{
    const CalendarFields f = calendar.fields(now);
    char key[16];
    std::snprintf(key, sizeof key, "%04d-%02d-%02d", f.year, f.month, f.day);
    return CheckInReminder::wanted({calendar, now, key, std::move(lastCheckIn), streakDay});
}

TEST(CheckInReminderTest, TodayBefore20AndTomorrowFrom20OrOnceCheckedIn)
{
    struct Case {
        Date now;
        std::optional<std::string> lastCheckIn;
        Date expected;
    };
    // The switch to tomorrow is inclusive: 19:59:59 still gives today, 20:00:00 already gives 13
    // May. A check-in today moves the reminder even at 09:00, while one from 11 May does not. 31
    // May rolls over to 1 June.
    const Case cases[] = {
        {berlinTime(2026, 5, 12, 19, 59), std::nullopt, berlinTime(2026, 5, 12, 20, 0)},
        {berlinTime(2026, 5, 12, 19, 59, 59), "2026-05-11", berlinTime(2026, 5, 12, 20, 0)},
        {berlinTime(2026, 5, 12, 20, 0), std::nullopt, berlinTime(2026, 5, 13, 20, 0)},
        {berlinTime(2026, 5, 12, 9, 0), "2026-05-12", berlinTime(2026, 5, 13, 20, 0)},
        {berlinTime(2026, 5, 31, 21, 0), std::nullopt, berlinTime(2026, 6, 1, 20, 0)},
        // Across the spring change the next 20:00 is 23 hours away.
        {berlinTime(2026, 3, 28, 21, 0), std::nullopt, berlinTime(2026, 3, 29, 20, 0)},
    };
    for (const Case& c : cases) {
        const auto reminder = wantedAt(berlin(), c.now, c.lastCheckIn);
        ASSERT_TRUE(reminder);
        EXPECT_EQ(reminder->fireDate, c.expected) << c.now.unixSeconds();
        EXPECT_EQ(reminder->hour, 20);
        EXPECT_EQ(reminder->minute, 0);
    }
}

TEST(CheckInReminderTest, ADayWithout20GoesOffAtTheNextTimeThatExists)
{
    // Samoa skipped 30 December 2011 whole: from 29 December the next reminder is the first moment after.
    const Calendar apia = *Calendar::named("Pacific/Apia");
    const Date midnight = *apia.date(2011, 12, 31, 0, 0, 0);
    EXPECT_EQ(CheckInReminder::reminderTime(apia, 2011, 12, 30), midnight);
    // At 21:00 on 29 December that day's 20:00 is over, so the rule aims at the 30th, finds no
    // such day, and ends up at 00:00 on the 31st.
    const auto reminder = wantedAt(apia, *apia.date(2011, 12, 29, 21, 0), std::nullopt);
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->fireDate, midnight);
    EXPECT_EQ(std::tie(reminder->year, reminder->month, reminder->day, reminder->hour),
              std::make_tuple(2011, 12, 31, 0));
    // A day that has its 20:00 keeps it.
    EXPECT_EQ(CheckInReminder::reminderTime(apia, 2011, 12, 31), apia.date(2011, 12, 31, 20, 0));
}

TEST(CheckInReminderTest, RewardsGrowFiveADayUpTo40)
{
    // The reward is 10 on day 1 plus 5 for each further day: day 4 gives 10 + 3 × 5 = 25, day 7
    // reaches the cap of 40, and day 30 stays there. Day 0 is treated like day 1.
    const std::pair<std::int64_t, std::int64_t> rewards[] = {{1, 10}, {2, 15}, {4, 25}, {7, 40}, {30, 40}, {0, 10}};
    for (const auto& [day, fish] : rewards)
        EXPECT_EQ(CheckInReminder::rewardFor(day), fish) << day;
    CheckInReminder reminder;
    reminder.reward = 1500;
    EXPECT_EQ(reminder.body(), "Open Qelvane to collect 1,500 Fish and keep your streak.");
}

ShopState streakOf(std::int64_t current, std::string lastDay)
{
    ShopState state;
    state.streak.current = current;
    state.streak.best = current;
    state.streak.lastCheckInDay = lastDay;
    state.streak.checkInDays = {lastDay};
    return state;
}

TEST(NotificationControllerTest, TheReminderIsPendingFor20WithTheStreaksReward)
{
    // Three days up to 11 May make 12 May the fourth, whose reward is 10 + 3 × 5 = 25. At noon
    // 20:00 is still ahead, so the reminder is for today.
    Harness h(berlinTime(2026, 5, 12, 12, 0), streakOf(3, "2026-05-11"));
    h.model->settings().general.checkInReminders.set(true);
    h.start();
    ASSERT_EQ(h.reminders().size(), 1u);
    const NotificationRequest request = h.reminders()[0];
    EXPECT_EQ(request.identifier, "qelvane.checkin");
    EXPECT_EQ(request.title, "Your Fish are waiting");
    EXPECT_EQ(request.body, "Open Qelvane to collect 25 Fish and keep your streak.");
    EXPECT_EQ(request.threadIdentifier, "qelvane.fun");
    EXPECT_EQ(request.kind, "checkIn");
    EXPECT_EQ(request.fireDate, berlinTime(2026, 5, 12, 20, 0));
    EXPECT_FALSE(request.picture);
    // Two levels: the outer value is set once a recheck has decided, the inner one is empty when
    // it decided that no reminder should be pending.
    ASSERT_TRUE(h.controller->scheduledCheckIn());
    EXPECT_TRUE(*h.controller->scheduledCheckIn());

    // Two rechecks with nothing changed add and remove nothing.
    const std::size_t adds = h.reminders().size();
    const std::size_t removes = h.center.removed.size();
    h.post(AppEvent::panelClosed());
    h.post(AppEvent::panelClosed());
    EXPECT_EQ(h.reminders().size(), adds);
    EXPECT_EQ(h.center.removed.size(), removes);

    // Checking in moves it to tomorrow at today's streak day's amount.
    h.model->shop().economy().checkIn().checkIn();
    // The check-in is made directly on the economy; the posted event is what makes the controller
    // recheck. The amount stays 25, since today's fourth day is used, not tomorrow's fifth at 30.
    h.post(AppEvent::panelClosed());
    ASSERT_EQ(h.reminders().size(), 2u);
    EXPECT_EQ(h.reminders()[1].fireDate, berlinTime(2026, 5, 13, 20, 0));
    EXPECT_EQ(h.reminders()[1].body, "Open Qelvane to collect 25 Fish and keep your streak.");

    // Switched off: the pending one is removed and none is added.
    const std::size_t removesBefore = h.center.removed.size();
    h.model->settings().general.checkInReminders.set(false);
    h.loop.runUntilIdle();
    EXPECT_EQ(h.center.removed.size(), removesBefore + 1);
    EXPECT_EQ(h.center.removed.back(), std::vector<std::string>{"qelvane.checkin"});
    EXPECT_EQ(h.reminders().size(), 2u);
    ASSERT_TRUE(h.controller->scheduledCheckIn());
    EXPECT_FALSE(*h.controller->scheduledCheckIn());
}

TEST(NotificationControllerTest, TheFirstRecheckReplacesAnyReminderOfAnEarlierRunAndDeniedAddsNone)
{
    Harness h;
    h.center.status = NotificationAuthorization::denied;
    h.start();
    // Reminders off: the first recheck still clears what an earlier run may have left.
    ASSERT_FALSE(h.center.removed.empty());
    // front() is the earliest removal, made during start() although this controller has scheduled
    // nothing yet.
    EXPECT_EQ(h.center.removed.front(), std::vector<std::string>{"qelvane.checkin"});
    h.model->settings().general.checkInReminders.set(true);
    h.loop.runUntilIdle();
    EXPECT_TRUE(h.reminders().empty());
    ASSERT_TRUE(h.controller->scheduledCheckIn());
    EXPECT_FALSE(*h.controller->scheduledCheckIn());
}

TEST(NotificationControllerTest, SamplesRecheckTheReminderOnlyAfterMoreThanAnHour)
{
    Harness h;
    h.start();
    const Date started = h.controller->lastReminderCheck();
    EXPECT_EQ(started, h.clock->now());
    // At exactly 3600 seconds nothing is rechecked and the time of the last check stays put; at
    // 3601 the recheck runs. The limit is strict and counts from the last check, not the last
    // sample.
    h.clock->advanceBySeconds(3600);
    h.feed(calm());
    EXPECT_EQ(h.controller->lastReminderCheck(), started);
    h.clock->advanceBySeconds(1);
    h.feed(calm());
    EXPECT_EQ(h.controller->lastReminderCheck(), started.addingSeconds(3601));
}

} // namespace notification_controller_test
} // namespace qelvane
