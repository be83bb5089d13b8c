#include "UI/Screens/Header/SkyDemo.h"

#include "Core/Util/RawEnum.h"

#include <cstdlib>
#include <string_view>

namespace qelvane {

bool SkyDemo::hideHeader()
{
    static const bool value = std::getenv("QELVANE_QA_NO_HEADER") != nullptr;
    return value;
}

std::optional<SkyPhase> SkyDemo::forcePhase()
{
    static const std::optional<SkyPhase> value = phaseFrom(std::getenv("QELVANE_QA_SKY_PHASE"));
    return value;
}

std::optional<SkyPhase> SkyDemo::phaseFrom(const char* value)
{
    if (!value)
        return std::nullopt;
    const std::string_view text(value);
    for (SkyPhase phase : {SkyPhase::dawn, SkyPhase::day, SkyPhase::dusk, SkyPhase::night})
        if (rawValue(phase) == text)
            return phase;
    return std::nullopt;
}

} // namespace qelvane
