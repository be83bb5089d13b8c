#include "Mascot/Model/MascotState.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace qelvane {

namespace {

struct Decoder {
    const nlohmann::json& object;
    std::string* error;

    const nlohmann::json* field(const char* key) const
    {
        const auto it = object.find(key);
        if (it == object.end()) {
            fail(std::string("missing key \"") + key + "\"");
            return nullptr;
        }
        return &*it;
    }

    void fail(const std::string& message) const
    {
        if (error)
            *error = message;
    }

    std::optional<std::string> string(const char* key) const
    {
        const auto* value = field(key);
        if (!value)
            return std::nullopt;
        if (!value->is_string()) {
            fail(std::string("type mismatch for \"") + key + "\": expected a string");
            return std::nullopt;
        }
        return value->get<std::string>();
    }

    std::optional<double> number(const char* key) const
    {
        const auto* value = field(key);
        if (!value)
            return std::nullopt;
        if (!value->is_number()) {
            fail(std::string("type mismatch for \"") + key + "\": expected a number");
            return std::nullopt;
        }
        return value->get<double>();
    }

    // Integers only, within [minimum, maximum]; a fractional number is a type mismatch.
    std::optional<std::int64_t> integer(const char* key, std::int64_t minimum, std::int64_t maximum) const
    {
        const auto* value = field(key);
        if (!value)
            return std::nullopt;
        if (value->is_number_unsigned()) {
            const auto raw = value->get<std::uint64_t>();
            if (raw > static_cast<std::uint64_t>(maximum)) {
                fail(std::string("invalid value for \"") + key + "\": out of range");
                return std::nullopt;
            }
            return static_cast<std::int64_t>(raw);
        }
        if (!value->is_number_integer()) {
            fail(std::string("type mismatch for \"") + key + "\": expected an integer");
            return std::nullopt;
        }
        const auto raw = value->get<std::int64_t>();
        if (raw < minimum || raw > maximum) {
            fail(std::string("invalid value for \"") + key + "\": out of range");
            return std::nullopt;
        }
        return raw;
    }

    std::optional<bool> boolean(const char* key) const
    {
        const auto* value = field(key);
        if (!value)
            return std::nullopt;
        if (!value->is_boolean()) {
            fail(std::string("type mismatch for \"") + key + "\": expected a boolean");
            return std::nullopt;
        }
        return value->get<bool>();
    }
};

} // namespace

nlohmann::json MascotState::toJson() const
{
    nlohmann::json json = nlohmann::json::object();
    json["mood"] = std::string(rawValue(mood));
    json["accessories"] = accessories.rawValue;
    json["load"] = load;
    json["gait"] = std::string(rawValue(gait));
    json["cyclesPerSecond"] = cyclesPerSecond;
    json["loadBand"] = loadBand;
    json["userAway"] = userAway;
    return json;
}

std::optional<MascotState> MascotState::fromJson(const nlohmann::json& json, std::string* error)
{
    if (!json.is_object()) {
        if (error)
            *error = "type mismatch: expected an object";
        return std::nullopt;
    }
    const Decoder decoder{json, error};
    MascotState state;

    const auto moodText = decoder.string("mood");
    if (!moodText)
        return std::nullopt;
    const auto mood = fromRawValue<MascotMood>(*moodText);
    if (!mood) {
        decoder.fail("invalid value for \"mood\": " + *moodText);
        return std::nullopt;
    }
    state.mood = *mood;

    const auto accessories = decoder.integer("accessories", std::numeric_limits<std::int64_t>::min(),
                                             std::numeric_limits<std::int64_t>::max());
    if (!accessories)
        return std::nullopt;
    state.accessories = MascotAccessories(*accessories);

    const auto load = decoder.number("load");
    if (!load)
        return std::nullopt;
    state.load = *load;

    const auto gaitText = decoder.string("gait");
    if (!gaitText)
        return std::nullopt;
    const auto gait = fromRawValue<Gait>(*gaitText);
    if (!gait) {
        decoder.fail("invalid value for \"gait\": " + *gaitText);
        return std::nullopt;
    }
    state.gait = *gait;

    const auto cycles = decoder.number("cyclesPerSecond");
    if (!cycles)
        return std::nullopt;
    state.cyclesPerSecond = *cycles;

    const auto band = decoder.integer("loadBand", 0, 255);
    if (!band)
        return std::nullopt;
    state.loadBand = static_cast<std::uint8_t>(*band);

    const auto away = decoder.boolean("userAway");
    if (!away)
        return std::nullopt;
    state.userAway = *away;
    return state;
}

} // namespace qelvane
