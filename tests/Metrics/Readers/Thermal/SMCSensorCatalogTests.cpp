/*
 * Checks how a set of SMC keys and a processor brand become a catalog of named sensors. The brand
 * picks a chip family, whose table names the CPU cores; when the tables do not fit, keys are taken
 * by prefix instead, and cpuSource tells which way was used. GPU, SoC, battery and storage entries
 * are added from the same key set, and some of them gather several keys.
 */
#include "Metrics/Readers/Thermal/SMCSensorCatalog.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

// Shows each entry as its name and first key only, so tests of entries with several keys check the
// full list separately.
std::vector<std::string> names(const SMCSensorCatalog& catalog)
{
    std::vector<std::string> out;
    for (const auto& entry : catalog.entries)
        out.push_back(entry.name + "=" + (entry.keys.empty() ? "" : entry.keys.front()));
    return out;
}

TEST(ChipFamily, DetectsFromBrand)
{
    // "Intel" wins even when "M1" also appears. The family must stand as a word of its own, so
    // "XM1" and "M12" are not M1, and a generation without a family here stays unknown.
    const std::pair<std::optional<std::string>, ChipFamily> cases[] = {
        {"Apple M1 Pro", ChipFamily::m1},
        {"Apple M2 Max", ChipFamily::m2},
        {"Apple M3", ChipFamily::m3},
        {"Apple M4", ChipFamily::m4},
        {"Apple M5", ChipFamily::unknown},
        {std::nullopt, ChipFamily::unknown},
        {"Intel(R) Core(TM) i9 M1", ChipFamily::intel},
        {"Apple XM1", ChipFamily::unknown},
        {"Apple M12", ChipFamily::unknown},
        {"AMD Ryzen 7 7840U", ChipFamily::unknown},
    };
    for (const auto& [brand, family] : cases)
        EXPECT_EQ(detectChipFamily(brand), family) << brand.value_or("(none)");
}

TEST(SMCSensorCatalog, EmptyKeySet)
{
    const auto catalog = SMCSensorCatalog::build({}, "Apple M2");
    EXPECT_TRUE(catalog.entries.empty());
    EXPECT_EQ(catalog.cpuSource, "none");
    // The family comes from the brand, so it is known even without keys.
    EXPECT_EQ(catalog.family, ChipFamily::m2);
}

TEST(SMCSensorCatalog, NoTableFitsFallsBackToPrefixes)
{
    // Given out of order on purpose: numbering follows the sorted keys, where digits come before
    // letters, so Tp09 is 3 and Tp0D is 4.
    const auto catalog = SMCSensorCatalog::build({"Tp0D", "Tp01", "Tp09", "Tp05"}, "Apple M3");
    EXPECT_EQ(
        names(catalog),
        (std::vector<std::string>{"CPU sensor 1=Tp01", "CPU sensor 2=Tp05", "CPU sensor 3=Tp09", "CPU sensor 4=Tp0D"}));
    EXPECT_EQ(catalog.cpuSource, "prefix");
    EXPECT_EQ(catalog.family, ChipFamily::m3);
    // A prefix match cannot tell performance from efficiency cores.
    EXPECT_EQ(catalog.entries[0].kind, CoreKind::unknown);
}

TEST(SMCSensorCatalog, UnknownBrandTakesTheFirstHalfFittingTable)
{
    const std::set<std::string> m1Keys = {"Tp01", "Tp05", "Tp0D", "Tp0H", "Tp0L",
                                          "Tp0P", "Tp0X", "Tp0b", "Tp09", "Tp0T"};
    // All ten keys fit the M1 table, as the direct build below shows, yet M2 is chosen: the first
    // table that fits well enough wins, not the best one. Only the six keys that M2 shares get a
    // name.
    const auto viaFallback = SMCSensorCatalog::build(m1Keys, "Apple M5");
    EXPECT_EQ(viaFallback.family, ChipFamily::m2);
    EXPECT_EQ(names(viaFallback),
              (std::vector<std::string>{"CPU performance core 1=Tp01", "CPU performance core 2=Tp05",
                                        "CPU performance core 3=Tp09", "CPU performance core 4=Tp0D",
                                        "CPU performance core 5=Tp0X", "CPU performance core 6=Tp0b"}));

    const auto direct = SMCSensorCatalog::build(m1Keys, "Apple M1");
    EXPECT_EQ(direct.family, ChipFamily::m1);
    ASSERT_EQ(direct.entries.size(), 10u);
    EXPECT_EQ(direct.entries[7].name, "CPU performance core 8");
    // Numbering starts again for each kind of core: eight performance cores, then two efficiency
    // cores.
    EXPECT_EQ(direct.entries[8].name, "CPU efficiency core 1");
    EXPECT_EQ(direct.entries[8].kind, CoreKind::efficiency);
    EXPECT_EQ(direct.cpuSource, "table");
}

TEST(SMCSensorCatalog, NumberingCountsPresentKeys)
{
    // A known brand keeps its table even with two keys present, and the numbers have no gaps for
    // missing ones.
    const auto catalog = SMCSensorCatalog::build({"Tp01", "Tp0D"}, "Apple M1");
    EXPECT_EQ(names(catalog), (std::vector<std::string>{"CPU performance core 1=Tp01", "CPU performance core 2=Tp0D"}));
}

TEST(SMCSensorCatalog, IntelProximity)
{
    // With no core sensors, proximity is the only CPU figure and so belongs to the cpu group; once
    // cores are present, as below, it moves to other.
    const auto alone = SMCSensorCatalog::build({"TC0P"}, "Intel(R) Core(TM) i7");
    ASSERT_EQ(alone.entries.size(), 1u);
    EXPECT_EQ(alone.entries[0].name, "CPU proximity");
    EXPECT_EQ(alone.entries[0].group, SensorGroup::cpu);
    // No kind at all, which differs from the CoreKind::unknown given to Intel cores.
    EXPECT_FALSE(alone.entries[0].kind);

    const auto withCores = SMCSensorCatalog::build({"TC0P", "TC2C", "TC1C"}, "Intel(R) Core(TM) i7");
    EXPECT_EQ(names(withCores), (std::vector<std::string>{"CPU core 1=TC1C", "CPU core 2=TC2C", "CPU proximity=TC0P"}));
    EXPECT_EQ(withCores.entries[0].kind, CoreKind::unknown);
    EXPECT_EQ(withCores.entries[2].group, SensorGroup::other);
}

TEST(SMCSensorCatalog, GPUSoCBatteryAndStorage)
{
    // GPU keys give one entry each, while SoC, battery and storage keys are gathered into one
    // entry per group.
    const auto catalog = SMCSensorCatalog::build(
        {"Tp01", "Tg0D", "Tg05", "Ts0S", "Ts1P", "Ts0SX", "Ts1S", "TB2T", "TB0T", "TH0x", "TH0a"}, "Apple M2");
    EXPECT_EQ(names(catalog),
              (std::vector<std::string>{"CPU performance core 1=Tp01", "GPU cluster 1=Tg05", "GPU cluster 2=Tg0D",
                                        "SoC=Ts0S", "Battery=TB0T", "SSD=TH0a"}));
    EXPECT_EQ(catalog.entries[3].keys, (std::vector<std::string>{"Ts0S", "Ts1S"})) << "no P ending, four characters";
    EXPECT_EQ(catalog.entries[4].keys, (std::vector<std::string>{"TB0T", "TB2T"}));
    EXPECT_EQ(catalog.entries[5].keys, (std::vector<std::string>{"TH0a", "TH0x"}));
    EXPECT_EQ(catalog.entries[5].group, SensorGroup::storage);
}

} // namespace
} // namespace qelvane
