#include "Mascot/Model/MascotState.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qelvane {
namespace {

MascotState sampleState()
{
    MascotState state;
    state.mood = MascotMood::lowBattery;
    state.accessories = MascotAccessories{MascotAccessories::charging, MascotAccessories::sweat};
    state.load = 0.625;
    state.gait = Gait::zoomies;
    state.cyclesPerSecond = 2.25;
    state.loadBand = 2;
    state.userAway = true;
    return state;
}

TEST(MascotStateTest, EncodesEveryFieldInItsOwnForm)
{
    const auto json = sampleState().toJson();
    EXPECT_EQ(json, nlohmann::json::parse(R"({"mood":"lowBattery","accessories":9,"load":0.625,
        "gait":"zoomies","cyclesPerSecond":2.25,"loadBand":2,"userAway":true})"));
    EXPECT_TRUE(json["accessories"].is_number_integer());
}

TEST(MascotStateTest, RoundTripsThroughText)
{
    const MascotState state = sampleState();
    const auto decoded = MascotState::fromJson(nlohmann::json::parse(state.toJson().dump()));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, state);
}

TEST(MascotStateTest, DefaultIsTheInitialMachineState)
{
    const MascotState state;
    EXPECT_EQ(state.mood, MascotMood::running);
    EXPECT_TRUE(state.accessories.isEmpty());
    EXPECT_EQ(state.gait, Gait::napping);
    EXPECT_DOUBLE_EQ(state.cyclesPerSecond, 0.6);
    EXPECT_EQ(state.loadBand, 0);
    EXPECT_FALSE(state.userAway);
}

TEST(MascotStateTest, UnknownAccessoryBitsAndExtraKeysSurvive)
{
    auto json = sampleState().toJson();
    json["accessories"] = (std::int64_t{1} << 40) | 9;
    json["futureField"] = "ignored";
    const auto decoded = MascotState::fromJson(json);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->accessories.rawValue, (std::int64_t{1} << 40) | 9);
    EXPECT_EQ(decoded->toJson()["accessories"], json["accessories"]);
}

TEST(MascotStateTest, StrictDecodeRejects)
{
    const struct {
        const char* key;
        nlohmann::json value; // null here means: remove the key
        const char* why;
    } cases[] = {
        {"userAway", nullptr, "missing key"},
        {"mood", nullptr, "missing key"},
        {"loadBand", nullptr, "missing key"},
        {"mood", "Running", "invalid value"},
        {"mood", 7, "type mismatch"},
        {"gait", "galloping", "invalid value"},
        {"gait", "Zoomies", "invalid value"},
        {"accessories", nlohmann::json::array({"charging"}), "type mismatch"},
        {"accessories", 9.5, "type mismatch"},
        {"accessories", "9", "type mismatch"},
        {"accessories", std::uint64_t{1} << 63, "type mismatch"},
        {"loadBand", 256, "invalid value"},
        {"loadBand", -1, "invalid value"},
        {"loadBand", 1.5, "type mismatch"},
        {"load", "0.5", "type mismatch"},
        {"cyclesPerSecond", true, "type mismatch"},
        {"userAway", 1, "type mismatch"},
    };
    for (const auto& c : cases) {
        auto json = sampleState().toJson();
        if (c.value.is_null())
            json.erase(c.key);
        else
            json[c.key] = c.value;
        std::string error;
        EXPECT_FALSE(MascotState::fromJson(json, &error).has_value()) << c.key << " " << c.value;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.key << ": " << error;
    }
    EXPECT_FALSE(MascotState::fromJson(nlohmann::json::array()).has_value());
}

TEST(MascotStateTest, WholeNumbersWithAZeroFractionDecode)
{
    auto json = sampleState().toJson();
    json["accessories"] = 9.0;
    json["loadBand"] = 2.0;
    const auto decoded = MascotState::fromJson(json);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, sampleState());
}

TEST(MascotStateTest, LoadBandEdgesDecode)
{
    for (int band : {0, 255}) {
        auto json = sampleState().toJson();
        json["loadBand"] = band;
        const auto decoded = MascotState::fromJson(json);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->loadBand, band);
    }
}

} // namespace
} // namespace qelvane
