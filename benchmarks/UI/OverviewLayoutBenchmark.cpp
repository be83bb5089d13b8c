// The Overview's layout model: packing the default nine cards under 5 µs, one drag target search (ten
// packings) under 60 µs, one keyboard nudge under 200 µs.

#include "Model/Overview/BentoPacker.h"
#include "UI/Screens/Overview/Layout/DragTargetSearch.h"
#include "Model/Overview/LayoutOps.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "Model/Overview/OverviewLayoutResolver.h"

#include <benchmark/benchmark.h>

namespace overview_layout_benchmark {

using namespace qelvane;

const LayoutOps::Availability everything = [](const std::string&) { return true; };

// The default cards with the weather card shown too: nine cards.
OverviewLayout nineCards()
{
    OverviewLayout layout = OverviewCardRegistry::defaultLayout();
    for (auto& card : layout.cards)
        card.hidden = false;
    return layout;
}

void BM_PackDefaultNineCards(benchmark::State& state)
{
    const auto items = OverviewLayoutResolver::items(nineCards().cards, everything, OverviewCardRegistry::all());
    for (auto _ : state) {
        auto result = BentoPacker::pack(items, GridMetrics::columns);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_PackDefaultNineCards)->Unit(benchmark::kMicrosecond);

void BM_DragTargetSearch(benchmark::State& state)
{
    const OverviewLayout layout = nineCards();
    // The CPU card dragged down over the disk card.
    const GridPoint pointer{176, 400};
    for (auto _ : state) {
        auto order = DragTargetSearch::search({layout, "cpu", std::nullopt, pointer, pointer, everything});
        benchmark::DoNotOptimize(order);
    }
}
BENCHMARK(BM_DragTargetSearch)->Unit(benchmark::kMicrosecond);

// Arguments: 0 a nudge the neighbour swap answers (heat up), 1 a refused one that tries every candidate
// (cpu left, at the left edge).
void BM_KeyboardMove(benchmark::State& state)
{
    const OverviewLayout layout = nineCards();
    const auto& registry = OverviewCardRegistry::all();
    const bool refused = state.range(0) == 1;
    const std::string id = refused ? "cpu" : "heat";
    const auto direction = refused ? LayoutOps::MoveDirection::left : LayoutOps::MoveDirection::up;
    for (auto _ : state) {
        auto order = LayoutOps::keyboardMove(id, direction, layout, everything, registry);
        benchmark::DoNotOptimize(order);
    }
}
BENCHMARK(BM_KeyboardMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace overview_layout_benchmark
