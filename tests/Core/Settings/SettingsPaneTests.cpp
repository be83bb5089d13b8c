#include "Core/SettingsTestSupport.h"

#include "Core/Settings/AppSettings.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using test::memoryStore;
using test::notifies;
using test::storeWith;

template<typename T>
DefaultsValue encodedValue(const Setting<T>& setting)
{
    return SettingCodec<T>::encode(setting.peek());
}

// One property: its key, its value on an empty store, and another value that the store hands back as is.
struct PropertyRow {
    std::string key;
    std::function<std::string(AppSettings&)> keyOf;
    std::function<DefaultsValue(AppSettings&)> valueOf;
    DefaultsValue fallback;
    DefaultsValue other;
};

#define PROPERTY(pane, name, fallback, other)                                                                          \
    PropertyRow                                                                                                        \
    {                                                                                                                  \
#pane "." #name,                                                                                               \
            [](AppSettings &                                                                                           \
               s) { return s.pane.name.key(); },                                                                       \
                                              [](AppSettings &                                                         \
                                                 s) { return encodedValue(s.pane.name); }, DefaultsValue(fallback),    \
                                                                                        DefaultsValue(other)           \
    }

std::vector<PropertyRow> propertyRows()
{
    using List = std::vector<std::string>;
    return {
        PROPERTY(general, launchAtLogin, false, true),
        PROPERTY(general, appearance, "system", "dark"),
        PROPERTY(general, globalShortcutEnabled, true, false),
        PROPERTY(general, globalShortcutKeyCode, 35, 12),
        PROPERTY(general, globalShortcutModifiers, 2304, 4352),
        PROPERTY(general, checkInReminders, false, true),
        PROPERTY(general, hasCompletedOnboarding, false, true),
        PROPERTY(general, hasFinishedOnboardingOnce, false, true),
        PROPERTY(menuBar, showMascot, true, false),
        PROPERTY(menuBar, textMetric, "none", "cpuTemperature"),
        PROPERTY(menuBar, textPosition, "right", "left"),
        PROPERTY(menuBar, speedSource, "cpu", "busiest"),
        PROPERTY(menuBar, speedSensitivity, 0.75, 1.5),
        PROPERTY(menuBar, maxFPS, 24, 500),
        PROPERTY(menuBar, saveEnergy, true, false),
        PROPERTY(menuBar, pauseAnimation, false, true),
        PROPERTY(menuBar, animateWithReduceMotion, false, true),
        PROPERTY(mascot, stateReactions, true, false),
        PROPERTY(mascot, sleepWhenIdle, true, false),
        PROPERTY(mascot, showMoodLine, true, false),
        PROPERTY(mascot, goldenFish, true, false),
        PROPERTY(monitoring, updateInterval, 2.0, 0.5),
        PROPERTY(monitoring, temperatureUnit, "celsius", "fahrenheit"),
        PROPERTY(monitoring, networkUnit, "bytes", "bits"),
        PROPERTY(monitoring, showPerCoreCPU, true, false),
        PROPERTY(monitoring, hiddenCards, List{}, (List{"gpu", "cpu"})),
        PROPERTY(monitoring, processListSize, 8, -2),
        PROPERTY(notifications, highCPU, false, true),
        PROPERTY(notifications, highCPUThreshold, 0.9, 90.0),
        PROPERTY(notifications, highTemperature, true, false),
        PROPERTY(notifications, batteryLow, true, false),
        PROPERTY(notifications, batteryLowThreshold, 15, 20),
        PROPERTY(notifications, batteryFull, false, true),
        PROPERTY(notifications, diskAlmostFull, true, false),
        PROPERTY(notifications, diskFreeThresholdGB, 10, 0),
        PROPERTY(notifications, memoryCritical, true, false),
        PROPERTY(notifications, achievementUnlocked, true, false),
        PROPERTY(weather, showInHeader, true, false),
        PROPERTY(weather, showInMenuBar, false, true),
    };
}

TEST(SettingsPaneTests, EveryKeyAndDefault)
{
    auto store = memoryStore();
    AppSettings settings(store, MeasurementSystem::metric);
    for (const auto& row : propertyRows()) {
        EXPECT_EQ(row.keyOf(settings), row.key);
        EXPECT_EQ(row.valueOf(settings), row.fallback) << row.key;
        EXPECT_FALSE(store->object(row.key)) << row.key << " written at construction";
    }
    EXPECT_FALSE(settings.weather.location.get());
    EXPECT_FALSE(settings.layout.overview.get());
    EXPECT_FALSE(store->object("weather.location"));
    EXPECT_FALSE(store->object("layout.overview"));
}

TEST(SettingsPaneTests, StoredValuesAreReadUnchanged)
{
    for (const auto& row : propertyRows()) {
        AppSettings settings(storeWith(row.key, row.other), MeasurementSystem::metric);
        EXPECT_EQ(row.valueOf(settings), row.other) << row.key;
    }
}

TEST(SettingsPaneTests, ValuesOfTheWrongKindReadAsTheDefault)
{
    struct Case {
        const char* key;
        DefaultsValue stored;
    };
    const Case cases[] = {
        {"general.launchAtLogin", "YES"},
        {"general.globalShortcutKeyCode", 35.5},
        {"general.appearance", "Dark"},
        {"menuBar.textPosition", "Left"},
        {"menuBar.speedSource", "disk"},
        {"menuBar.textMetric", "temperature"},
        {"mascot.goldenFish", 2},
        {"mascot.goldenFish", "NO"},
        {"monitoring.temperatureUnit", "Celsius"},
        {"monitoring.networkUnit", "Bits"},
        {"monitoring.hiddenCards", DefaultsValue::array({"cpu", 3})},
        {"notifications.batteryLowThreshold", 15.5},
        {"notifications.diskFreeThresholdGB", "20"},
    };
    const auto rows = propertyRows();
    for (const auto& c : cases) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const PropertyRow& r) { return r.key == c.key; });
        ASSERT_NE(row, rows.end());
        auto store = storeWith(c.key, c.stored);
        AppSettings settings(store, MeasurementSystem::metric);
        EXPECT_EQ(row->valueOf(settings), row->fallback) << c.key << " = " << c.stored;
        EXPECT_EQ(store->object(c.key), c.stored) << "reading repaired " << c.key;
    }
}

TEST(SettingsPaneTests, NumbersOfTheOtherNumericKindRead)
{
    AppSettings settings(memoryStore({"-general.globalShortcutKeyCode", "35.0", "-menuBar.speedSensitivity", "1",
                                      "-notifications.highCPUThreshold", "1", "-mascot.goldenFish", "0",
                                      "-notifications.batteryLowThreshold", "20.0", "-monitoring.updateInterval", "5"}),
                         MeasurementSystem::metric);
    EXPECT_EQ(settings.general.globalShortcutKeyCode.get(), 35);
    EXPECT_EQ(settings.menuBar.speedSensitivity.get(), 1.0);
    EXPECT_EQ(settings.notifications.highCPUThreshold.get(), 1.0);
    EXPECT_FALSE(settings.mascot.goldenFish.get());
    EXPECT_EQ(settings.notifications.batteryLowThreshold.get(), 20);
    EXPECT_EQ(settings.monitoring.updateInterval.get(), 5.0);
}

TEST(SettingsPaneTests, SetWritesThroughEveryTimeAndNotifiesOnlyOnChange)
{
    auto store = storeWith("general.appearance", "Dark");
    AppSettings settings(store, MeasurementSystem::metric);
    auto& appearance = settings.general.appearance;
    const auto read = [&] { (void)appearance.get(); };

    // An equal value is written (repairing the odd stored text) but nobody is told.
    EXPECT_FALSE(notifies(read, [&] { appearance.set(AppearancePreference::system); }));
    EXPECT_EQ(store->object("general.appearance"), DefaultsValue("system"));

    // A new value is in the store by the time observers hear of it.
    DefaultsValue seenByObserver;
    bool fired = false;
    auto tracking = withObservationTracking(read, [&] {
        fired = true;
        seenByObserver = *store->object("general.appearance");
    });
    appearance.set(AppearancePreference::dark);
    EXPECT_TRUE(fired);
    EXPECT_EQ(seenByObserver, DefaultsValue("dark"));
    EXPECT_EQ(appearance.get(), AppearancePreference::dark);

    // A change of one property does not concern readers of another.
    EXPECT_FALSE(notifies([&] { (void)settings.menuBar.showMascot.get(); }, [&] { settings.menuBar.maxFPS.set(30); }));
}

TEST(SettingsPaneTests, ListsCompareItemByItemInOrder)
{
    AppSettings settings(memoryStore(), MeasurementSystem::metric);
    auto& hidden = settings.monitoring.hiddenCards;
    const auto read = [&] { (void)hidden.get(); };
    using List = std::vector<std::string>;
    EXPECT_TRUE(notifies(read, [&] { hidden.set({"cpu", "gpu"}); }));
    EXPECT_FALSE(notifies(read, [&] { hidden.set({"cpu", "gpu"}); }));
    EXPECT_TRUE(notifies(read, [&] { hidden.set({"gpu", "cpu"}); }));
    EXPECT_EQ(settings.store->stringList("monitoring.hiddenCards", {}), (List{"gpu", "cpu"}));
}

TEST(SettingsPaneTests, TemperatureUnitFollowsTheLocaleUntilChosen)
{
    const std::pair<MeasurementSystem, TemperatureUnit> cases[] = {
        {MeasurementSystem::us, TemperatureUnit::fahrenheit},
        {MeasurementSystem::metric, TemperatureUnit::celsius},
        {MeasurementSystem::uk, TemperatureUnit::celsius},
    };
    for (const auto& [system, unit] : cases)
        EXPECT_EQ(AppSettings(memoryStore(), system).monitoring.temperatureUnit.get(), unit);

    auto store = storeWith("monitoring.temperatureUnit", "FAHRENHEIT");
    EXPECT_EQ(AppSettings(store, MeasurementSystem::metric).monitoring.temperatureUnit.get(), TemperatureUnit::celsius);
    AppSettings(store, MeasurementSystem::us).monitoring.temperatureUnit.set(TemperatureUnit::celsius);
    EXPECT_EQ(AppSettings(store, MeasurementSystem::us).monitoring.temperatureUnit.get(), TemperatureUnit::celsius);
}

TEST(SettingsPaneTests, SamplingIntervalHasAFloor)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> cases[] = {
        {2.0, 2.0},  {30, 30},  {1.0, 1.0}, {0.5, 1.0}, {0, 1.0},
        {-0.2, 1.0}, {-5, 1.0}, {nan, 2.0}, {inf, 2.0}, {-inf, 2.0},
    };
    for (const auto& [stored, used] : cases)
        EXPECT_EQ(MonitoringSettings::samplingIntervalS(stored), used) << stored;

    // The pane itself still hands the stored number on unchanged.
    AppSettings settings(memoryStore({"-monitoring.updateInterval", "0.5"}), MeasurementSystem::metric);
    EXPECT_EQ(settings.monitoring.updateInterval.get(), 0.5);
}

TEST(SettingsPaneTests, FinishedOnboardingOnceMigratesFromCompleted)
{
    struct Case {
        std::vector<std::string> arguments;
        bool completed;
        bool finishedOnce;
    };
    const Case cases[] = {
        {{}, false, false},
        {{"-general.hasCompletedOnboarding", "true"}, true, true},
        {{"-general.hasCompletedOnboarding", "true", "-general.hasFinishedOnboardingOnce", "false"}, true, false},
        {{"-general.hasCompletedOnboarding", "true", "-general.hasFinishedOnboardingOnce", "maybe"}, true, true},
    };
    for (const auto& c : cases) {
        auto store = memoryStore(c.arguments);
        GeneralSettings general(store);
        EXPECT_EQ(general.hasCompletedOnboarding.get(), c.completed);
        EXPECT_EQ(general.hasFinishedOnboardingOnce.get(), c.finishedOnce);
    }
    // Derived only: nothing is written until a flag is set.
    auto store = memoryStore({"-general.hasCompletedOnboarding", "true"});
    GeneralSettings general(store);
    EXPECT_FALSE(store->object("general.hasFinishedOnboardingOnce"));
}

TEST(SettingsPaneTests, SettingCompletedOnboardingMaintainsFinishedOnce)
{
    auto store = memoryStore();
    GeneralSettings general(store);
    const auto readOnce = [&] { (void)general.hasFinishedOnboardingOnce.get(); };

    EXPECT_TRUE(notifies(readOnce, [&] { general.hasCompletedOnboarding.set(true); }));
    EXPECT_EQ(store->object("general.hasCompletedOnboarding"), DefaultsValue(true));
    EXPECT_EQ(store->object("general.hasFinishedOnboardingOnce"), DefaultsValue(true));

    // Clearing it to replay the first-run flow keeps the once-flag, rewritten, with nobody told.
    store->set("general.hasFinishedOnboardingOnce", std::nullopt);
    EXPECT_FALSE(notifies(readOnce, [&] { general.hasCompletedOnboarding.set(false); }));
    EXPECT_EQ(store->object("general.hasCompletedOnboarding"), DefaultsValue(false));
    EXPECT_EQ(store->object("general.hasFinishedOnboardingOnce"), DefaultsValue(true));

    // Never set: clearing writes only the one flag.
    auto fresh = memoryStore();
    GeneralSettings first(fresh);
    first.hasCompletedOnboarding.set(false);
    EXPECT_FALSE(fresh->object("general.hasFinishedOnboardingOnce"));
}

TEST(SettingsPaneTests, PanesShareOneStore)
{
    AppSettings settings(memoryStore({"-menuBar.showMascot", "false"}), MeasurementSystem::metric);
    EXPECT_FALSE(settings.menuBar.showMascot.get());
    settings.notifications.highCPU.set(true);
    EXPECT_EQ(settings.general.store->object("notifications.highCPU"), DefaultsValue(true));
    EXPECT_EQ(settings.store, settings.weather.store);
}

} // namespace
} // namespace qelvane
