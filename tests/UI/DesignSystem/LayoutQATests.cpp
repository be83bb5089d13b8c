/*
 * Checks a static register of named frames that stays empty while the debug log is off, and whose
 * shift moves only the entries travelling with the card grid.
 */
#include "Core/Runtime/Log.h"
#include "Core/Runtime/ShellLog.h"
#include "UI/DesignSystem/LayoutQA.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

// Drops each entry, so the test can have a log sink in place without printing.
struct Quiet final : LogSink {
    void write(const LogEntry&) override {}
};

TEST(LayoutQATest, WritesNothingWhileTheLogIsOff)
{
    if (ShellLog::enabled())
        GTEST_SKIP() << "the debug log is on in this environment";
    LayoutQA::clear();
    LayoutQA::record("cpu", {0, 0, 10, 10});
    EXPECT_TRUE(LayoutQA::frames().empty());
}

TEST(LayoutQATest, ShiftMovesOnlyWhatTravelsWithTheGrid)
{
    Quiet quiet;
    ScopedLogSink scope(quiet);
    LayoutQA::clear();
    const views::Rect r{10, 100, 50, 40};
    // The two lists show that ids are not matched by a simple prefix: "tray" moves but "tray.cpu"
    // stays, and "hints" moves but "hint" stays.
    const std::vector<std::string> moving{"cpu", "grip.cpu", "badge.cpu", "hints", "tray", "trayweather"};
    const std::vector<std::string> staying{"footer.done",  "footer.reset", "tray.cpu", "tab.shop",
                                           "weather.chip", "settings.row", "hint"};
    for (const auto& id : moving)
        LayoutQA::record(id, r);
    for (const auto& id : staying)
        LayoutQA::record(id, r);

    LayoutQA::shiftCards(0, 0);
    for (const auto& [id, frame] : LayoutQA::frames())
        EXPECT_EQ(frame, r) << id;

    // Only y changes: 100 - 40 = 60, with x and the size kept.
    LayoutQA::shiftCards(0, -40);
    for (const auto& id : moving)
        EXPECT_EQ(LayoutQA::frames().at(id), (views::Rect{10, 60, 50, 40})) << id;
    for (const auto& id : staying)
        EXPECT_EQ(LayoutQA::frames().at(id), r) << id;
    // The register is static, so the frames are removed for whatever test runs next.
    LayoutQA::clear();
}

} // namespace
} // namespace qelvane
