#pragma once

#include "Core/Settings/OverviewLayout.h"
#include "Core/Util/SeededRandom.h"
#include "Model/Overview/BentoPacker.h"
#include "Model/Overview/LayoutOps.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// --dump-layout: a headless check of the Overview grid's layout model. Fifteen named layouts packed and
// verified, the shipped default pinned to the v1.0 grid, the stored layout's migration and lenient
// decoding, a persistence round trip, drag, keyboard, reading-order and resize operations, a keyboard
// audit, packing determinism, a 2,000-layout seeded fuzz, the "Reset layout" cases and the battery
// slot's stand-in, as one JSON report. Runs before any application object exists; every settings object
// it builds sits on an in-memory store.
namespace LayoutDebugCLI {

using Availability = LayoutOps::Availability;

// The geometric invariants of one packing.
struct Check {
    std::int64_t overlaps = 0;
    std::int64_t outOfBounds = 0;
    std::int64_t spanMismatches = 0;
    std::int64_t holeFits = 0;
    std::vector<std::string> failures;
};

// What pressing the grid's Alt+arrow move on every visible card in every direction did.
struct KeyStats {
    std::int64_t moves = 0;
    std::int64_t blocked = 0;
    std::int64_t swaps = 0;
    std::int64_t roundTrips = 0;
    std::int64_t roundTripTried = 0;
    std::vector<std::string> failures;
    std::vector<std::string> blockedBesideNeighbour;

    void add(const KeyStats& other);
    nlohmann::json json() const;
};

struct Scenario {
    std::string name;
    OverviewLayout layout;
    Availability available;
};

// Checks one packed layout: bounds, overlaps, placed against visible cards, spans, first-fit holes, gaps.
Check verify(const BentoPacker::Result& result, const OverviewLayout& layout, const Availability& available);
// Presses every direction on every visible card; `label` leads every text.
KeyStats audit(const OverviewLayout& layout, const Availability& available, const std::string& label);
// The audit's rules for one press: a move must carry the card more than 1 pt that way; a refused up move
// is wrong only for a card below the top row.
bool movedThatWay(LayoutOps::MoveDirection direction, const GridFrame& before, const GridFrame& after);
bool blockedUpIsFailure(const GridFrame& frame);
// One line of six characters per grid row: each card's initial, upper-cased, "." for empty cells.
std::vector<std::string> asciiMap(const BentoPacker::Result& result);

// "cpu:medium memory:wide! …": id, size name (medium when it is none), "!" for hidden.
OverviewLayout layout(const std::string& text);
// "Qelvane.GridRect(col: 0, row: 6, cols: 6, rows: 3)", or without the module prefix.
std::string rectText(const GridRect& rect, bool qualified = true);

// Packs the cards the layout shows (not hidden, available, of a known kind) on the six-column grid.
BentoPacker::Result pack(const OverviewLayout& layout, const Availability& available);

const std::vector<Scenario>& scenarios();
// The fuzz's generator, its state set directly; the bounded draw (Lemire) and the fuzzed layouts in order.
SeededRandom fuzzGenerator();
std::uint64_t bounded(SeededRandom& random, std::uint64_t bound);
std::vector<OverviewLayout> fuzzLayouts(std::size_t count);

// The report's sections; each appends to `failures` in the order its checks run.
nlohmann::json registryJSON();
nlohmann::json scenariosJSON(std::vector<std::string>& failures);
void checkDefaultGrid(std::vector<std::string>& failures);
nlohmann::json migrationJSON(std::vector<std::string>& failures);
nlohmann::json persistenceJSON(std::vector<std::string>& failures);
nlohmann::json opsJSON(std::vector<std::string>& failures);
nlohmann::json fuzzJSON(std::vector<std::string>& failures, std::size_t layouts = 2000, std::size_t audited = 250);
nlohmann::json resetJSON(std::vector<std::string>& failures);
nlohmann::json standInsJSON(std::vector<std::string>& failures);

// The card fit section: LayoutFitCheck::section, which hosts every screen's cards and so lives with the
// panel's root; tests and benchmarks put another in its place.
using FitSection = std::function<nlohmann::json(std::vector<std::string>& failures)>;

// The whole report.
nlohmann::json report(const FitSection& fit);

// Nothing (nothing printed, nothing run) unless an argument is exactly "--dump-layout"; then prints the
// report and returns 1 when a check failed or the report could not be printed, else 0.
std::optional<int> run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                       const FitSection& fit);

} // namespace LayoutDebugCLI
} // namespace qelvane
