#pragma once

#include "Mascot/Model/MascotAccessories.h"
#include "Core/Mascot/MascotMood.h"
#include "Metrics/Models/ProcessMetrics.h"
#include "UI/Sky/SkyConditions.h"
#include "UI/Sky/SkyScene.h"
#include "Weather/Model/WeatherGreeting.h"
#include "Weather/Model/WeatherSkyInput.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the panel header says and decides without drawing: the greeting, the mood line's offline sentence,
// the scrim behind the text, the text shadow, and what the sky is given. Plain logic, no Qt.
namespace qelvane::HeaderText {

// The name snapshots greet.
inline constexpr std::string_view sampleName = "Orwen";
// Longest first name (in characters) a greeting uses.
inline constexpr std::size_t maxNameCharacters = 12;

// The first space-separated word of a full name (a GECOS field: up to its first comma); none when empty.
std::optional<std::string> firstWord(std::string_view fullName);
// The logged-in account's first name, read once per process; none without one.
const std::optional<std::string>& accountFirstName();
// The name if it has at most 12 characters.
std::optional<std::string> usableName(const std::optional<std::string>& name);

// "Good morning, Orwen" by the hour (5–11 morning, 12–16 afternoon, 17–21 evening, else "Up late"); with a
// place's weather, the weather greeting fitted to `width`.
std::string greeting(int hour, int minute, const std::optional<std::string>& name,
                     const std::optional<WeatherSkyInput>& weather, double width,
                     const WeatherGreeting::Measurer& measure);

// Which of the three offline sentences shows for a sample stamped `seconds` after the reference date.
int offlineLineIndex(double seconds);
std::string offlineLine(int index, const std::string& mascotName);

// The mood line's identity: "running-trotting".
std::string moodKey(MascotMood mood, Gait gait);

enum class Scrim { glow, band, corner, cornerStorm };
// The legibility scrim behind the greeting for a sky.
Scrim scrim(const SkyConditions& conditions, bool light);

struct TextShadow {
    double red, green, blue, opacity, radius, y;
    bool operator==(const TextShadow&) const = default;
};
// The shadows that keep header text legible: none on a light sky; a soft drop on a dark one, under a navy
// halo as well when `halo`.
std::vector<TextShadow> textShadows(bool light, bool halo);

// What the runner wears and how it feels: a titled place's rain of 0.3 or more (state reactions on, not the
// Shop tab) opens the umbrella; with real weather a missing umbrella is taken away and "offline" runs on.
struct Shown {
    MascotMood mood = MascotMood::running;
    MascotAccessories accessories;
    bool umbrella = false;
    bool operator==(const Shown&) const = default;
};
Shown shown(MascotMood mood, MascotAccessories accessories, const SkyConditions& conditions, bool hasWeather,
            bool stateReactions, bool shopTab);

// The app crossing the sky: the busiest process while the mascot panics in the full header off the Shop tab.
std::optional<SkyCulprit> culprit(MascotMood mood, bool compact, bool shopTab, const std::vector<ProcessRow>& topCPU);

} // namespace qelvane::HeaderText
