/*
 * Tests the command-line layout report, from its single checks up to the JSON it prints. Hand-made
 * packings go to the verifier, so faults the packer would not produce can be shown and counted,
 * while short texts such as "gpu:small" describe the layouts they are held against. Further tests
 * cover the move audit, the text parser, the fuzz generator and the report's sections. The last
 * one runs the whole command, with the fit check handed in as an argument, and reads the exit code
 * and the output.
 */
#include "UI/Screens/Overview/Layout/LayoutDebugCLI.h"
#include "Model/Overview/LayoutStore.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "UI/Screens/Root/LayoutFitCheck.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qelvane {
namespace layout_debug_cli_test {

bool all(const std::string&) { return true; }

// Builds a packing without the packer, so the rectangles may overlap or leave the grid. The map
// sorts its keys, so the reading order is alphabetical whatever the positions, and rows and holes
// are taken as given, not worked out from the rectangles.
BentoPacker::Result placed(std::map<std::string, GridRect> rects, std::int64_t rows, std::int64_t holes = 0)
{
    BentoPacker::Result r;
    r.rects = std::move(rects);
    for (const auto& [id, rect] : r.rects)
        r.reading.push_back(id);
    r.rows = rows;
    r.columns = 6;
    r.holes = holes;
    return r;
}

// Each word is an id and a size; a trailing "!" hides the card.
OverviewLayout cards(const std::string& text) { return LayoutDebugCLI::layout(text); }

TEST(LayoutDebugVerify, Table)
{
    // Empty: nothing placed, every card hidden.
    const auto empty = LayoutDebugCLI::verify(BentoPacker::Result{{}, {}, 0, 6, 0}, cards("cpu:small!"), all);
    EXPECT_EQ(empty.overlaps + empty.outOfBounds + empty.spanMismatches + empty.holeFits, 0);
    EXPECT_TRUE(empty.failures.empty());
    EXPECT_TRUE(LayoutDebugCLI::asciiMap(BentoPacker::Result{{}, {}, 0, 6, 0}).empty());

    // The default layout is clean and draws the v1.0 grid.
    const OverviewLayout d = OverviewCardRegistry::defaultLayout();
    const auto packed = LayoutDebugCLI::pack(d, all);
    EXPECT_TRUE(LayoutDebugCLI::verify(packed, d, all).failures.empty());
    std::vector<std::string> map;
    // Each pair is a line and how often it repeats, one line for each grid row and one letter for
    // each column: 6 + 3 + 4 + 3 + 4 = 20 lines.
    for (const auto& [line, count] : std::vector<std::pair<std::string, int>>{
             {"CCCMMM", 6}, {"NNNNNN", 3}, {"GGHHBB", 4}, {"DDDDDD", 3}, {"QQQQQQ", 4}})
        map.insert(map.end(), static_cast<std::size_t>(count), line);
    EXPECT_EQ(LayoutDebugCLI::asciiMap(packed), map);

    // Two rectangles sharing a cell.
    const auto overlap = LayoutDebugCLI::verify(placed({{"cpu", {0, 0, 2, 4}}, {"gpu", {1, 3, 2, 4}}}, 7),
                                                cards("cpu:small gpu:small"), all);
    EXPECT_EQ(overlap.overlaps, 1);
    EXPECT_EQ(overlap.failures.back(), "1 overlaps");

    // Column 5 with 2 columns is out of bounds; row 40 is not.
    const auto wide = LayoutDebugCLI::verify(placed({{"gpu", {5, 0, 2, 4}}}, 4), cards("gpu:small"), all);
    EXPECT_EQ(wide.outOfBounds, 1);
    EXPECT_EQ(wide.failures.back(), "1 out of bounds");
    const auto deep = LayoutDebugCLI::verify(placed({{"gpu", {0, 40, 2, 4}}}, 44), cards("gpu:small"), all);
    EXPECT_EQ(deep.outOfBounds, 0);

    // A wide card at 3 x 6.
    const auto turned = LayoutDebugCLI::verify(placed({{"disk", {0, 0, 3, 6}}}, 6, 18), cards("disk:wide"), all);
    EXPECT_EQ(turned.spanMismatches, 1);
    EXPECT_EQ(turned.holeFits, 1);
    EXPECT_NE(std::find(turned.failures.begin(), turned.failures.end(), "disk wide renders 3x6, not 6x3"),
              turned.failures.end());
    EXPECT_NE(std::find(turned.failures.begin(), turned.failures.end(),
                        "disk fits a hole at col 0 row 0 above its slot (col 0 row 0)"),
              turned.failures.end());

    // A last row with two empty cells: one 2 x 1 gap and 2 holes, no failure.
    const auto last = LayoutDebugCLI::verify(placed({{"cpu", {0, 0, 6, 3}}, {"gpu", {0, 3, 4, 1}}}, 4, 2),
                                             cards("cpu:wide gpu:small"), [](const std::string&) { return true; });
    // Searches for the one word instead of expecting an empty list, since gpu at 4 × 1 does not
    // have a small card's span of 2 × 4 and may be reported for that.
    for (const auto& f : last.failures)
        EXPECT_EQ(f.find("gap"), std::string::npos) << f;

    // Placed against visible.
    const auto extra = LayoutDebugCLI::verify(placed({{"cpu", {0, 0, 3, 6}}, {"memory", {3, 0, 3, 6}}}, 6),
                                              cards("cpu:medium memory:medium!"), all);
    // Memory is hidden by its "!" yet has a rectangle. The comparison of placed and visible cards
    // is reported first, hence front().
    EXPECT_EQ(extra.failures.front(), R"(placed ["cpu", "memory"] != visible ["cpu"])");
}

TEST(LayoutDebugAudit, RulesOfOnePress)
{
    using D = LayoutOps::MoveDirection;
    // A card at y 0 has nothing above it, so a refused press is right; from y 28 there is a row
    // above, and a refusal counts as a failure.
    EXPECT_FALSE(LayoutDebugCLI::blockedUpIsFailure(GridFrame{0, 0, 112, 104}));
    EXPECT_TRUE(LayoutDebugCLI::blockedUpIsFailure(GridFrame{0, 28, 112, 104}));
    // One point is too small a shift to count as a move, while the 60 points of a whole column do
    // count.
    EXPECT_FALSE(LayoutDebugCLI::movedThatWay(D::left, GridFrame{60, 0, 1, 1}, GridFrame{59, 0, 1, 1}));
    EXPECT_TRUE(LayoutDebugCLI::movedThatWay(D::left, GridFrame{60, 0, 1, 1}, GridFrame{0, 0, 1, 1}));
    EXPECT_FALSE(LayoutDebugCLI::movedThatWay(D::down, GridFrame{0, 28, 1, 1}, GridFrame{0, 29, 1, 1}));
    // The card moved, but to the left, so a press to the right did not do what was asked.
    EXPECT_FALSE(LayoutDebugCLI::movedThatWay(D::right, GridFrame{60, 0, 1, 1}, GridFrame{0, 0, 1, 1}));

    // The default grid: cards in the top row refuse up without a failure.
    const auto stats = LayoutDebugCLI::audit(OverviewCardRegistry::defaultLayout(), all, "default");
    EXPECT_TRUE(stats.failures.empty());
    // Shows that the audit met refused presses as well as moves; otherwise the empty failure list
    // would prove little.
    EXPECT_GT(stats.blocked, 0);
    EXPECT_GT(stats.moves, 0);
    // Not every move has to be undone by the opposite press, so this is a bound and not an
    // equality.
    EXPECT_LE(stats.roundTrips, stats.roundTripTried);
}

TEST(LayoutDebugText, Parser)
{
    const OverviewLayout l = cards("cpu:huge memory:wide! gpu:small");
    ASSERT_EQ(l.cards.size(), 3u);
    // An unknown size falls back to medium, and the card is kept and stays visible.
    EXPECT_EQ(l.cards[0].size, CardSize::medium);
    EXPECT_FALSE(l.cards[0].hidden);
    EXPECT_EQ(l.cards[1].size, CardSize::wide);
    EXPECT_TRUE(l.cards[1].hidden);
    EXPECT_EQ(l.version, 1);
    EXPECT_TRUE(cards("").cards.empty());
    EXPECT_EQ(LayoutDebugCLI::rectText({0, 6, 6, 3}), "Qelvane.GridRect(col: 0, row: 6, cols: 6, rows: 3)");
    // Passing false leaves out the module prefix.
    EXPECT_EQ(LayoutDebugCLI::rectText({0, 6, 6, 3}, false), "GridRect(col: 0, row: 6, cols: 6, rows: 3)");
}

TEST(LayoutDebugFuzz, TheFirstTwoLayouts)
{
    // The expected texts are fixed, so the generator must give the same orders, sizes and hidden
    // flags on each run; changing how it draws them changes these strings. Both layouts hold all
    // nine cards.
    const auto layouts = LayoutDebugCLI::fuzzLayouts(2);
    EXPECT_EQ(LayoutStore::describe(layouts[0]),
              "battery:wide memory:wide(hidden) cpu:large gpu:small heat:medium weather:wide qelreport:large "
              "network:medium disk:wide");
    EXPECT_EQ(LayoutStore::describe(layouts[1]),
              "disk:small qelreport:small battery:small cpu:medium weather:large(hidden) network:medium gpu:small "
              "memory:medium heat:large");
}

TEST(LayoutDebugSections, MigrationSnapAndRun)
{
    // Both sections append to this one list, so a failure left by the migration would show up
    // again in the check after the ops.
    std::vector<std::string> failures;
    const auto migration = LayoutDebugCLI::migrationJSON(failures);
    EXPECT_TRUE(failures.empty());
    ASSERT_EQ(migration.size(), 6u);
    EXPECT_NE(migration[1]["resolved"].get<std::string>().find("gpu:small(hidden)"), std::string::npos);
    EXPECT_EQ(migration[2]["resolved"],
              "cpu:large memory:medium network:wide gpu:small heat:small battery:small disk:wide qelreport:wide "
              "weather:wide(hidden)");
    // Stored values that cannot be decoded are reported as the text "nil", whereas the first case
    // has nothing stored at all and gives a JSON null.
    EXPECT_EQ(migration[3]["decoded"], "nil");
    EXPECT_EQ(migration[4]["decoded"], "nil");
    EXPECT_TRUE(migration[0]["stored"].is_null());

    const auto ops = LayoutDebugCLI::opsJSON(failures);
    // The message is built when the check fails, and then the list has an entry, so front() is not
    // reached on an empty one.
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(ops["resizeSnapGPU"][0]["snaps"], "small");
    // A small card of 112 × 104 stretched by this much is 180 × 160, next to the 172 × 160 of
    // three columns by six rows, so it snaps to medium.
    EXPECT_EQ(ops["resizeSnapGPU"][2]["translation"], (nlohmann::json{68, 56}));
    EXPECT_EQ(ops["resizeSnapGPU"][2]["snaps"], "medium");
    EXPECT_EQ(ops["dragBatteryToTopLeft"].size(), 11u);
    EXPECT_EQ(ops["dragBatteryToTopLeft"][10]["pointer"], (nlohmann::json{60, 40}));

    std::ostringstream out, err;
    // The argument is one letter longer than the real flag. It must match whole, so nothing runs
    // and both streams stay empty.
    EXPECT_FALSE(LayoutDebugCLI::run({"qelvane", "--dump-layouts", "--mock"}, out, err, LayoutFitCheck::section));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
}

TEST(LayoutDebugSections, TheWholeReportPasses)
{
    std::ostringstream out, err;
    // Unknown arguments before the flag are passed over and do not stop the report.
    EXPECT_EQ(LayoutDebugCLI::run({"qelvane", "--bogus", "--dump-layout"}, out, err, LayoutFitCheck::section), 0);
    // Parsing the whole output also shows that nothing but the JSON document was printed to it.
    const auto r = nlohmann::json::parse(out.str());
    EXPECT_EQ(r["pass"], true);
    EXPECT_TRUE(r["failures"].empty());
    EXPECT_EQ(r["scenarios"].size(), 15u);
    EXPECT_EQ(r["registry"].size(), OverviewCardRegistry::all().size());
    EXPECT_EQ(r["scenarios"][11]["rows"], 4);
    EXPECT_EQ(r["scenarios"][11]["height"], 104);
    EXPECT_EQ(r["scenarios"][9]["reading"].size(), 6u);
    EXPECT_EQ(r["fuzz"]["layouts"], 2000);
    EXPECT_EQ(r["fuzz"]["deterministic"], true);
    // A desktop has no battery to show, so the same slot carries another title there.
    EXPECT_EQ(r["standIns"]["desktop"]["batterySlotTitle"], "Uptime");
    EXPECT_EQ(r["standIns"]["normal"]["batterySlotTitle"], "Battery");
    int resets = 0;
    for (const auto& c : r["reset"])
        resets += c["canReset"].get<bool>() ? 1 : 0;
    EXPECT_EQ(resets, 2);
    std::ostringstream again;
    LayoutDebugCLI::run({"--dump-layout"}, again, err, LayoutFitCheck::section);
    // Equal text from a second run means nothing in the report may depend on the time, a fresh
    // random seed or an unordered container. This call also passes no program name.
    EXPECT_EQ(again.str(), out.str());
    // A report that cannot be written is a failed run.
    std::ostringstream closed;
    // The stream is broken before the run, so the 1 comes from the failed write: the same report
    // passed above with 0.
    closed.setstate(std::ios::badbit);
    EXPECT_EQ(LayoutDebugCLI::run({"--dump-layout"}, closed, err, LayoutFitCheck::section), 1);
}

} // namespace layout_debug_cli_test
} // namespace qelvane
