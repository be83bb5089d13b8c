/*
 * Pins the registry of card kinds, the fixed table that the layout code takes its ids, sizes,
 * spans and defaults from. The table's order counts, since it is also the order of the default
 * layout. A kind can depend on the metrics store in two ways: whether it is available at all, and
 * which face it shows, as the battery card turns into an uptime card on a machine without a
 * battery. The tests for these edit a fixture snapshot and ask the kinds again.
 */
#include "Model/Overview/OverviewCardRegistry.h"

#include "Core/Util/Format.h"
#include "OverviewLayoutHarness.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

// EXPECT_TRUE records a failure but does not stop the test, so an unknown id needs something valid
// to return. The static empty kind lets the caller go on to its own checks without following a
// null pointer.
const OverviewCardKind& kindNamed(std::string_view id)
{
    const OverviewCardKind* kind = OverviewCardRegistry::kind(id);
    EXPECT_TRUE(kind) << id;
    static const OverviewCardKind none;
    return kind ? *kind : none;
}

TEST(OverviewCardRegistry, TableOfNineKinds)
{
    struct Row {
        const char* id;
        const char* title;
        const char* symbol;
        const char* color;
        CardSize size;
        bool visible;
        std::optional<HistoryKey> preview;
    };
    const Row rows[] = {
        {"cpu", "CPU", "cpu", "cpu", CardSize::medium, true, HistoryKey::cpu},
        {"memory", "Memory", "memorychip", "memory", CardSize::medium, true, HistoryKey::memoryUsed},
        {"network", "Network", "network", "netDown", CardSize::wide, true, HistoryKey::netDown},
        {"gpu", "GPU", "square.stack.3d.up.fill", "gpu", CardSize::small, true, HistoryKey::gpu},
        {"heat", "Heat", "thermometer.medium", "heat", CardSize::small, true, HistoryKey::cpuTemperature},
        {"battery", "Battery", "battery.75percent", "battery", CardSize::small, true, HistoryKey::battery},
        {"disk", "Disk", "internaldrive", "disk", CardSize::wide, true, HistoryKey::diskRead},
        {"qelreport", "Qel Report", "pawprint.fill", "qelReport", CardSize::wide, true, std::nullopt},
        {"weather", "Weather", "cloud.sun.fill", "weather", CardSize::wide, false, std::nullopt},
    };
    const auto& all = OverviewCardRegistry::all();
    // This must be an ASSERT, because the loop uses the same index for both tables and would read
    // past the end of rows if the registry were longer.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const OverviewCardKind& kind = all[i];
        const Row& row = rows[i];
        EXPECT_EQ(kind.id, row.id);
        EXPECT_EQ(kind.title, row.title) << row.id;
        EXPECT_EQ(kind.symbol, row.symbol) << row.id;
        EXPECT_EQ(kind.color, row.color) << row.id;
        EXPECT_EQ(kind.defaultSize, row.size) << row.id;
        EXPECT_EQ(kind.defaultVisible, row.visible) << row.id;
        EXPECT_EQ(kind.trayPreview, row.preview) << row.id;
        EXPECT_EQ(kind.sizes,
                  (std::vector<CardSize>{CardSize::small, CardSize::medium, CardSize::wide, CardSize::large}));
        EXPECT_EQ(static_cast<bool>(kind.trayCaption), kind.id == "heat") << row.id << ": a caption for an empty series";
        EXPECT_EQ(kind.standIn.has_value(), kind.id == "battery") << row.id;
    }
}

TEST(OverviewCardRegistry, ExactLookups)
{
    // Comparing addresses shows that the lookup returns the entry in the shared table and not a
    // copy. Weather is the last of nine, at index 8.
    EXPECT_EQ(OverviewCardRegistry::kind("weather"), &OverviewCardRegistry::all()[8]);
    EXPECT_EQ(OverviewCardRegistry::kind("cpu"), &OverviewCardRegistry::all()[0]);
    // Ids match by exact text, including case and trailing spaces. Uptime is just the other face
    // of the battery card, so it is not an id either.
    for (const char* id : {"CPU", "Cpu", "cpu ", "", "uptime", "weather2"})
        EXPECT_FALSE(OverviewCardRegistry::kind(id)) << id;
}

// Spans are columns by rows. A kind may differ from the standard for one size: qelreport takes
// four rows when wide where disk takes three, yet its small size is the usual 2 by 4.
TEST(OverviewCardRegistry, Spans)
{
    struct Case {
        const char* id;
        CardSize size;
        GridSpan span;
    };
    const Case cases[] = {
        {"qelreport", CardSize::wide, {6, 4}}, {"disk", CardSize::wide, {6, 3}},       {"cpu", CardSize::small, {2, 4}},
        {"cpu", CardSize::medium, {3, 6}},     {"qelreport", CardSize::small, {2, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kindNamed(c.id).span(c.size), c.span) << c.id << ' ' << rawValue(c.size);
    for (const OverviewCardKind& kind : OverviewCardRegistry::all())
        EXPECT_EQ(kind.span(CardSize::large), (GridSpan{6, 8})) << kind.id;
}

TEST(OverviewCardRegistry, FacesAndStandInsFollowTheBattery)
{
    test::OverviewMetrics metrics;
    // Both kinds are named because the edit touches both parts of the snapshot, and apply is told
    // which kinds the sample is for.
    metrics.change(MetricKinds::battery | MetricKinds::system, [](MetricsSnapshot& s) {
        s.battery.reset();
        s.system.uptimeSec = 3 * 86400 + 5 * 3600;
    });
    const OverviewCardKind& battery = kindNamed("battery");
    const OverviewCardKind uptime = battery.face(*metrics.store);
    // Only the appearance changes. The id, sizes and default size stay those of battery, so a
    // stored layout entry still finds its card when the battery comes or goes.
    EXPECT_EQ(uptime.id, "battery");
    EXPECT_EQ(uptime.title, "Uptime");
    EXPECT_EQ(uptime.symbol, "clock.fill");
    EXPECT_EQ(uptime.color, "netUp");
    EXPECT_FALSE(uptime.trayPreview);
    ASSERT_TRUE(uptime.trayCaption);
    // Uptime has no history series to preview, so the tray shows the duration as text: 277,200
    // seconds, that is 3 days and 5 hours.
    EXPECT_EQ(uptime.trayCaption(*metrics.store), Format::duration(3 * 86400 + 5 * 3600));
    EXPECT_EQ(uptime.sizes, battery.sizes);
    EXPECT_EQ(uptime.defaultSize, battery.defaultSize);
    EXPECT_EQ(OverviewCardRegistry::standIns(*metrics.store), std::set<std::string>{"battery"});

    // A default-constructed BatteryMetrics is enough, since the face depends on whether a battery
    // is present and not on its readings.
    metrics.change(MetricKinds::battery, [](MetricsSnapshot& s) { s.battery = BatteryMetrics{}; });
    const OverviewCardKind shown = battery.face(*metrics.store);
    EXPECT_EQ(shown.title, "Battery");
    EXPECT_EQ(shown.trayPreview, HistoryKey::battery);
    EXPECT_FALSE(shown.trayCaption);
    EXPECT_TRUE(OverviewCardRegistry::standIns(*metrics.store).empty());

    // A kind without a substitute shows its own face either way.
    const OverviewCardKind cpu = kindNamed("cpu").face(true);
    EXPECT_EQ(cpu.title, "CPU");
    EXPECT_EQ(cpu.trayPreview, HistoryKey::cpu);
}

// Each missing metric takes away exactly the card that needs it. A missing battery takes away
// none, because that card can show uptime instead.
TEST(OverviewCardRegistry, Availability)
{
    struct Case {
        const char* name;
        MetricKinds kinds;
        void (*edit)(MetricsSnapshot&);
        const char* unavailable;
    };
    const Case cases[] = {
        {"no memory", MetricKinds::memory, [](MetricsSnapshot& s) { s.memory.reset(); }, "memory"},
        {"no GPU", MetricKinds::gpu, [](MetricsSnapshot& s) { s.gpu.reset(); }, "gpu"},
        {"no volumes", MetricKinds::volumes, [](MetricsSnapshot& s) { s.disks.volumes.clear(); }, "disk"},
        {"no battery", MetricKinds::battery, [](MetricsSnapshot& s) { s.battery.reset(); }, ""},
        {"nothing missing", MetricKinds{}, [](MetricsSnapshot&) {}, ""},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that one case's edit cannot leak into the next.
        test::OverviewMetrics metrics;
        metrics.change(c.kinds, c.edit);
        for (const OverviewCardKind& kind : OverviewCardRegistry::all())
            EXPECT_EQ(kind.available(*metrics.store), kind.id != c.unavailable) << c.name << ' ' << kind.id;
    }
}

// Weather is listed although hidden, so the layout has an entry for each kind. The visible cards
// fill six columns row by row: 3 + 3, 6, 2 + 2 + 2, 6 and 6.
TEST(OverviewCardRegistry, DefaultLayout)
{
    const OverviewLayout layout = OverviewCardRegistry::defaultLayout();
    EXPECT_EQ(layout.version, 1);
    const std::vector<OverviewLayout::Card> expected{
        {"cpu", CardSize::medium, false}, {"memory", CardSize::medium, false},  {"network", CardSize::wide, false},
        {"gpu", CardSize::small, false},  {"heat", CardSize::small, false},     {"battery", CardSize::small, false},
        {"disk", CardSize::wide, false},  {"qelreport", CardSize::wide, false}, {"weather", CardSize::wide, true}};
    EXPECT_EQ(layout.cards, expected);
}

} // namespace
} // namespace qelvane
