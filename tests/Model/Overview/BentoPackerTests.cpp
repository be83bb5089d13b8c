/*
 * Checks how cards are packed into a grid of whole cells, how cells turn into points, and how free
 * cells are grouped into gaps. Packing takes the cards in turn to the first row, then column,
 * where they fit, and reports rects, reading order, rows and holes. Those rects and rows feed the
 * gap search, which takes the largest free rectangle first until no free cell is left. Rects and
 * spans also go to and from JSON.
 */
#include "Model/Overview/BentoPacker.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qelvane {
namespace {

using BentoPacker::Item;

// Rects are compared by id; reading carries the order, top to bottom and then left to right. Holes
// are the cells of columns × rows that no card covers.
struct PackCase {
    const char* name;
    std::vector<Item> items;
    std::map<std::string, GridRect> rects;
    std::vector<std::string> reading;
    std::int64_t rows;
    std::int64_t holes;
};

TEST(BentoPacker, PacksFirstFitInReadingOrder)
{
    // In the first filled case C may start at columns 0, 2 and 4; B covers columns 3 to 5, so C
    // lands at row 4. Eight rows make 48 cells, less 8 + 18 + 8 leaves 14 holes. A repeated id is
    // dropped, and spans are clamped: {9, 0} becomes 6 × 1 and {-3, -1} becomes 1 × 1.
    const PackCase cases[] = {
        {"empty", {}, {}, {}, 0, 0},
        {"two small, one medium",
         {{"A", {2, 4}}, {"B", {3, 6}}, {"C", {2, 4}}},
         {{"A", {0, 0, 2, 4}}, {"B", {3, 0, 3, 6}}, {"C", {0, 4, 2, 4}}},
         {"A", "B", "C"},
         8,
         14},
        {"a later card fills a gap above",
         {{"A", {4, 2}}, {"B", {4, 2}}, {"C", {2, 2}}},
         {{"A", {0, 0, 4, 2}}, {"B", {0, 2, 4, 2}}, {"C", {4, 0, 2, 2}}},
         {"A", "C", "B"},
         4,
         4},
        {"wide over medium",
         {{"A", {6, 3}}, {"B", {3, 6}}, {"C", {2, 4}}, {"D", {2, 4}}},
         {{"A", {0, 0, 6, 3}}, {"B", {0, 3, 3, 6}}, {"C", {4, 3, 2, 4}}, {"D", {4, 7, 2, 4}}},
         {"A", "B", "C", "D"},
         11,
         14},
        {"duplicate id and a degenerate span",
         {{"A", {2, 4}}, {"A", {6, 8}}, {"B", {9, 0}}},
         {{"A", {0, 0, 2, 4}}, {"B", {0, 4, 6, 1}}},
         {"A", "B"},
         5,
         16},
        {"negative span",
         {{"A", {-3, -1}}, {"B", {1, 1}}},
         {{"A", {0, 0, 1, 1}}, {"B", {1, 0, 1, 1}}},
         {"A", "B"},
         1,
         4},
    };
    for (const PackCase& c : cases) {
        const BentoPacker::Result result = BentoPacker::pack(c.items, 6);
        EXPECT_EQ(result.rects, c.rects) << c.name;
        EXPECT_EQ(result.reading, c.reading) << c.name;
        EXPECT_EQ(result.rows, c.rows) << c.name;
        EXPECT_EQ(result.holes, c.holes) << c.name;
        EXPECT_EQ(result.columns, 6) << c.name;
    }
}

TEST(BentoPacker, PacksTheDefaultCards)
{
    const std::vector<Item> items{{"cpu", {3, 6}},  {"memory", {3, 6}},  {"network", {6, 3}}, {"gpu", {2, 4}},
                                  {"heat", {2, 4}}, {"battery", {2, 4}}, {"disk", {6, 3}},    {"qelreport", {6, 4}}};
    const BentoPacker::Result result = BentoPacker::pack(items, 6);
    const std::map<std::string, GridRect> expected{
        {"cpu", {0, 0, 3, 6}},  {"memory", {3, 0, 3, 6}},  {"network", {0, 6, 6, 3}}, {"gpu", {0, 9, 2, 4}},
        {"heat", {2, 9, 2, 4}}, {"battery", {4, 9, 2, 4}}, {"disk", {0, 13, 6, 3}},   {"qelreport", {0, 16, 6, 4}}};
    EXPECT_EQ(result.rects, expected);
    EXPECT_EQ(result.rows, 20);
    EXPECT_EQ(result.holes, 0);
    EXPECT_EQ(result.reading,
              (std::vector<std::string>{"cpu", "memory", "network", "gpu", "heat", "battery", "disk", "qelreport"}));
    const auto report = result.frame("qelreport");
    ASSERT_TRUE(report);
    // Rows step by 28 points, 8 of them spacing: row 16 starts at 16 × 28 = 448, and four rows are
    // 4 × 28 - 8 = 104 high.
    EXPECT_EQ(*report, (GridFrame{0, 448, 352, 104}));
    EXPECT_EQ(report->maxY(), 552);
}

TEST(BentoPacker, FewerThanOneColumnPlacesNothing)
{
    for (const std::int64_t columns : {0, -2}) {
        const BentoPacker::Result result = BentoPacker::pack({{"A", {2, 4}}}, columns);
        EXPECT_TRUE(result.rects.empty());
        EXPECT_TRUE(result.reading.empty());
        EXPECT_EQ(result.rows, 0);
        EXPECT_EQ(result.holes, 0);
        // The column count comes back as given, even when negative.
        EXPECT_EQ(result.columns, columns);
    }
}

TEST(BentoPacker, ColumnStepFollowsTheWidth)
{
    // A single cell blocks column 0 of row 0; where the next card of each width lands shows its step.
    struct Case {
        std::int64_t width;
        GridRect expected;
    };
    // Widths 1, 2 and 3 step by their own width, so width 2 skips the free column 1 and lands at
    // 2. Widths 4 and 5 step by one column and start at 1. Width 6 fits only at column 0 and drops
    // to row 1.
    const Case cases[] = {{1, {1, 0, 1, 1}}, {2, {2, 0, 2, 1}}, {3, {3, 0, 3, 1}},
                          {4, {1, 0, 4, 1}}, {5, {1, 0, 5, 1}}, {6, {0, 1, 6, 1}}};
    for (const Case& c : cases) {
        const BentoPacker::Result result = BentoPacker::pack({{"block", {1, 1}}, {"card", {c.width, 1}}}, 6);
        EXPECT_EQ(result.rects.at("card"), c.expected) << c.width;
    }
}

TEST(BentoPacker, FramesInPoints)
{
    const BentoPacker::Result result = BentoPacker::pack({{"A", {3, 6}}, {"B", {3, 6}}, {"C", {6, 4}}}, 6);
    // Columns step by 60 points, 8 of them spacing: column 3 starts at 180, and three columns are
    // 3 × 60 - 8 = 172 wide.
    EXPECT_EQ(result.frame("B"), (GridFrame{180, 0, 172, 160}));
    EXPECT_EQ(result.frame("A"), (GridFrame{0, 0, 172, 160}));
    EXPECT_EQ(result.frame("C"), (GridFrame{0, 168, 352, 104}));
    EXPECT_FALSE(result.frame("D"));
    EXPECT_EQ(GridMetrics::frame({0, 16, 6, 4}), (GridFrame{0, 448, 352, 104}));
    EXPECT_EQ(GridMetrics::gridWidth, 352);
    const std::pair<GridSpan, GridFrame> sizes[] = {
        {{2, 4}, {0, 0, 112, 104}}, {{3, 6}, {0, 0, 172, 160}}, {{6, 3}, {0, 0, 352, 76}}, {{6, 8}, {0, 0, 352, 216}}};
    for (const auto& [span, frame] : sizes)
        EXPECT_EQ(GridMetrics::frame({0, 0, span.cols, span.rows}), frame);
}

TEST(BentoPacker, GridJSONRoundTrip)
{
    const GridRect rect{3, 16, 3, 6};
    const nlohmann::json json = rect;
    EXPECT_EQ(json, nlohmann::json::parse(R"({"col":3,"row":16,"cols":3,"rows":6})"));
    EXPECT_EQ(json.get<GridRect>(), rect);
    // ordered_json keeps insertion order, so this pins the order the keys are written in;
    // comparing parsed values above does not.
    EXPECT_EQ(nlohmann::ordered_json(rect).dump(), R"({"col":3,"row":16,"cols":3,"rows":6})");
    const GridSpan span{6, 4};
    EXPECT_EQ(nlohmann::json(span).dump(), R"({"cols":6,"rows":4})");
    EXPECT_EQ(nlohmann::json(span).get<GridSpan>(), span);
    // Other keys are ignored.
    EXPECT_EQ(nlohmann::json::parse(R"({"cols":2,"rows":4,"extra":true})").get<GridSpan>(), (GridSpan{2, 4}));

    // These texts are valid JSON, so the throw has to come from reading the rect. By itself
    // nlohmann::json would cut 6.5 down to 6, so a fraction needs its own refusal.
    const char* unreadable[] = {R"({"col":3,"row":16,"cols":3})", R"({"col":3,"row":16,"cols":3,"rows":"6"})",
                                R"({"col":3,"row":16,"cols":3,"rows":6.5})", R"([3,16,3,6])"};
    for (const char* text : unreadable)
        EXPECT_THROW((void)nlohmann::json::parse(text).get<GridRect>(), nlohmann::json::exception) << text;
    EXPECT_THROW((void)nlohmann::json::parse(R"({"cols":2})").get<GridSpan>(), nlohmann::json::exception);
}

struct GapCase {
    const char* name;
    std::vector<GridRect> placed;
    std::int64_t columns;
    std::int64_t rows;
    std::vector<GridRect> expected;
};

TEST(BentoPacker, GapsLargestFirst)
{
    // Compared as a list, so order counts too. In the last case 2 × 4 and 4 × 1 are placed,
    // leaving 4 × 3 = 12 cells as one gap. A rect that starts below the given rows is ignored.
    const GapCase cases[] = {
        {"no rows", {}, 6, 0, {}},
        {"full grid", {{0, 0, 6, 3}}, 6, 3, {}},
        {"empty grid", {}, 6, 2, {{0, 0, 6, 2}}},
        // 3 × 6 on the left; the right column block of 3 × 6 is the one gap.
        {"beside a medium", {{0, 0, 3, 6}}, 6, 6, {{3, 0, 3, 6}}},
        // Two gaps of four cells: the topmost wins.
        {"ties go to the top", {{0, 0, 4, 1}, {2, 1, 4, 1}, {0, 2, 6, 1}}, 6, 3, {{4, 0, 2, 1}, {0, 1, 2, 1}}},
        // Two gaps of two cells in one row: the leftmost first.
        {"then the left", {{2, 0, 2, 1}}, 6, 1, {{0, 0, 2, 1}, {4, 0, 2, 1}}},
        // 2 × 1 at (4, 0) and 1 × 2 at (5, 0) tie on size and row: the leftmost first.
        {"left before tall", {{0, 0, 4, 2}, {4, 1, 1, 1}}, 6, 2, {{4, 0, 2, 1}, {5, 1, 1, 1}}},
        {"rects outside the rows", {{0, 1, 6, 5}}, 6, 1, {{0, 0, 6, 1}}},
        {"rows under the cards", {{0, 0, 2, 4}, {2, 0, 4, 1}}, 6, 4, {{2, 1, 4, 3}}},
    };
    for (const GapCase& c : cases)
        EXPECT_EQ(BentoPacker::gaps(c.placed, c.columns, c.rows), c.expected) << c.name;
}

TEST(BentoPacker, GapsPreferTheWiderOfEqualSize)
{
    // Free cells (0, 0), (1, 0) and (0, 1): from the same corner 2 × 1 beats 1 × 2.
    const std::vector<GridRect> placed{{2, 0, 4, 2}, {1, 1, 1, 1}};
    EXPECT_EQ(BentoPacker::gaps(placed, 6, 2), (std::vector<GridRect>{{0, 0, 2, 1}, {0, 1, 1, 1}}));
}

TEST(BentoPacker, GapsCoverEveryFreeCellOnce)
{
    const BentoPacker::Result packed = BentoPacker::pack({{"A", {3, 6}}, {"B", {2, 4}}, {"C", {6, 3}}, {"D", {2, 4}}},
                                                         6);
    std::vector<GridRect> placed;
    for (const auto& [id, rect] : packed.rects)
        placed.push_back(rect);
    // D does not fit under B before C begins, so it goes to row 9: 13 rows make 78 cells, the
    // cards take 52, and the gaps must make up the other 26.
    const auto gaps = BentoPacker::gaps(placed, 6, packed.rows);
    std::int64_t cells = 0;
    std::vector<std::vector<int>> cover(static_cast<std::size_t>(packed.rows), std::vector<int>(6, 0));
    // Counts cards and gaps together: a 0 would be a missed cell, a 2 an overlap. Both lists must
    // stay inside the grid, as cover is indexed unchecked.
    for (const auto& list : {placed, gaps})
        for (const GridRect& r : list)
            for (std::int64_t y = r.row; y < r.row + r.rows; ++y)
                for (std::int64_t x = r.col; x < r.col + r.cols; ++x)
                    ++cover[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    for (const GridRect& r : gaps)
        cells += r.cols * r.rows;
    EXPECT_EQ(cells, packed.holes);
    for (const auto& row : cover)
        for (const int n : row)
            EXPECT_EQ(n, 1);
}

} // namespace
} // namespace qelvane
