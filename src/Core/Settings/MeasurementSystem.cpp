#include "Core/Settings/MeasurementSystem.h"

#include "Core/Runtime/DesktopSession.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

namespace qelvane {
namespace {

// The territory of "ll_TT.charset@modifier", or empty text.
std::string_view territoryOf(std::string_view name)
{
    const auto underscore = name.find('_');
    if (underscore == std::string_view::npos)
        return {};
    const auto rest = name.substr(underscore + 1);
    return rest.substr(0, rest.find_first_of(".@"));
}

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

} // namespace

std::string measurementLocaleName(const char* lcAll, const char* lcMeasurement, const char* lang)
{
    if (isSet(lcAll))
        return lcAll;
    if (isSet(lcMeasurement))
        return lcMeasurement;
    if (isSet(lang))
        return lang;
    return "C";
}

MeasurementSystem measurementSystemOfLocale(std::string_view localeName)
{
    const std::string_view territory = territoryOf(localeName);
    // glibc only tells metric (1) from US (2); the United Kingdom is told by its territory.
    if (territory == "GB")
        return MeasurementSystem::uk;
    const std::string name(localeName);
    if (locale_t locale = newlocale(LC_MEASUREMENT_MASK, name.c_str(), nullptr)) {
        const char* value = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
        const bool us = value != nullptr && value[0] == 2;
        freelocale(locale);
        return us ? MeasurementSystem::us : MeasurementSystem::metric;
    }
    // Not installed: the territories that measure in US units.
    if (territory == "US" || territory == "LR" || territory == "MM")
        return MeasurementSystem::us;
    return MeasurementSystem::metric;
}

MeasurementSystem currentMeasurementSystem()
{
    return measurementSystemOfLocale(DesktopSession::process().locale("MEASUREMENT").value_or("C"));
}

} // namespace qelvane
