#include "Core/Identifiers/MascotID.h"
#include "Core/Identifiers/Uuid.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

using namespace qelvane;

TEST(MascotID, JsonIsTheBareText)
{
    const MascotID fox = nlohmann::json::parse(R"("fox")").get<MascotID>();
    EXPECT_EQ(fox, MascotID("fox"));
    EXPECT_EQ(nlohmann::json(fox).dump(), R"("fox")");
    EXPECT_EQ(nlohmann::json(MascotID("dragon")).get<MascotID>().rawValue(), "dragon");
    EXPECT_THROW(nlohmann::json::parse(R"({"rawValue":"fox"})").get<MascotID>(), nlohmann::json::exception);
    EXPECT_LT(MascotID("bunny"), MascotID("cat"));
    EXPECT_EQ(MascotID::known().size(), 13u);
    EXPECT_EQ(MascotID::known().front(), "cat");
    EXPECT_EQ(MascotID::known().back(), "goldenCat");
}

TEST(Uuid, RandomIdsAreVersionFourAndRoundTripAsText)
{
    std::set<Uuid> seen;
    for (int i = 0; i < 100; ++i) {
        const Uuid id = Uuid::random();
        const std::string text = id.text();
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos);
        EXPECT_EQ(Uuid::fromText(text), id);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(Uuid::fromText("6F9619FF-8B86-D011-B42D-00C04FC964FF")->text(), "6f9619ff-8b86-d011-b42d-00c04fc964ff");
    for (const char* bad : {"", "6f9619ff8b86d011b42d00c04fc964ff", "6f9619ff-8b86-d011-b42d-00c04fc964fg",
                            "6f9619ff-8b86-d011-b42d_00c04fc964ff"})
        EXPECT_FALSE(Uuid::fromText(bad)) << bad;
}
