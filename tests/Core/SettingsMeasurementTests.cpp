#include "Core/Settings/MeasurementSystem.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(SettingsMeasurementTests, LocaleNameComesFromTheFirstSetVariable)
{
    EXPECT_EQ(measurementLocaleName("en_US.UTF-8", "de_DE.UTF-8", "fr_FR"), "en_US.UTF-8");
    EXPECT_EQ(measurementLocaleName("", "de_DE.UTF-8", "fr_FR"), "de_DE.UTF-8");
    EXPECT_EQ(measurementLocaleName(nullptr, nullptr, "fr_FR"), "fr_FR");
    EXPECT_EQ(measurementLocaleName(nullptr, "", ""), "C");
}

TEST(SettingsMeasurementTests, SystemOfALocale)
{
    // Locale names with a charset no machine has, so the territory decides whatever is installed.
    const std::pair<const char*, MeasurementSystem> cases[] = {
        {"C", MeasurementSystem::metric},
        {"POSIX", MeasurementSystem::metric},
        {"en_US.NO-SUCH-CHARSET", MeasurementSystem::us},
        {"es_US.NO-SUCH-CHARSET@x", MeasurementSystem::us},
        {"en_LR.NO-SUCH-CHARSET", MeasurementSystem::us},
        {"en_GB.NO-SUCH-CHARSET", MeasurementSystem::uk},
        {"en_GB.UTF-8", MeasurementSystem::uk},
        {"de_DE.NO-SUCH-CHARSET", MeasurementSystem::metric},
        {"garbage", MeasurementSystem::metric},
    };
    for (const auto& [name, system] : cases)
        EXPECT_EQ(measurementSystemOfLocale(name), system) << name;
}

} // namespace
} // namespace qelvane
