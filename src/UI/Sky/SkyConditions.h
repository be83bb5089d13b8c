#pragma once

#include "Core/Runtime/Calendar.h"
#include "Core/Runtime/Date.h"
#include "Core/Util/RawEnum.h"
#include "Mascot/Model/MascotState.h"
#include "Metrics/Models/MetricsSnapshot.h"
#include "UI/DesignSystem/SkyPhase.h"
#include "UI/DesignSystem/SkyTint.h"
#include "UI/Sky/SkyWeather.h"
#include "Weather/Model/WeatherSkyInput.h"

#include <optional>
#include <string>

namespace qelvane {

class MetricsStore;

// Everything the header sky shows, compared by value. Levels run 0 to 1.
struct SkyConditions {
    enum class Preset { calm, breezy, heatwave, rain, storm, offline };

    SkyPhase phase = SkyPhase::day;
    double arcProgress = 0.5; // the sun's (moon's at night) way along its arc, 0 at rise to 1 at set
    double breezy = 0;
    double heatwave = 0;
    double rain = 0;
    double storm = 0;
    double overcast = 0;
    bool lowPower = false;
    bool charging = false;
    double load = 0;
    bool resting = false;
    double cyclesPerSecond = 1.0;
    double clouds = 0.5;
    double fog = 0;
    double snow = 0;
    double wind = 0;
    double shimmer = 0;
    std::optional<std::string> weatherTitle;
    bool placeSky = false;
    std::optional<double> moonPhase;
    bool southernSky = false;

    bool operator==(const SkyConditions&) const = default;

    // The clear sky of `date`: the phase from its hour in `calendar` and the appearance (an override wins),
    // and where the sun or moon stands.
    static SkyConditions base(Date date, bool dark, std::optional<SkyPhase> phaseOverride,
                              const Calendar& calendar = Calendar::current());
    // Points per second the ground scrolls at a load.
    static double groundSpeed(double load);
    static SkyConditions preset(SkyPhase phase, Preset preset);

    // The copy the live sky keys on: arc, breeze, load, gait, clouds, wind and moon snapped to steps, so
    // small drifts never rebuild it. Values that are not numbers become 0.
    SkyConditions forLiveSky() const;
    bool wantsLightText() const;
    // The panel's tint of this sky: storm, then rain, heat wave and overcast (fog and snow count as
    // overcast), else clear. A value that is not a number counts for nothing.
    SkyTint tint() const;
    // The real weather of the place folded over the computer's own; none returns the conditions as they are.
    SkyConditions applyingWeather(const std::optional<WeatherSkyInput>& input) const;

    // The header's live sky: the clock, the computer's weather (the panel feed's `shown` when there is one,
    // else an ungated reading of `sky`), the battery of `sky` and the mascot's state.
    static SkyConditions live(const MascotState& state, const MetricsSnapshot& sky,
                              const std::optional<SkyWeather>& shown, Date date, bool dark,
                              std::optional<SkyPhase> phaseOverride, const Calendar& calendar = Calendar::current());
};

template<>
struct EnumRawValues<SkyConditions::Preset> {
    static constexpr std::array<std::string_view, 6> values{"calm", "breezy", "heatwave", "rain", "storm", "offline"};
};

// The sample the sky observes: the store's thermal, memory, network and battery parts (read with
// observation, in that order) on an empty snapshot.
MetricsSnapshot skyInputs(const MetricsStore& store);

} // namespace qelvane
