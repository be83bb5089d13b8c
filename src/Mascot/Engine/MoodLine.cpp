#include "Mascot/Engine/MoodLine.h"

#include "Core/Util/Format.h"
#include "Mascot/Engine/LoadMapping.h"
#include "Metrics/Models/MetricsSnapshot.h"
#include "Metrics/Readers/Processes/ProcessDisplayName.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace qelvane::MoodLine {

namespace {

using Row = std::array<std::string_view, 3>;

// The values the sentences insert; an absent optional selects the sentences that do without it.
struct Placeholders {
    std::string name;
    std::string reading;
    std::optional<std::string> culprit;
    std::optional<std::string> temperature;
    std::string percent;
    std::optional<std::string> duration;
    std::string gait;
};

std::optional<std::string> culpritLabel(const MetricsSnapshot& snapshot, LoadSource winner,
                                        const ProcessNameSplitter& splitProcessName)
{
    if (winner != LoadSource::cpu || snapshot.processes.topCPU.empty() || !splitProcessName)
        return std::nullopt;
    const ProcessNameParts parts = splitProcessName(snapshot.processes.topCPU.front().name);
    return ProcessDisplayName::joined(parts.title, parts.tag);
}

std::optional<std::string> temperatureText(const MetricsSnapshot& snapshot, TemperatureUnit unit)
{
    const std::optional<double> hottest = snapshot.thermal.hottestC();
    if (!hottest || !std::isfinite(*hottest))
        return std::nullopt;
    const Format::Parts parts = Format::temperatureParts(*hottest, unit);
    return parts.text + parts.unit;
}

std::optional<std::string> durationText(const MetricsSnapshot& snapshot)
{
    if (!snapshot.battery || !snapshot.battery->timeRemainingMin || *snapshot.battery->timeRemainingMin < 1)
        return std::nullopt;
    return Format::duration(static_cast<double>(*snapshot.battery->timeRemainingMin) * 60.0);
}

std::string titleCased(std::string_view word)
{
    std::string text(word);
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

Placeholders placeholders(const MascotState& state, const MetricsSnapshot& snapshot, std::string_view name,
                          LoadSource source, TemperatureUnit unit, const ProcessNameSplitter& splitProcessName)
{
    const LoadSource winner = LoadMapping::winningSource(snapshot, source);
    return Placeholders{
        std::string(name),
        reading(snapshot, winner),
        culpritLabel(snapshot, winner, splitProcessName),
        temperatureText(snapshot, unit),
        std::to_string(snapshot.battery ? snapshot.battery->percent : 0),
        durationText(snapshot),
        titleCased(rawValue(state.gait)),
    };
}

Row sentences(const MascotState& state, const Placeholders& p)
{
    switch (state.mood) {
    case MascotMood::panic:
        if (p.culprit)
            return {"{name} is PANICKING! {culprit} is maxing your CPU.",
                    "Full sprint! {culprit} is eating every core.", "{name} can't keep up. Blame {culprit}."};
        return {"{name} is PANICKING! {reading} and climbing.", "Full sprint! {reading}.",
                "{name} can't keep up. {reading}."};
    case MascotMood::overheated:
        if (!p.temperature)
            return {"Phew, your computer is running hot.", "{name} is melting. Things are heating up.",
                    "Hot paws! Maybe close something?"};
        if (p.culprit)
            return {"Phew, {temperature}! {culprit} leads the pack.", "{name} is melting. {temperature} and climbing.",
                    "Hot paws! {culprit} is working hard."};
        return {"Phew, it's {temperature} in here.", "{name} is melting. {temperature} and climbing.",
                "Hot paws! Maybe close something?"};
    case MascotMood::lowBattery:
        if (p.duration)
            return {"Running on fumes, {percent}% left ({duration}).", "{name} needs a snack. {percent}% battery.",
                    "Low battery, about {duration} left. Find a charger?"};
        return {"Running on fumes, {percent}% left.", "{name} needs a snack. {percent}% battery.",
                "Low battery, {percent}%. Find a charger?"};
    case MascotMood::offline:
        return {"No internet. {name} brought an umbrella.", "Offline. {name} is waiting out the storm.",
                "The internet went for a walk."};
    case MascotMood::sleeping:
        if (state.load < 0.1)
            return {"Shh, {name} is napping. Your computer is chill.", "Zzz. Nothing to chase right now.",
                    "{name} is dreaming of fish."};
        return {"Shh, {name} is napping while you're away.", "Zzz. {name} dozes, {reading}.",
                "{name} is dreaming of fish."};
    case MascotMood::sitting:
        return {"{name} is taking a breather.", "All quiet. {name} sits and watches.",
                "{reading}. Time for a little sit."};
    case MascotMood::celebrating:
        return {"{name} is celebrating!", "Yay! {name} does a happy hop.", "Woohoo! Nice one."};
    case MascotMood::running: break;
    }
    if (state.gait < Gait::sprinting) {
        if (state.userAway)
            return {"{Gait}, {reading}. {name} holds the fort.", "{Gait}, {reading}", "{Gait}, {reading}"};
        return {"{Gait}, {reading}", "{Gait}, {reading}. All good.", "{Gait}, {reading}"};
    }
    if (p.culprit)
        return {"{Gait}, {reading}. {culprit} is busy.", "{Gait}, {reading}",
                "{name} is flying. {culprit} leads the pack."};
    return {"{Gait}, {reading}", "{Gait}, {reading}. Hang on!", "{name} is flying. {reading}."};
}

const std::string* valueOf(std::string_view key, const Placeholders& p)
{
    static const std::string none;
    if (key == "name")
        return &p.name;
    if (key == "reading")
        return &p.reading;
    if (key == "culprit")
        return p.culprit ? &*p.culprit : &none;
    if (key == "temperature")
        return p.temperature ? &*p.temperature : &none;
    if (key == "percent")
        return &p.percent;
    if (key == "duration")
        return p.duration ? &*p.duration : &none;
    if (key == "Gait")
        return &p.gait;
    return nullptr;
}

// Replaces every "{key}" by its value; other text, braces that name no key included, stays as it is.
std::string filled(std::string_view pattern, const Placeholders& p)
{
    std::string text;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const std::size_t open = pattern.find('{', i);
        const std::size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
        if (close == std::string_view::npos) {
            text.append(pattern.substr(i));
            break;
        }
        text.append(pattern.substr(i, open - i));
        const std::string_view key = pattern.substr(open + 1, close - open - 1);
        if (const std::string* value = valueOf(key, p))
            text.append(*value);
        else
            text.append(pattern.substr(open, close - open + 1));
        i = close + 1;
    }
    return text;
}

} // namespace

std::string reading(const MetricsSnapshot& snapshot, LoadSource source)
{
    switch (source) {
    case LoadSource::gpu: return snapshot.gpu ? "GPU " + Format::percent(snapshot.gpu->utilization) : "GPU idle";
    case LoadSource::memory: {
        if (!snapshot.memory)
            return "Memory";
        const auto& memory = *snapshot.memory;
        const double used = memory.total == 0 ? 0.0
                                              : static_cast<double>(memory.used) / static_cast<double>(memory.total);
        return "Memory " + Format::percent(used);
    }
    case LoadSource::network: return "Down " + Format::rateParts(snapshot.network.downBps, false).joined();
    case LoadSource::cpu:
    case LoadSource::busiest: break;
    }
    return "CPU " + Format::percent(snapshot.cpu.total);
}

std::int64_t rotationStep(Date moment)
{
    const double steps = moment.secondsSinceReferenceDate() * 0.125;
    // Beyond ±2^62 steps the conversion could overflow; no real clock date comes near it.
    constexpr double limit = 4.0e18;
    if (!std::isfinite(steps) || std::fabs(steps) >= limit)
        return 0;
    return static_cast<std::int64_t>(steps);
}

std::string text(const MascotState& state, const MetricsSnapshot& snapshot, std::string_view name,
                 std::optional<Date> date, LoadSource source, TemperatureUnit unit,
                 const ProcessNameSplitter& splitProcessName)
{
    const Placeholders values = placeholders(state, snapshot, name, source, unit, splitProcessName);
    const std::int64_t step = rotationStep(date.value_or(snapshot.timestamp));

    const bool chargingTurn = state.accessories.contains(MascotAccessories::charging) &&
        state.mood == MascotMood::running && state.gait < Gait::sprinting && step >= 0 && step % 4 == 3;
    if (chargingTurn)
        return filled("Charging, {percent}%. {name} is powered up.", values);
    return filled(sentences(state, values)[static_cast<std::size_t>(std::llabs(step) % 3)], values);
}

} // namespace qelvane::MoodLine
