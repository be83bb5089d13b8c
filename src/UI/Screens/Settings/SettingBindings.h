#pragma once

#include "Core/Settings/Setting.h"
#include "UI/DesignSystem/Components/Binding.h"
#include "UI/Screens/Settings/SettingsRules.h"

#include <cstdint>

namespace qelvane {

// Form controls bound straight to settings: reads are tracked, writes go through the setting's setter
// (stored and announced at once). The screen keeps no copy of any value.
template<typename T>
Binding<T> bind(Setting<T>& setting)
{
    return Binding<T>::through({
        .get = [&setting] { return setting.get(); },
        .peek = [&setting] { return setting.peek(); },
        .set = [&setting](T value) { setting.set(std::move(value)); },
        .source = &setting,
        .mapping = "value",
    });
}

// A whole-number setting seen as a Double: read converted, written truncated toward zero (a value that is
// not a number is not written).
inline Binding<double> bindAsDouble(Setting<std::int64_t>& setting)
{
    return Binding<double>::through({
        .get = [&setting] { return static_cast<double>(setting.get()); },
        .peek = [&setting] { return static_cast<double>(setting.peek()); },
        .set =
            [&setting](double value) {
                if (const auto whole = SettingsRules::truncatedInt(value))
                    setting.set(*whole);
            },
        .source = &setting,
        .mapping = "double",
    });
}

// The sensitivity slider's position over a sensitivity binding: p = 2(1 - s) both ways.
inline Binding<double> bindSensitivityPosition(const Binding<double>& sensitivity)
{
    const void* source = sensitivity.accessors ? sensitivity.accessors->source : sensitivity.target;
    return Binding<double>::through({
        .get = [sensitivity] { return SettingsRules::positionFromSensitivity(sensitivity.get()); },
        .peek = [sensitivity] { return SettingsRules::positionFromSensitivity(sensitivity.peek()); },
        .set = [sensitivity](double p) { sensitivity.set(SettingsRules::sensitivityFromPosition(p)); },
        .source = source,
        .mapping = "sensitivityPosition",
    });
}

} // namespace qelvane
