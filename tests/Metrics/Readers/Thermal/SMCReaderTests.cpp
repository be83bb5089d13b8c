/*
 * Drives SMCReader through a fake transport that serves prepared keys and logs each call. The
 * tests cover packing key names into codes, decoding values by type and size, and what the reader
 * remembers: key information and the loaded key list are kept, while values are read afresh. The
 * call counts in the shared log prove the caching, which returned values alone could not show.
 */
#include "Metrics/Thermal/FakeSmcTransport.h"

#include "Metrics/Readers/Thermal/SMCReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qelvane {
namespace {

using test::FakeSmcTransport;

// The reader owns the transport, and fake is only a borrowed pointer for preparing keys. The log
// is declared before the reader so that it is destroyed after the transport that writes to it.
struct Controller {
    FakeSmcTransport::Log log;
    FakeSmcTransport* fake = nullptr;
    std::unique_ptr<SMCReader> reader;

    Controller()
    {
        auto transport = std::make_unique<FakeSmcTransport>(log);
        fake = transport.get();
        reader = SMCReader::open(std::move(transport));
    }
    // A pair that was never called reads as 0, because the lookup inserts a zero entry; tests rely
    // on this to expect no calls.
    int calls(std::string_view key, uint8_t command) { return log.calls[{SMCReader::fourCC(key), command}]; }
};

TEST(SMCReader, KeyCodes)
{
    // The first character lands in the top byte: 'T' is 0x54, 'C' 0x43, '0' 0x30 and 'P' 0x50.
    EXPECT_EQ(SMCReader::fourCC("TC0P"), 0x54433050u);
    EXPECT_EQ(SMCReader::string(0x54433050), "TC0P");
    EXPECT_EQ(SMCReader::fourCC("ui8 "), 0x75693820u);
    EXPECT_EQ(SMCReader::fourCC("ABCDE"), SMCReader::fourCC("BCDE")) << "bits past 32 are dropped";
    // The lone 0xFF becomes U+FFFD, which is EF BF BD in UTF-8. The literal is split because the B
    // and C after \xBD would otherwise be read as more hex digits.
    EXPECT_EQ(SMCReader::string(0x41FF4243),
              "A\xEF\xBF\xBD"
              "BC")
        << "invalid UTF-8 is replaced";
}

TEST(SMCReader, NoTransportIsNoController) { EXPECT_EQ(SMCReader::open(nullptr), nullptr); }

TEST(SMCReader, DecodesEachDataType)
{
    struct Case {
        const char* type;
        std::vector<uint8_t> bytes;
        uint32_t size;
        std::optional<double> expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto nanBits = std::bit_cast<uint32_t>(nan);
    const auto floatBits = std::bit_cast<uint32_t>(42.25f);
    // sp78 is signed with 8 fraction bits: 0x2880 is 10368, and 10368 / 256 = 40.5. fpe2 has 2
    // fraction bits: 0x1F40 is 8000, and 8000 / 4 = 2000. Integers come high byte first but floats
    // low byte first. A size that does not suit the type, an unhandled type or a NaN gives no
    // value.
    const Case cases[] = {
        {"sp78", {0x28, 0x80}, 2, 40.5},
        {"sp78", {0xFF, 0x00}, 2, -1.0},
        {"fpe2", {0x1F, 0x40}, 2, 2000.0},
        {"ui16", {0x01, 0x2C}, 2, 300.0},
        {"ui8 ", {0xC8}, 1, 200.0},
        {"ui32", {0x00, 0x01, 0x00, 0x02}, 4, 65538.0},
        {"flt ",
         {uint8_t(floatBits), uint8_t(floatBits >> 8), uint8_t(floatBits >> 16), uint8_t(floatBits >> 24)},
         4,
         42.25},
        {"flt ", {0, 0}, 2, std::nullopt},
        {"flt ",
         {uint8_t(nanBits), uint8_t(nanBits >> 8), uint8_t(nanBits >> 16), uint8_t(nanBits >> 24)},
         4,
         std::nullopt},
        {"ui32", {0, 0, 1}, 3, std::nullopt},
        {"sp78", {0x28}, 1, std::nullopt},
        {"ch8*", {0x41, 0x42}, 2, std::nullopt},
        {"ui16", {}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new controller for each case, since a reader keeps key information and would decode
        // the next "TEST" with the previous type and size.
        Controller smc;
        smc.fake->add({"TEST", c.type, c.size, c.bytes});
        EXPECT_EQ(smc.reader->number(SMCReader::fourCC("TEST")), c.expected) << c.type << " size " << c.size;
    }
}

TEST(SMCReader, FailedKeyInformationIsNeverAskedAgain)
{
    Controller smc;
    smc.fake->addSp78("TC0P", 50).infoFails = true;
    EXPECT_FALSE(smc.reader->number(SMCReader::fourCC("TC0P")));
    EXPECT_FALSE(smc.reader->number(SMCReader::fourCC("TC0P")));
    EXPECT_EQ(smc.calls("TC0P", SMCReader::kCommandKeyInfo), 1);
    // Without type and size there is nothing to decode, so no value read is attempted.
    EXPECT_EQ(smc.calls("TC0P", SMCReader::kCommandReadValue), 0);

    EXPECT_FALSE(smc.reader->number(SMCReader::fourCC("NONE")));
    EXPECT_FALSE(smc.reader->number(SMCReader::fourCC("NONE")));
    EXPECT_EQ(smc.calls("NONE", SMCReader::kCommandKeyInfo), 1) << "a failed result byte counts as missing too";
}

TEST(SMCReader, KeyInformationIsCachedAndFailedReadsRetried)
{
    Controller smc;
    // The reference reaches the key inside the fake, so flipping readFails changes its later
    // answers.
    auto& key = smc.fake->addSp78("TC0P", 50);
    key.readFails = true;
    EXPECT_FALSE(smc.reader->number(SMCReader::fourCC("TC0P")));
    key.readFails = false;
    EXPECT_EQ(smc.reader->number(SMCReader::fourCC("TC0P")), 50.0);
    EXPECT_EQ(smc.reader->number(SMCReader::fourCC("TC0P")), 50.0);
    EXPECT_EQ(smc.calls("TC0P", SMCReader::kCommandKeyInfo), 1);
    // One failed and two good reads: values are not cached, unlike the key information.
    EXPECT_EQ(smc.calls("TC0P", SMCReader::kCommandReadValue), 3);
}

TEST(SMCReader, LongValuesAreSentWholeAndCutTo32Bytes)
{
    Controller smc;
    // ui8 needs only the first byte, so the value survives the cut, while the logged request must
    // still carry the full 40.
    std::vector<uint8_t> bytes(40, 0);
    bytes[0] = 7;
    smc.fake->add({"LONG", "ui8 ", 40, bytes});
    EXPECT_EQ(smc.reader->number(SMCReader::fourCC("LONG")), 7.0);
    ASSERT_EQ(smc.log.sentSizes.size(), 1u);
    EXPECT_EQ(smc.log.sentSizes[0], 40u);
}

TEST(SMCReader, LoadsKeysInIndexOrderOnce)
{
    Controller smc;
    smc.fake->addSp78("TC0P", 50);
    smc.fake->addSp78("Tp01", 50);
    smc.fake->addSp78("TC0P", 50); // the controller may list a key twice
    smc.fake->addKeyCount();
    // Index 1 is Tp01, counted from 0; a failed index is skipped and does not end the list.
    smc.fake->failIndex(1);
    smc.reader->loadKeys();
    EXPECT_EQ(smc.reader->keys(), (std::vector<std::string>{"TC0P", "TC0P", "#KEY"}));
    const int indexCalls = smc.log.indexCalls;
    smc.reader->loadKeys();
    EXPECT_EQ(smc.log.indexCalls, indexCalls) << "a loaded list is kept";
}

TEST(SMCReader, KeyCountOutOfRangeLeavesNoKeys)
{
    for (uint32_t count : {0u, 10000u}) {
        Controller smc;
        smc.fake->addSp78("TC0P", 50);
        smc.fake->addInt("#KEY", "ui32", 4, count);
        smc.reader->loadKeys();
        EXPECT_TRUE(smc.reader->keys().empty()) << count;
        // A refused count must stop loading before the first index is asked for.
        EXPECT_EQ(smc.log.indexCalls, 0);
    }
    // A NaN count decodes to no number, so there is no count to loop up to.
    Controller nanCount;
    nanCount.fake->addFloat("#KEY", std::numeric_limits<float>::quiet_NaN());
    nanCount.reader->loadKeys();
    EXPECT_TRUE(nanCount.reader->keys().empty());
}

} // namespace
} // namespace qelvane
