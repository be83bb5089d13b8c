#include "Debug/SnapshotRenderResult.h"

#include "Support/GoldenPrint.h"

#include <gtest/gtest.h>

// Pins the line a render process sends and what the run makes of odd lines. The line is read as every
// record is (JSONFields): an integral real such as 1.0 counts as whole and a null member as missing, while a
// fractional or Boolean width and an ms beyond the 64-bit range are refused rather than cut to a wrong value.
namespace qelvane {
namespace {

struct Case {
    const char* input;
    const char* expected;
};

#include "SnapshotRenderResultBytesCases.inc"

TEST(SnapshotRenderResultBytes, OddLinesReadAsBefore)
{
    int n = 0;
    for (const Case& c : kCases) {
        const auto parsed = SnapshotRenderResult::parse(c.input);
        const std::string got = parsed ? parsed->line() : "refused";
        test::printGolden("case" + std::to_string(n++), got);
        EXPECT_EQ(got, c.expected) << c.input;
    }
}

TEST(SnapshotRenderResultBytes, LinesKeepTheirBytes)
{
    const std::vector<SnapshotRenderResult> results{
        {7, SnapshotFileRecord{"a-dark.png", 752, 400, "UISnapshots", 1234}, std::nullopt, false, "", ""},
        {0, std::nullopt, SnapshotFailure{"b.png", "blank (fully transparent) render", "PerfSnapshots"}, true,
         "line one\nline \"two\"\t\n\xff", "warning: \xc3\xa9\n"},
    };
    std::vector<std::string> got;
    for (const SnapshotRenderResult& result : results)
        got.push_back(result.line());
    test::printGolden("kLines", got);
    EXPECT_EQ(got, kLines);
}

} // namespace
} // namespace qelvane
