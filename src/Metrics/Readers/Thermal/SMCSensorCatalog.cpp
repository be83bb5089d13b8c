/*
 * Turns the set of keys a controller reports into named, grouped temperature sensors. A key table
 * is chosen first, by detected family or by how well its CPU keys match, and the CPU entries come
 * from it or, failing that, from key prefixes. GPU, SoC, battery and storage entries follow in
 * that order. The CPU step must come first, because it looks at whether any entry exists yet.
 */
#include "Metrics/Readers/Thermal/SMCSensorCatalog.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace qelvane {

namespace {

using SensorKeys = std::vector<std::string_view>;

// Order inside each list numbers the sensors.
struct Table {
    // Keys of the first three lists become one sensor each, while the proximity keys are merged
    // into a single sensor.
    SensorKeys performance;
    SensorKeys efficiency;
    SensorKeys gpu;
    SensorKeys proximity;
};

const std::map<ChipFamily, Table>& tables()
{
    static const std::map<ChipFamily, Table> kTables = {
        {ChipFamily::m1,
         {{"Tp01", "Tp05", "Tp0D", "Tp0H", "Tp0L", "Tp0P", "Tp0X", "Tp0b"},
          {"Tp09", "Tp0T"},
          {"Tg05", "Tg0D", "Tg0L", "Tg0T"},
          {}}},
        {ChipFamily::m2,
         {{"Tp01", "Tp05", "Tp09", "Tp0D", "Tp0X", "Tp0b", "Tp0f", "Tp0j"},
          {"Tp1h", "Tp1t", "Tp1p", "Tp1l"},
          {"Tg0f", "Tg0j"},
          {}}},
        {ChipFamily::m3,
         {{"Tf04", "Tf09", "Tf0A", "Tf0B", "Tf0D", "Tf0E", "Tf44", "Tf49", "Tf4A", "Tf4B", "Tf4D", "Tf4E"},
          {"Te05", "Te0L", "Te0P", "Te0S"},
          {"Tf14", "Tf18", "Tf19", "Tf1A", "Tf24", "Tf28", "Tf29", "Tf2A"},
          {}}},
        {ChipFamily::m4,
         {{"Tp01", "Tp05", "Tp09", "Tp0D", "Tp0V", "Tp0Y", "Tp0b", "Tp0e"},
          {"Te05", "Te0S", "Te09", "Te0H"},
          {"Tg0G", "Tg0H", "Tg1U", "Tg1k", "Tg0K", "Tg0L", "Tg0d", "Tg0e", "Tg0j", "Tg0k"},
          {}}},
        {ChipFamily::intel,
         {{"TC1C", "TC2C", "TC3C", "TC4C", "TC5C", "TC6C", "TC7C", "TC8C"}, {}, {"TG0P", "TG0D"}, {"TC0P"}}},
    };
    return kTables;
}

// The first family to pass the test in chooseTable() wins, even if a later one would match more
// keys. Each family named here needs an entry in tables(), since at() throws without one.
constexpr ChipFamily kFallbackOrder[] = {ChipFamily::m4, ChipFamily::m3, ChipFamily::m2, ChipFamily::m1,
                                         ChipFamily::intel};
constexpr std::string_view kBatteryKeys[] = {"TB0T", "TB1T", "TB2T"};

// GPU keys do not count: they say little about which generation the chip is.
size_t hits(const Table& table, const std::set<std::string>& available)
{
    size_t count = 0;
    for (const SensorKeys* list : {&table.performance, &table.efficiency, &table.proximity}) {
        for (std::string_view key : *list)
            count += available.contains(std::string(key)) ? 1 : 0;
    }
    return count;
}

std::vector<std::string> present(const SensorKeys& keys, const std::set<std::string>& available)
{
    // Keeps the table's order rather than the set's, because that order decides the sensor
    // numbers.
    std::vector<std::string> found;
    for (std::string_view key : keys) {
        if (available.contains(std::string(key)))
            found.emplace_back(key);
    }
    return found;
}

// The set is ordered, so these come out sorted ascending.
std::vector<std::string> withPrefix(const std::set<std::string>& available, std::string_view prefix)
{
    std::vector<std::string> found;
    for (const std::string& key : available) {
        if (key.starts_with(prefix))
            found.push_back(key);
    }
    return found;
}

void addNumbered(std::vector<SMCSensorEntry>& entries, const std::vector<std::string>& keys, std::string_view title,
                 SensorGroup group, std::optional<CoreKind> kind)
{
    // Numbers count the keys that were found, not their table positions: if just "Tp05" and "Tp0D"
    // of the m1 list are present, they become cores 1 and 2.
    for (size_t i = 0; i < keys.size(); ++i)
        entries.push_back({std::string(title) + std::to_string(i + 1), group, kind, {keys[i]}});
}

// Makes one sensor from all the keys, or none when the list is empty, so no sensor without keys is
// created.
void addGroup(std::vector<SMCSensorEntry>& entries, std::vector<std::string> keys, std::string name, SensorGroup group)
{
    if (!keys.empty())
        entries.push_back({std::move(name), group, std::nullopt, std::move(keys)});
}

std::optional<ChipFamily> chooseTable(ChipFamily detected, const std::set<std::string>& available)
{
    // One matching CPU key is enough for the detected family, since the brand text already speaks
    // for it. Other tables have to earn their place below.
    const auto own = tables().find(detected);
    if (own != tables().end() && hits(own->second, available) >= 1)
        return detected;
    for (ChipFamily family : kFallbackOrder) {
        const Table& table = tables().at(family);
        const size_t counted = table.performance.size() + table.efficiency.size() + table.proximity.size();
        const size_t found = hits(table, available);
        // At least half of the counted keys must be present. The m1 table counts 8 + 2 + 0 = 10
        // keys and needs 5; the intel table counts 8 + 0 + 1 = 9 and also needs 5, as 2 * 4 is
        // below 9.
        if (found >= 1 && 2 * found >= counted)
            return family;
    }
    return std::nullopt;
}

} // namespace

SMCSensorCatalog SMCSensorCatalog::build(const std::set<std::string>& available,
                                         const std::optional<std::string>& brand)
{
    SMCSensorCatalog catalog;
    catalog.family = detectChipFamily(brand);
    auto& entries = catalog.entries;

    std::vector<std::string> gpuKeys;
    if (const auto chosen = chooseTable(catalog.family, available)) {
        // A family recognised from the brand is kept even when another family's table was chosen;
        // the table fills in the family only when it was unknown.
        if (catalog.family == ChipFamily::unknown)
            catalog.family = *chosen;
        const Table& table = tables().at(*chosen);
        catalog.cpuSource = "table";
        const bool intel = catalog.family == ChipFamily::intel;
        addNumbered(entries, present(table.performance, available), intel ? "CPU core " : "CPU performance core ",
                    SensorGroup::cpu, intel ? CoreKind::unknown : CoreKind::performance);
        addNumbered(entries, present(table.efficiency, available), "CPU efficiency core ", SensorGroup::cpu,
                    CoreKind::efficiency);
        // At this point the entries can only be CPU cores. Proximity counts as a CPU sensor when
        // there are none, so a machine with "TC0P" alone still satisfies
        // hasGroup(SensorGroup::cpu); otherwise it is shown under "other".
        const bool hasCores = !entries.empty();
        addGroup(entries, present(table.proximity, available), "CPU proximity",
                 hasCores ? SensorGroup::other : SensorGroup::cpu);
        gpuKeys = present(table.gpu, available);
    } else {
        std::vector<std::string> cpuKeys = withPrefix(available, "Tp");
        const std::vector<std::string> efficiency = withPrefix(available, "Te");
        cpuKeys.insert(cpuKeys.end(), efficiency.begin(), efficiency.end());
        // Appending put the "Te" keys after the "Tp" keys. Sorting moves them to the front, so
        // numbering starts with "Te" keys where there are any.
        std::sort(cpuKeys.begin(), cpuKeys.end());
        addNumbered(entries, cpuKeys, "CPU sensor ", SensorGroup::cpu, CoreKind::unknown);
        catalog.cpuSource = cpuKeys.empty() ? "none" : "prefix";
    }
    // Also applies when a table was chosen but none of its GPU keys are present.
    if (gpuKeys.empty())
        gpuKeys = withPrefix(available, "Tg");
    addNumbered(entries, gpuKeys, "GPU cluster ", SensorGroup::gpu, std::nullopt);

    std::vector<std::string> soc;
    for (const std::string& key : withPrefix(available, "Ts")) {
        // Size is in bytes, so a key that SMCReader::string() had to repair is left out here.
        // "Ts0S" passes, while "Ts0P" is dropped for its last letter.
        if (key.size() == 4 && !key.ends_with('P'))
            soc.push_back(key);
    }
    addGroup(entries, std::move(soc), "SoC", SensorGroup::soc);
    addGroup(entries, present(SensorKeys(std::begin(kBatteryKeys), std::end(kBatteryKeys)), available), "Battery",
             SensorGroup::battery);
    // The keys starting with "TH0" together form one sensor, not one for each key.
    addGroup(entries, withPrefix(available, "TH0"), "SSD", SensorGroup::storage);
    return catalog;
}

bool SMCSensorCatalog::hasGroup(SensorGroup group) const
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const SMCSensorEntry& entry) { return entry.group == group; });
}

} // namespace qelvane
