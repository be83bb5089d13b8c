/*
 * Holds the fixed table of card kinds and derives the default layout, lookup by id and the set of
 * active substitutes from it. The table is built on the first call of all(), and the other
 * functions read it through that call. Its order is the order of the default layout, and kind()
 * and all() hand out access to the same entries rather than copies.
 */
#include "Model/Overview/OverviewCardRegistry.h"

#include "Core/Util/Format.h"
#include "Metrics/Store/MetricsStore.h"
#include "Model/Overview/HeatReadings.h"

namespace qelvane::OverviewCardRegistry {

namespace {

std::vector<OverviewCardKind> makeTable()
{
    const std::vector<CardSize> sizes{CardSize::small, CardSize::medium, CardSize::wide, CardSize::large};
    // Fills what the kinds have in common, including all four sizes; availability, substitutes and
    // span overrides are set afterwards on the entries that need them.
    const auto kind = [&](std::string id, std::string title, std::string symbol, std::string color, CardSize size,
                          std::optional<HistoryKey> preview) {
        OverviewCardKind k;
        k.id = std::move(id);
        k.title = std::move(title);
        k.symbol = std::move(symbol);
        k.color = std::move(color);
        k.sizes = sizes;
        k.defaultSize = size;
        k.trayPreview = preview;
        return k;
    };

    // The order of the entries matters. The three small cards, gpu, heat and battery, follow one
    // another and cover 2 + 2 + 2 columns, one full row of six, which is the row fittedDefault()
    // shares out when one of them is missing.
    std::vector<OverviewCardKind> table;
    table.push_back(kind("cpu", "CPU", "cpu", "cpu", CardSize::medium, HistoryKey::cpu));

    auto memory = kind("memory", "Memory", "memorychip", "memory", CardSize::medium, HistoryKey::memoryUsed);
    // The tests capture nothing and take the store as an argument, so they can live in a static
    // table without tying it to one store.
    memory.isAvailable = [](const MetricsStore& m) { return m.memory().has_value(); };
    table.push_back(std::move(memory));

    table.push_back(kind("network", "Network", "network", "netDown", CardSize::wide, HistoryKey::netDown));

    auto gpu = kind("gpu", "GPU", "square.stack.3d.up.fill", "gpu", CardSize::small, HistoryKey::gpu);
    gpu.isAvailable = [](const MetricsStore& m) { return m.gpu().has_value(); };
    table.push_back(std::move(gpu));

    auto heat = kind("heat", "Heat", "thermometer.medium", "heat", CardSize::small, HistoryKey::cpuTemperature);
    // The tray shows it only while the series has nothing to draw: on a computer without a sensor, for good.
    heat.trayCaption = [](const MetricsStore& m) {
        return m.thermal().hottestC() ? HeatReadings::thermalStateText(m.thermal())
                                      : std::string(HeatReadings::kNoHeatSensorText);
    };
    table.push_back(std::move(heat));

    auto battery = kind("battery", "Battery", "battery.75percent", "battery", CardSize::small, HistoryKey::battery);
    // Battery has no availability test: without a battery the card keeps its place, id and spans
    // and shows the uptime instead.
    battery.standIn = OverviewCardKind::StandIn{
        .title = "Uptime",
        .symbol = "clock.fill",
        .color = "netUp",
        .trayCaption = [](const MetricsStore& m) { return Format::duration(m.system().uptimeSec); },
        .isActive = [](const MetricsStore& m) { return !m.battery().has_value(); },
    };
    table.push_back(std::move(battery));

    auto disk = kind("disk", "Disk", "internaldrive", "disk", CardSize::wide, HistoryKey::diskRead);
    disk.isAvailable = [](const MetricsStore& m) { return m.disks().rootVolume().has_value(); };
    table.push_back(std::move(disk));

    auto report = kind("qelreport", "Qel Report", "pawprint.fill", "qelReport", CardSize::wide, std::nullopt);
    // Wide covers 6 × 4 cells here instead of the standard 6 × 3; the other sizes keep their
    // standard spans.
    report.spanOverrides = {{CardSize::wide, GridSpan{6, 4}}};
    table.push_back(std::move(report));

    auto weather = kind("weather", "Weather", "cloud.sun.fill", "weather", CardSize::wide, std::nullopt);
    // Starts hidden, both in the default layout and when it is added to a stored layout that lacks
    // it.
    weather.defaultVisible = false;
    table.push_back(std::move(weather));
    return table;
}

} // namespace

const std::vector<OverviewCardKind>& all()
{
    // A function-local static is initialised once, even with concurrent first calls. The vector is
    // const, so references and pointers into it stay valid for the rest of the run.
    static const std::vector<OverviewCardKind> table = makeTable();
    return table;
}

const OverviewCardKind* kind(std::string_view id)
{
    for (const OverviewCardKind& k : all())
        if (k.id == id)
            return &k;
    return nullptr;
}

OverviewLayout defaultLayout()
{
    OverviewLayout layout;
    layout.version = 1;
    for (const OverviewCardKind& k : all())
        layout.cards.push_back({k.id, k.defaultSize, !k.defaultVisible});
    return layout;
}

std::set<std::string> standIns(const MetricsStore& metrics)
{
    // Asked afresh on each call, so the result follows the metrics; with this table it is either
    // empty or holds just "battery".
    std::set<std::string> ids;
    for (const OverviewCardKind& k : all())
        if (k.isStandingIn(metrics))
            ids.insert(k.id);
    return ids;
}

} // namespace qelvane::OverviewCardRegistry
