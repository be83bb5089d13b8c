/*
 * Checks the texts, levels, limits and sizes that the heat, battery, uptime and disk cards derive
 * from their metrics. No view is mounted: small helpers build metric values, and the cards'
 * functions are called on them directly and compared with exact results. Many tests walk a table
 * of cases chosen on both sides of a threshold, so a shifted limit or a changed rounding shows at
 * once. Expected strings hold exact Unicode characters such as the degree sign, the en dash and
 * the narrow no-break space, which must survive any edit.
 */
#include "UI/Screens/Overview/BatteryCard.h"
#include "UI/Screens/Common/CardPieces.h"
#include "UI/Screens/Overview/DiskCard.h"
#include "UI/Screens/Overview/HeatCard.h"
#include "UI/Screens/Overview/UptimeCard.h"

#include "UI/DesignSystem/ColorWord.h"
#include "UI/Screens/Common/MetricReadings.h"
#include "Weather/Model/WeatherFormat.h"

#include <cmath>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelvane {
namespace more_cards_test {

// Only size and height matter to the layout rules tested here. In the tests below a height of 0
// gets the same result as a tall card, so it does not count as too short.
CardContext sized(CardSize size, double height)
{
    return CardContext{.size = size, .rank = 0, .playEntrance = false, .height = height};
}

// The fan count and the list of speeds are set independently, so a case can report two fans but
// list one speed or none. An absent count differs from a count of 0.
ThermalMetrics thermalWith(ThermalState state, std::optional<std::int64_t> fanCount, std::vector<double> rpms)
{
    ThermalMetrics t;
    t.state = state;
    t.fanCount = fanCount;
    for (std::size_t i = 0; i < rpms.size(); ++i) {
        FanReading fan;
        fan.index = static_cast<std::int64_t>(i);
        fan.rpm = rpms[i];
        t.fans.push_back(fan);
    }
    return t;
}

TEST(HeatCardTest, CaptionRules)
{
    struct Case {
        ThermalMetrics thermal;
        std::string caption;
    };
    // The rules apply in order: a state worse than nominal wins, then a listed fan speed, then
    // "Fanless" for a count of exactly 0, and last the nominal state. That is why a serious state
    // with 0 fans does not read "Fanless".
    const std::vector<Case> cases{
        // A state of fair or worse names the state even with fans turning.
        {thermalWith(ThermalState::fair, 2, {2400}), "Thermal fair"},
        {thermalWith(ThermalState::serious, 0, {}), "Thermal serious"},
        {thermalWith(ThermalState::critical, std::nullopt, {}), "Thermal critical"},
        {thermalWith(ThermalState::nominal, 0, {}), "Fanless"},
        // The fastest fan, truncated, with thousands grouped.
        {thermalWith(ThermalState::nominal, 2, {1800.9, 2400.7}), "Fans 2,400 rpm"},
        {thermalWith(ThermalState::nominal, std::nullopt, {950}), "Fans 950 rpm"},
        // No fans listed and a count that is absent or above 0.
        {thermalWith(ThermalState::nominal, std::nullopt, {}), "Thermal nominal"},
        {thermalWith(ThermalState::nominal, 2, {}), "Thermal nominal"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeatCard::caption(c.thermal), c.caption) << c.caption;
}

TEST(HeatCardTest, WithoutAnyTemperatureTheStateSpeaksAndShows)
{
    ThermalMetrics t = thermalWith(ThermalState::fair, std::nullopt, {});
    EXPECT_EQ(HeatCard::spokenLabel(t, TemperatureUnit::celsius), "Heat, Thermal fair");
    EXPECT_EQ(HeatCard::stateWord(ThermalState::fair), "Fair");
    EXPECT_EQ(HeatCard::stateWord(ThermalState::nominal), "Nominal");
    EXPECT_TRUE(HeatCard::readings(t).empty());

    // Once a temperature is known it replaces the state in the label, although the state is still
    // fair.
    t.cpuC = 71.4;
    EXPECT_EQ(HeatCard::spokenLabel(t, TemperatureUnit::celsius), "Heat, 71\u00B0C");
    // 71.4 degrees Celsius is 160.52 Fahrenheit, spoken as 161. Rounding to 71 first would give
    // 159.8 and so 160, which means the conversion has to come before the rounding.
    EXPECT_EQ(HeatCard::spokenLabel(t, TemperatureUnit::fahrenheit), "Heat, 161\u00B0F");
}

TEST(HeatCardTest, ReadingsInOrderAndFahrenheitNumbersKeepCelsiusColours)
{
    ThermalMetrics t;
    // The SoC is filled in first and the CPU and GPU later, yet the readings must come out as CPU,
    // GPU, SoC: the order is fixed and absent temperatures are left out.
    t.socC = 48;
    ASSERT_EQ(HeatCard::readings(t).size(), 1u);
    EXPECT_EQ(HeatCard::readings(t)[0].label, "SoC");
    t.cpuC = 60;
    t.gpuC = 55;
    std::vector<std::string> labels;
    for (const HeatCard::Reading& r : HeatCard::readings(t))
        labels.push_back(r.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"CPU", "GPU", "SoC"}));
    EXPECT_EQ(HeatCard::readingText(60, TemperatureUnit::celsius), "60\u00B0");
    EXPECT_EQ(HeatCard::readingText(60, TemperatureUnit::fahrenheit), "140\u00B0");

    // Ink only in the dark scheme; from Celsius whatever the unit, so one heat is one colour.
    EXPECT_FALSE(HeatCard::temperatureInk(80, false).has_value());
    ASSERT_TRUE(HeatCard::temperatureInk(80, true).has_value());
    // Exact colours are pinned at 35 and 95 degrees; between them it is enough that 60 and 80 can
    // be told apart.
    EXPECT_EQ(*HeatCard::temperatureInk(35, true), views::ColorPair(colorFromWord(0x6CC7FF)));
    EXPECT_EQ(*HeatCard::temperatureInk(95, true), views::ColorPair(colorFromWord(0xF0304F)));
    EXPECT_NE(*HeatCard::temperatureInk(60, true), *HeatCard::temperatureInk(80, true));
}

TEST(HeatCardTest, WithoutAnySensorTheStripIsGrey)
{
    CPUMetrics cpu;
    for (double load : {0.2, 0.97, 1.0})
        cpu.perCore.push_back(CoreLoad{.index = static_cast<std::int64_t>(cpu.perCore.size()), .total = load});
    for (bool dark : {false, true}) {
        // No temperature at all: every cell the same grey, whatever the load.
        const std::vector<RGBAColor> none = HeatCardStrip::colors(cpu, ThermalMetrics{}, dark);
        ASSERT_EQ(none.size(), 3u);
        // Equal to the first and equal in red, green and blue: together these make the whole strip
        // one grey, even for the core at full load.
        for (const RGBAColor& c : none) {
            EXPECT_EQ(c, none.front());
            EXPECT_EQ(c.r, c.g);
            EXPECT_EQ(c.g, c.b);
        }
        // A battery sensor says nothing of the cores; a processor temperature keeps the heat colours.
        ThermalMetrics warm;
        warm.sensors = {TemperatureSensor{"Battery", SensorGroup::battery, 41}};
        EXPECT_EQ(HeatCardStrip::colors(cpu, warm, dark), none);
        // The battery sensor stays in the list; adding one sensor of the cpu group is enough to
        // switch the strip to heat colours.
        warm.sensors.push_back(TemperatureSensor{"Package id 0", SensorGroup::cpu, 71});
        EXPECT_EQ(HeatCardStrip::colors(cpu, warm, dark), MetricReadings::coreTemperatureColors(cpu, warm, dark));
        EXPECT_NE(HeatCardStrip::colors(cpu, warm, dark), none);
        // With the sensors gone, the plain CPU temperature has to bring the heat colours by
        // itself.
        warm.sensors.clear();
        warm.cpuC = 80;
        EXPECT_EQ(HeatCardStrip::colors(cpu, warm, dark), MetricReadings::coreTemperatureColors(cpu, warm, dark));
    }
}

TEST(HeatCardTest, SmallStripHeightFollowsTheCard)
{
    // The results follow the card height less 90, held between 8 and 28: 104 gives 14, 97 would
    // give 7 and is raised to 8, 118 gives 28 and 300 stays there. A height of 0 or below means
    // none is known and gives the 14 of a 104 point card.
    const std::vector<std::pair<double, double>> cases{{0, 14}, {-5, 14},  {104, 14}, {90, 8},
                                                       {97, 8}, {110, 20}, {118, 28}, {300, 28}};
    for (const auto& [card, strip] : cases)
        EXPECT_EQ(HeatCard::smallStripHeight(card), strip) << card;
}

TEST(HeatCardTest, SensorGridShowsTheFourHottestUnlessShort)
{
    // Two pairs tie on purpose, b with d at 70 and c with f at 60. The fourth place goes to f, so
    // a at 50 and e at 40 drop out.
    std::vector<TemperatureSensor> sensors{
        {"a", SensorGroup::cpu, 50}, {"b", SensorGroup::cpu, 70},   {"c", SensorGroup::gpu, 60},
        {"d", SensorGroup::soc, 70}, {"e", SensorGroup::other, 40}, {"f", SensorGroup::other, 60},
    };
    std::vector<std::string> names;
    for (const TemperatureSensor& s : HeatCard::hottestSensors(sensors))
        names.push_back(s.name);
    // Ties keep the reported order.
    EXPECT_EQ(names, (std::vector<std::string>{"b", "d", "c", "f"}));
    EXPECT_EQ(HeatCard::hottestSensors({}).size(), 0u);

    // A large card 150 high has no room for the grid, while one of 200, or one with no height
    // given, shows it.
    EXPECT_FALSE(HeatCard::showsSensorGrid(sized(CardSize::large, 150)));
    EXPECT_TRUE(HeatCard::showsSensorGrid(sized(CardSize::large, 0)));
    EXPECT_TRUE(HeatCard::showsSensorGrid(sized(CardSize::large, 200)));
}

TEST(HeatCardTest, SensorNamesShorten)
{
    // Either case of the first letter matches, but "Core" with a capital does not, so "Efficiency
    // Core" stays whole. A name holding the phrase twice has both replaced.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Performance core 3", "P-core 3"},
        {"efficiency core 1", "E-core 1"},
        {"CPU performance core performance core", "CPU P-core P-core"},
        {"Package id 0", "Package id 0"},
        {"Efficiency Core", "Efficiency Core"},
    };
    for (const auto& [name, shortName] : cases)
        EXPECT_EQ(SensorGrid::shortName(name), shortName) << name;
}

// Charging and plugged in are separate flags, because a battery can be on the adapter without
// charging, and the tests tell the two apart.
BatteryMetrics batteryAt(std::int64_t percent, bool charging = false, bool plugged = false)
{
    BatteryMetrics b;
    b.percent = percent;
    b.charging = charging;
    b.pluggedIn = plugged;
    return b;
}

TEST(BatteryCardTest, LevelsOnBatteryPowerOnly)
{
    struct Case {
        BatteryMetrics battery;
        StatusLevel level;
    };
    // On battery power, up to 10 percent is critical, 11 to 20 is a warning and 21 is fine. Either
    // charging or being plugged in lifts even 5 percent to ok.
    const std::vector<Case> cases{
        {batteryAt(10), StatusLevel::critical},
        {batteryAt(0), StatusLevel::critical},
        {batteryAt(11), StatusLevel::warn},
        {batteryAt(20), StatusLevel::warn},
        {batteryAt(21), StatusLevel::ok},
        {batteryAt(5, true), StatusLevel::ok},
        {batteryAt(5, false, true), StatusLevel::ok},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BatteryCard::level(c.battery), c.level)
            << c.battery.percent << " " << c.battery.charging << c.battery.pluggedIn;
}

TEST(BatteryCardTest, HeaderSymbolWhileCharging)
{
    // The bolt depends on charging alone: at the same 50 percent, a battery that is merely plugged
    // in gets the plain symbol.
    EXPECT_EQ(BatteryCard::headerSymbol(batteryAt(50, true)), "battery.100percent.bolt");
    EXPECT_EQ(BatteryCard::headerSymbol(batteryAt(50, false, true)), "battery.75percent");
    EXPECT_EQ(BatteryCard::headerSymbol(batteryAt(50)), "battery.75percent");
}

TEST(BatteryCardTest, FactsAndTheirLimits)
{
    BatteryMetrics b = batteryAt(80);
    // 91.5 must round up to 92%. The temperature of 31.4 shows as 31 in Celsius and, converted
    // before rounding, as 88.52 and so 89 in Fahrenheit; going through 31 would give 88.
    b.healthPct = 91.5;
    b.cycles = 1204;
    b.temperatureC = 31.4;
    b.adapterWatts = 96;
    auto labelsOf = [](const std::vector<BatteryCard::Fact>& facts) {
        std::vector<std::string> out;
        for (const BatteryCard::Fact& f : facts)
            out.push_back(f.label + "=" + f.value);
        return out;
    };
    // The adapter only while plugged in.
    EXPECT_EQ(labelsOf(BatteryCard::facts(b, TemperatureUnit::celsius)),
              (std::vector<std::string>{"Health=92%", "Cycles=1,204", "Temp=31\u00B0C"}));
    b.pluggedIn = true;
    EXPECT_EQ(labelsOf(BatteryCard::facts(b, TemperatureUnit::fahrenheit)),
              (std::vector<std::string>{"Health=92%", "Cycles=1,204", "Temp=89\u00B0F", "Adapter=96 W"}));
    // Facts without a value are left out instead of being shown as blanks, so a battery that knows
    // just its percentage lists none.
    EXPECT_TRUE(BatteryCard::facts(batteryAt(50), TemperatureUnit::celsius).empty());

    // The limits count facts: a medium card has room for two, while wide and large ones can take
    // the four that exist when plugged in.
    EXPECT_EQ(BatteryCard::factLimit(CardSize::medium), 2u);
    EXPECT_EQ(BatteryCard::factLimit(CardSize::wide), 4u);
    EXPECT_EQ(BatteryCard::factLimit(CardSize::large), 4u);
}

TEST(BatteryCardTest, GlyphSizes)
{
    using G = BatteryCard::GlyphSize;
    // Height changes the glyph of a large card: 180 gets the smaller one, while 260 and an unknown
    // height of 0 get the full size.
    EXPECT_EQ(BatteryCard::glyphSize(sized(CardSize::large, 180)), (G{52, 25}));
    EXPECT_EQ(BatteryCard::glyphSize(sized(CardSize::large, 0)), (G{64, 30}));
    EXPECT_EQ(BatteryCard::glyphSize(sized(CardSize::large, 260)), (G{64, 30}));
    EXPECT_EQ(BatteryCard::glyphSize(sized(CardSize::small, 104)), (G{30, 15}));
    EXPECT_EQ(BatteryCard::glyphSize(sized(CardSize::medium, 160)), (G{46, 22}));
    EXPECT_EQ(BatteryCard::glyphSize(sized(CardSize::wide, 76)), (G{40, 19}));
}

// A complete description that the tests then alter one field at a time. The uptime of 90061
// seconds is one day, one hour, one minute and one second.
SystemInfo machine()
{
    SystemInfo s;
    s.uptimeSec = 90061;
    s.model = "20XW0055GE";
    s.modelName = "ThinkPad X1 Carbon";
    s.chip = "Intel Core i7-1185G7";
    s.osVersion = "Debian GNU/Linux 12 (6.1.0-18-amd64)";
    return s;
}

TEST(UptimeCardTest, DurationTexts)
{
    SystemInfo s = machine();
    // Below an hour the text has minutes alone; 25 hours is split into a day and an hour, and the
    // zero minutes are not spoken.
    s.uptimeSec = 59 * 60;
    EXPECT_EQ(UptimeCard::spokenLabel(s), "Uptime, 59m");
    s.uptimeSec = 25 * 3600;
    EXPECT_EQ(UptimeCard::spokenLabel(s), "Uptime, 1d 1h");
}

TEST(UptimeCardTest, SystemTextWithoutTheKernel)
{
    struct Case {
        std::string os;
        std::optional<std::string> modelName;
        std::string text;
        std::string line;
    };
    // The kernel is the bracketed part at the end of the system line. Brackets in the middle, as
    // in the Fedora name, belong to the name and must stay.
    const std::vector<Case> cases{
        {"Debian GNU/Linux 12 (6.1.0-18-amd64)", "ThinkPad", "Debian GNU/Linux 12",
         "Debian GNU/Linux 12 \u00B7 ThinkPad"},
        {"Linux", "ThinkPad", "Linux", "Linux \u00B7 ThinkPad"},
        {"Fedora Linux (Workstation Edition) 40", "ThinkPad", "Fedora Linux (Workstation Edition) 40",
         "Fedora Linux (Workstation Edition) 40 \u00B7 ThinkPad"},
        // No system line: the machine name, twice on the line; without a known name the model.
        {"", "ThinkPad", "ThinkPad", "ThinkPad \u00B7 ThinkPad"},
        {"", std::nullopt, "20XW0055GE", "20XW0055GE \u00B7 20XW0055GE"},
    };
    for (const Case& c : cases) {
        SystemInfo s = machine();
        s.osVersion = c.os;
        s.modelName = c.modelName;
        EXPECT_EQ(UptimeCard::osText(s), c.text) << c.os;
        EXPECT_EQ(UptimeCard::osLine(s), c.line) << c.os;
    }
}

TEST(UptimeCardTest, PreparingMakesTheFormatterTheSinceLineUses)
{
    // The formatter count has to be read after prepare() and before the first text: if the since
    // line needed a formatter that was not prepared, the count would rise and the last check would
    // fail.
    UptimeCard::prepare();
    const std::size_t made = WeatherFormat::formatterCount();
    SystemInfo s = machine();
    CPUMetrics cpu;
    s.bootDate = Date::fromUnixSeconds(1772700060);
    EXPECT_TRUE(UptimeCard::sinceText(s, cpu).value_or("").starts_with("since "));
    EXPECT_EQ(WeatherFormat::formatterCount(), made) << "no formatter made on the first use";
}

TEST(UptimeCardTest, SinceLineFallbacks)
{
    SystemInfo s = machine();
    CPUMetrics cpu;
    cpu.loadAvg = {0.524, 0.61, 0.7};
    // 5 March 2026, 09:41 in Berlin.
    s.bootDate = Date::fromUnixSeconds(1772700060);
    // The boot time is 08:41 UTC, an hour later in Berlin. Locale and zone are passed in so that
    // the result does not depend on the machine. The character before AM is a narrow no-break
    // space, and an ordinary space would not match.
    EXPECT_EQ(UptimeCard::sinceText(s, cpu, "en_US", "Europe/Berlin"), "since Thu 9:41\u202FAM");
    // A 24-hour locale has no day period.
    const std::string german = UptimeCard::sinceText(s, cpu, "de_DE", "Europe/Berlin").value_or("");
    // Only the start and the end are fixed, which leaves room for punctuation that locale data may
    // put after the short weekday.
    EXPECT_TRUE(german.starts_with("since Do") && german.ends_with(" 09:41")) << german;
    // Without a boot date the line falls back to the first load average, 0.524 shown as 0.52.
    s.bootDate.reset();
    EXPECT_EQ(UptimeCard::sinceText(s, cpu, "en_US", "Europe/Berlin"), "Load 0.52");
    // A load average counts only with exactly three values. None, two or four give no text at all,
    // and with no boot date either, the since line is absent too.
    for (const std::vector<double>& loads :
         {std::vector<double>{}, std::vector<double>{1, 2}, std::vector<double>{1, 2, 3, 4}}) {
        cpu.loadAvg = loads;
        EXPECT_FALSE(UptimeCard::sinceText(s, cpu).has_value()) << loads.size();
        EXPECT_FALSE(UptimeCard::loadText(loads).has_value()) << loads.size();
    }
    EXPECT_EQ(UptimeCard::loadText({0.524, 0.61, 0.7}), "0.52  0.61  0.70");
}

TEST(UptimeCardTest, FactsAndLimits)
{
    SystemInfo s = machine();
    CPUMetrics cpu;
    cpu.loadAvg = {1, 2, 3};
    cpu.processCount = 1204;
    cpu.threadCount = 4096;
    auto labelsOf = [](const std::vector<UptimeCard::Fact>& facts) {
        std::vector<std::string> out;
        for (const UptimeCard::Fact& f : facts)
            out.push_back(f.label);
        return out;
    };
    EXPECT_EQ(labelsOf(UptimeCard::facts(s, cpu)),
              (std::vector<std::string>{"System", "Model", "Chip", "Load", "Processes", "Threads"}));
    // Index 4 is the process count in the full list, so this also relies on the order checked just
    // above.
    EXPECT_EQ(UptimeCard::facts(s, cpu)[4].value, "1,204");
    // A missing chip moves the others up.
    s.chip.reset();
    EXPECT_EQ(labelsOf(UptimeCard::facts(s, cpu)),
              (std::vector<std::string>{"System", "Model", "Load", "Processes", "Threads"}));
    s.chip = "Apple M2 Pro";
    // The list itself drops the "Apple " prefix from the chip, which is back in third place now
    // that it is set again.
    EXPECT_EQ(UptimeCard::facts(s, cpu)[2].value, "M2 Pro");

    // The limit changes between 199 and 200: below it four facts fit, from 200 on all six.
    EXPECT_EQ(UptimeCard::factLimit(sized(CardSize::large, 199)), 4u);
    EXPECT_EQ(UptimeCard::factLimit(sized(CardSize::large, 200)), 6u);
    EXPECT_EQ(UptimeCard::factLimit(sized(CardSize::large, 0)), 6u);
}

TEST(CardPiecesTest, ChipNamesLoseTheMakersMarks)
{
    // Besides the marks, the clock speed from the "@" on and the separate word CPU go, and the
    // gaps they leave close to single spaces. Names without any of these come through unchanged,
    // and a blank one becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {"12th Gen Intel(R) Core(TM) i7-1260P", "12th Gen Intel Core i7-1260P"},
        {"11th Gen Intel(R) Core(TM)  i7-1185G7 @ 3.00GHz", "11th Gen Intel Core i7-1185G7"},
        {"Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", "Intel Core i7-8700"},
        {"Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40 GHz", "Intel Xeon E5-2680 v4"},
        {"AMD Ryzen 7 5800X 8-Core Processor", "AMD Ryzen 7 5800X 8-Core Processor"},
        {"Apple M2 Pro", "Apple M2 Pro"}, // the card drops "Apple " where it shows the name
        {"Intel(R) UHD Graphics 770", "Intel UHD Graphics 770"},
        {"Qualcomm CPUx Snapdragon", "Qualcomm CPUx Snapdragon"}, // only the word goes
        {"  ", ""},
        {"", ""},
    };
    for (const auto& [raw, clean] : cases)
        EXPECT_EQ(CardPieces::chipName(raw), clean) << raw;

    SystemInfo s = machine();
    s.chip = "12th Gen Intel(R) Core(TM) i7-1260P";
    // Checks that the uptime card's chip fact really passes through the same cleaning; it is
    // third, after System and Model.
    EXPECT_EQ(UptimeCard::facts(s, CPUMetrics{})[2].value, "12th Gen Intel Core i7-1260P");
}

// Takes the available bytes, not the used ones, so a test that wants a given use has to pass the
// total less that amount. The path is made from the name.
VolumeInfo volume(std::string name, std::int64_t total, std::int64_t available, bool root = false)
{
    VolumeInfo v;
    v.name = std::move(name);
    v.path = "/" + v.name;
    v.totalBytes = total;
    v.availableBytes = available;
    v.isRoot = root;
    return v;
}

TEST(DiskCardTest, LevelAtTheThresholds)
{
    struct Case {
        std::int64_t used;
        StatusLevel level;
    };
    // With a total of 1000, the used bytes read as tenths of a percent: the warning starts at 850,
    // or 85 percent, and critical at 950, or 95 percent.
    for (const Case& c : std::vector<Case>{{849, StatusLevel::ok},
                                           {850, StatusLevel::warn},
                                           {949, StatusLevel::warn},
                                           {950, StatusLevel::critical},
                                           {1000, StatusLevel::critical}})
        EXPECT_EQ(DiskCard::level(volume("r", 1000, 1000 - c.used, true)), c.level) << c.used;
    // An empty total counts as nothing used.
    EXPECT_EQ(DiskCard::level(volume("r", 0, 0, true)), StatusLevel::ok);
    // A total of 0 must not be divided by, even when some bytes are reported as available.
    EXPECT_EQ(DiskCard::usedFraction(volume("r", 0, 5)), 0);
    // Available above the total never gives negative use.
    EXPECT_EQ(DiskCard::usedBytes(volume("r", 100, 150)), 0);
}

// The small title counts what the reader sees as characters, so a name of nine such characters stays whole
// however many code points it takes, and a tenth one gives "Disk".
TEST(DiskCardTest, SmallTitleCountsUserPerceivedCharacters)
{
    const auto repeated = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // five code points, joined
    const std::string norway = "\U0001F1F3\U0001F1F4"; // two regional indicators
    // The mixed names are built to land on the limit: "Backup" with the family and "01" is 6 + 1 +
    // 2 = 9 characters and stays, while "Backups" makes it 10. Counting code points instead would
    // turn the family into five and reject the first name too.
    const struct {
        const char* what;
        std::string name;
        bool kept;
    } cases[] = {
        {"e and a combining acute, nine times", repeated("e\u0301", 9), true},
        {"e and a combining acute, ten times", repeated("e\u0301", 10), false},
        {"a combining mark after the ninth letter", "Workspace\u0301", true},
        {"two stacked marks on each letter", repeated("a\u0308\u0323", 9), true},
        {"an emoji joined of three people", "Backup" + family + "01", true},
        {"an emoji joined of three people, one letter more", "Backups" + family + "01", false},
        {"a thumb with a skin tone", "Photos\U0001F44D\U0001F3FD 1", true},
        {"a heart with its emoji selector", "Music\u2764\uFE0F 24", true},
        {"a flag", "Oslo" + norway + "Disk", true},
        {"a flag, one letter more", "Oslo" + norway + "Disks", false},
        {"nine flags", repeated(norway, 9), true},
        {"ten flags", repeated(norway, 10), false},
        {"nine CJK characters", "\u5916\u4ED8\u3051\u30C9\u30E9\u30A4\u30D6\u5199\u771F", true},
        {"ten CJK characters", "\u5916\u4ED8\u3051\u30C9\u30E9\u30A4\u30D6\u5199\u771F\u96C6", false},
        {"nine Hangul syllables written as jamo", repeated("\u1112\u1161\u11AB", 9), true},
        {"ten Hangul syllables written as jamo", repeated("\u1112\u1161\u11AB", 10), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiskCard::smallTitle(c.name), c.kept ? c.name : "Disk") << c.what;
}

TEST(DiskCardTest, TitlesAndCounts)
{
    // Thirteen characters are too many and give the generic title, while "Workspace" with nine
    // just fits.
    EXPECT_EQ(DiskCard::smallTitle("Photo Archive"), "Disk");
    EXPECT_EQ(DiskCard::smallTitle("Workspace"), "Workspace");
    EXPECT_EQ(DiskCard::smallTitle("Data"), "Data");
    // Characters, not bytes.
    EXPECT_EQ(DiskCard::smallTitle("Sch\u00FCtzlin"), "Sch\u00FCtzlin");

    // The number passed in includes the volume already shown, so 3 volumes read "+2" and 2 read
    // "+1 volume", in the singular.
    EXPECT_EQ(DiskCard::countText(3), "+2");
    EXPECT_EQ(DiskCard::countWords(2), "+1 volume");
    EXPECT_EQ(DiskCard::countWords(4), "+3 volumes");
}

TEST(DiskCardTest, RatesBeforeTheFirstSample)
{
    // A missing rate and one that is not a number look the same: a dash that keeps the KB/s unit,
    // so no false zero appears.
    for (std::optional<double> rate : {std::optional<double>{}, std::optional<double>{std::nan("")}}) {
        const FormatParts parts = DiskCard::rateParts(rate);
        EXPECT_EQ(parts.text, "\u2013");
        EXPECT_EQ(parts.unit, "KB/s");
    }
    // Rates step in units of 1024, so 2.5 * 1024 * 1024 bytes per second is exactly 2.5 MB/s.
    EXPECT_EQ(DiskCard::rateParts(2.5 * 1024 * 1024).joined(), "2.5 MB/s");
}

TEST(DiskCardTest, OtherVolumesAndSpokenLabel)
{
    DiskMetrics d;
    // Sizes, unlike rates, are counted in thousands: 494'000'000'000 bytes read as 494 GB, and
    // taking off the 182 available leaves the 312 spoken as used.
    d.volumes = {volume("System", 494'000'000'000, 182'000'000'000, true), volume("Backup", 1000, 10),
                 volume("Stick", 1000, 500)};
    std::vector<std::string> names;
    for (const VolumeInfo& v : DiskCard::otherVolumes(d))
        names.push_back(v.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Backup", "Stick"}));
    EXPECT_EQ(DiskCard::spokenLabel(d.volumes[0]), "System, 312 GB of 494 GB used");
    EXPECT_EQ(DiskCard::freeLine(d.volumes[0]), "182 GB free");

    // A large card of 180 lists one further volume; 200 or an unknown height gives room for two.
    EXPECT_EQ(DiskCard::listedVolumes(sized(CardSize::large, 180)), 1u);
    EXPECT_EQ(DiskCard::listedVolumes(sized(CardSize::large, 0)), 2u);
    EXPECT_EQ(DiskCard::listedVolumes(sized(CardSize::large, 200)), 2u);
}

} // namespace more_cards_test
} // namespace qelvane
