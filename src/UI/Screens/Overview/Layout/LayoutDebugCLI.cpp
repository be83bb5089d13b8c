#include "UI/Screens/Overview/Layout/LayoutDebugCLI.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/LayoutSettings.h"
#include "Core/Util/JSONOutput.h"
#include "Model/Overview/LayoutStore.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "Model/Overview/OverviewLayoutResolver.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <sstream>

namespace qelvane {

namespace layout_debug_cli {

bool everyCard(const std::string&) { return true; }

bool intersects(const GridRect& a, const GridRect& b)
{
    return a.col < b.col + b.cols && b.col < a.col + a.cols && a.row < b.row + b.rows && b.row < a.row + a.rows;
}

std::string quotedList(const std::vector<std::string>& ids)
{
    std::string out = "[";
    for (std::size_t i = 0; i < ids.size(); ++i)
        out += (i ? ", \"" : "\"") + ids[i] + "\"";
    return out + "]";
}

LayoutOps::MoveDirection opposite(LayoutOps::MoveDirection d)
{
    using D = LayoutOps::MoveDirection;
    switch (d) {
    case D::left: return D::right;
    case D::right: return D::left;
    case D::up: return D::down;
    case D::down: return D::up;
    }
    return d;
}

const std::string kOption = "\u2325";
const std::string kUpArrow = "\u2191";

} // namespace layout_debug_cli

void LayoutDebugCLI::KeyStats::add(const KeyStats& other)
{
    moves += other.moves;
    blocked += other.blocked;
    swaps += other.swaps;
    roundTrips += other.roundTrips;
    roundTripTried += other.roundTripTried;
    failures.insert(failures.end(), other.failures.begin(), other.failures.end());
    blockedBesideNeighbour.insert(blockedBesideNeighbour.end(), other.blockedBesideNeighbour.begin(),
                                  other.blockedBesideNeighbour.end());
}

nlohmann::json LayoutDebugCLI::KeyStats::json() const
{
    const auto first8 = [](const std::vector<std::string>& list) {
        return std::vector<std::string>(
            list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(8, list.size())));
    };
    return {{"moves", moves},
            {"blocked", blocked},
            {"blockedBesideNeighbour", blockedBesideNeighbour.size()},
            {"blockedBesideNeighbourExamples", first8(blockedBesideNeighbour)},
            {"swapsWithNeighbour", swaps},
            {"inverseKeyReturns", roundTrips},
            {"inverseKeyTried", roundTripTried},
            {"failures", failures.size()},
            {"failureExamples", first8(failures)}};
}

std::string LayoutDebugCLI::rectText(const GridRect& r, bool qualified)
{
    return std::string(qualified ? "Qelvane." : "") + "GridRect(col: " + std::to_string(r.col) +
        ", row: " + std::to_string(r.row) + ", cols: " + std::to_string(r.cols) + ", rows: " + std::to_string(r.rows) +
        ")";
}

BentoPacker::Result LayoutDebugCLI::pack(const OverviewLayout& layout, const Availability& available)
{
    return BentoPacker::pack(OverviewLayoutResolver::items(layout.cards, available, OverviewCardRegistry::all()), 6);
}

LayoutDebugCLI::Check LayoutDebugCLI::verify(const BentoPacker::Result& result, const OverviewLayout& layout,
                                             const Availability& available)
{
    Check c;
    // 1. Bounds and overlaps.
    std::vector<std::pair<std::string, GridRect>> placed(result.rects.begin(), result.rects.end());
    for (const auto& [id, r] : placed)
        if (r.col < 0 || r.col + r.cols > 6 || r.row < 0)
            ++c.outOfBounds;
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            if (layout_debug_cli::intersects(placed[i].second, placed[j].second))
                ++c.overlaps;
    // 2. Placed against visible.
    std::vector<std::string> placedIDs, visibleIDs = LayoutOps::visibleOrder(layout, available);
    for (const auto& [id, r] : placed)
        placedIDs.push_back(id);
    std::sort(placedIDs.begin(), placedIDs.end());
    std::sort(visibleIDs.begin(), visibleIDs.end());
    if (placedIDs != visibleIDs)
        c.failures.push_back("placed " + layout_debug_cli::quotedList(placedIDs) + " != visible " +
                             layout_debug_cli::quotedList(visibleIDs));
    // 3. Spans and first-fit holes.
    for (const auto& [id, r] : placed) {
        const auto card = std::find_if(layout.cards.begin(), layout.cards.end(),
                                       [&](const auto& k) { return k.id == id; });
        const OverviewCardKind* kind = OverviewCardRegistry::kind(id);
        if (card == layout.cards.end() || !kind)
            continue;
        const GridSpan span = kind->span(card->size);
        if (span.cols != r.cols || span.rows != r.rows) {
            ++c.spanMismatches;
            c.failures.push_back(id + " " + std::string(rawValue(card->size)) + " renders " + std::to_string(r.cols) +
                                 "x" + std::to_string(r.rows) + ", not " + std::to_string(span.cols) + "x" +
                                 std::to_string(span.rows));
        }
        BentoPacker::Occupancy occupancy;
        occupancy.columns = 6;
        std::int64_t depth = 0;
        for (const auto& [otherID, o] : placed)
            if (otherID != id)
                depth = std::max(depth, o.row + o.rows);
        occupancy.rows.assign(static_cast<std::size_t>(std::max<std::int64_t>(depth, 0)), std::vector<int>(6, -1));
        int index = 0;
        for (const auto& [otherID, o] : placed) {
            ++index;
            if (otherID == id)
                continue;
            // Clipped to the grid: a rectangle reaching outside it must not break the search.
            for (std::int64_t row = std::max<std::int64_t>(o.row, 0); row < std::min(o.row + o.rows, depth); ++row)
                for (std::int64_t col = std::max<std::int64_t>(o.col, 0);
                     col < std::min<std::int64_t>(o.col + o.cols, 6); ++col)
                    occupancy.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = index;
        }
        const GridRect fit = BentoPacker::firstFit(span, occupancy);
        if (!(fit == r)) {
            ++c.holeFits;
            c.failures.push_back(id + " fits a hole at col " + std::to_string(fit.col) + " row " +
                                 std::to_string(fit.row) + " above its slot (col " + std::to_string(r.col) + " row " +
                                 std::to_string(r.row) + ")");
        }
    }
    // 4. Gaps against holes.
    std::vector<GridRect> rects;
    for (const auto& [id, r] : placed)
        rects.push_back(r);
    const auto gaps = BentoPacker::gaps(rects, result.columns, result.rows);
    std::int64_t area = 0;
    for (const GridRect& g : gaps)
        area += g.cols * g.rows;
    if ((gaps.empty() && result.holes != 0) || (!gaps.empty() && area != result.holes)) {
        std::string list = "[";
        for (std::size_t i = 0; i < gaps.size(); ++i)
            list += (i ? ", " : "") + rectText(gaps[i]);
        c.failures.push_back("gaps " + list + "] != " + std::to_string(result.holes) + " holes");
    }
    if (!gaps.empty())
        for (const GridRect& g : gaps)
            if (std::any_of(rects.begin(), rects.end(),
                            [&](const GridRect& r) { return layout_debug_cli::intersects(r, g); }))
                c.failures.push_back("gap " + rectText(g, false) + " under a card");
    if (c.overlaps > 0)
        c.failures.push_back(std::to_string(c.overlaps) + " overlaps");
    if (c.outOfBounds > 0)
        c.failures.push_back(std::to_string(c.outOfBounds) + " out of bounds");
    return c;
}

LayoutDebugCLI::KeyStats LayoutDebugCLI::audit(const OverviewLayout& layout, const Availability& available,
                                               const std::string& label)
{
    using D = LayoutOps::MoveDirection;
    KeyStats stats;
    const auto& registry = OverviewCardRegistry::all();
    const BentoPacker::Result base = pack(layout, available);
    std::map<std::string, GridFrame> frames;
    for (const auto& [id, r] : base.rects)
        frames[id] = GridMetrics::frame(r);
    const auto visible = LayoutOps::visibleOrder(layout, available);
    for (const std::string& id : base.reading) {
        const GridFrame f = frames[id];
        for (D direction : {D::up, D::down, D::left, D::right}) {
            const std::string name = LayoutOps::directionName(direction);
            const auto nb = LayoutOps::neighbour(id, direction, frames);
            const auto order = LayoutOps::keyboardMove(id, direction, layout, available, registry);
            if (!order) {
                ++stats.blocked;
                if (direction == D::up && blockedUpIsFailure(f))
                    stats.failures.push_back(label + ": " + id + " " + layout_debug_cli::kOption +
                                             layout_debug_cli::kUpArrow + " blocked below the top row");
                if (nb)
                    stats.blockedBesideNeighbour.push_back(label + ": " + id + " " + layout_debug_cli::kOption + name +
                                                           " (" + *nb + ")");
                continue;
            }
            ++stats.moves;
            if (nb)
                for (const auto* candidate : {&visible, &base.reading}) {
                    auto swapped = *candidate;
                    const auto a = std::find(swapped.begin(), swapped.end(), id);
                    const auto b = std::find(swapped.begin(), swapped.end(), *nb);
                    if (a == swapped.end() || b == swapped.end())
                        continue;
                    std::iter_swap(a, b);
                    if (swapped == *order) {
                        ++stats.swaps;
                        break;
                    }
                }
            const OverviewLayout moved = LayoutOps::applying(*order, layout);
            const BentoPacker::Result after = pack(moved, available);
            const auto g = after.frame(id);
            if (!g) {
                stats.failures.push_back(label + ": " + id + " lost by " + layout_debug_cli::kOption + name);
                continue;
            }
            const GridRect& before = base.rects.at(id);
            const GridRect& now = after.rects.at(id);
            if (before.cols != now.cols || before.rows != now.rows)
                stats.failures.push_back(label + ": " + id + " changed size on " + layout_debug_cli::kOption + name);
            if (!movedThatWay(direction, f, *g))
                stats.failures.push_back(label + ": " + id + " " + layout_debug_cli::kOption + name +
                                         " didn't move it that way");
            ++stats.roundTripTried;
            if (const auto back = LayoutOps::keyboardMove(id, layout_debug_cli::opposite(direction), moved, available,
                                                          registry))
                if (pack(LayoutOps::applying(*back, moved), available).rects == base.rects)
                    ++stats.roundTrips;
        }
    }
    return stats;
}

bool LayoutDebugCLI::movedThatWay(LayoutOps::MoveDirection direction, const GridFrame& f, const GridFrame& g)
{
    using D = LayoutOps::MoveDirection;
    double travelled = 0;
    switch (direction) {
    case D::left: travelled = f.minX() - g.minX(); break;
    case D::right: travelled = g.minX() - f.minX(); break;
    case D::up: travelled = f.minY() - g.minY(); break;
    case D::down: travelled = g.minY() - f.minY(); break;
    }
    return travelled > 1.0;
}

bool LayoutDebugCLI::blockedUpIsFailure(const GridFrame& frame) { return frame.minY() > 0; }

std::vector<std::string> LayoutDebugCLI::asciiMap(const BentoPacker::Result& result)
{
    std::vector<std::string> lines(static_cast<std::size_t>(std::max<std::int64_t>(result.rows, 0)),
                                   std::string(6, '.'));
    for (const auto& [id, r] : result.rects) {
        const char initial = id.empty() ? '?' : static_cast<char>(std::toupper(static_cast<unsigned char>(id.front())));
        for (std::int64_t row = std::max<std::int64_t>(r.row, 0);
             row < std::min<std::int64_t>(r.row + r.rows, result.rows); ++row)
            for (std::int64_t col = std::max<std::int64_t>(r.col, 0); col < std::min<std::int64_t>(r.col + r.cols, 6);
                 ++col)
                lines[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = initial;
    }
    return lines;
}

OverviewLayout LayoutDebugCLI::layout(const std::string& text)
{
    OverviewLayout out;
    std::istringstream tokens(text);
    std::string token;
    while (tokens >> token) {
        OverviewLayout::Card card;
        card.hidden = token.ends_with("!");
        std::vector<std::string> pieces;
        std::string piece;
        std::istringstream parts(token);
        while (std::getline(parts, piece, ':'))
            if (!piece.empty())
                pieces.push_back(piece);
        if (pieces.empty())
            continue;
        card.id = pieces[0];
        std::string size = pieces.size() > 1 ? pieces[1] : "";
        std::erase(size, '!');
        card.size = fromRawValue<CardSize>(size).value_or(CardSize::medium);
        out.cards.push_back(std::move(card));
    }
    return out;
}

const std::vector<LayoutDebugCLI::Scenario>& LayoutDebugCLI::scenarios()
{
    static const std::vector<Scenario> list = [] {
        const Availability all = layout_debug_cli::everyCard;
        const Availability desktop = [](const std::string& id) { return id != "gpu" && id != "battery"; };
        return std::vector<Scenario>{
            {"default", OverviewCardRegistry::defaultLayout(), all},
            {"customized",
             layout(
                 "cpu:large memory:medium gpu:medium network:wide heat:small battery:small qelreport:small disk:wide!"),
             all},
            {"tray",
             layout("cpu:medium memory:medium network:wide heat:small battery:small disk:small gpu:small! "
                    "qelreport:wide!"),
             all},
            {"all-small",
             layout(
                 "cpu:small memory:small network:small gpu:small heat:small battery:small disk:small qelreport:small"),
             all},
            {"all-medium",
             layout("cpu:medium memory:medium network:medium gpu:medium heat:medium battery:medium disk:medium "
                    "qelreport:medium"),
             all},
            {"all-large",
             layout(
                 "cpu:large memory:large network:large gpu:large heat:large battery:large disk:large qelreport:large"),
             all},
            {"bento-tall-left",
             layout(
                 "gpu:medium heat:small battery:small cpu:wide memory:small network:small disk:small qelreport:wide"),
             all},
            {"mixed-third-half",
             layout("cpu:medium gpu:small memory:medium heat:small network:wide battery:small disk:medium "
                    "qelreport:small"),
             all},
            {"lone-medium",
             layout("cpu:medium network:wide memory:medium disk:wide gpu:small! heat:small! battery:small! "
                    "qelreport:wide!"),
             all},
            {"desktop-no-gpu-battery",
             OverviewLayoutResolver::fittedDefault(OverviewCardRegistry::defaultLayout(), desktop,
                                                   OverviewCardRegistry::all()),
             desktop},
            {"memory-hidden",
             layout(
                 "cpu:medium memory:medium! network:wide gpu:small heat:small battery:small disk:wide qelreport:wide"),
             all},
            {"one-card",
             layout("cpu:small memory:medium! network:wide! gpu:small! heat:small! battery:small! disk:wide! "
                    "qelreport:wide!"),
             all},
            {"gpu-medium",
             layout(
                 "cpu:medium memory:medium network:wide gpu:medium heat:small battery:small disk:wide qelreport:wide"),
             all},
            {"lone-small-rows",
             layout(
                 "cpu:small network:wide memory:small disk:wide gpu:large heat:small battery:medium qelreport:small"),
             all},
            {"weather-large",
             layout("weather:large cpu:medium memory:medium network:wide heat:small battery:small gpu:small"), all},
        };
    }();
    return list;
}

nlohmann::json LayoutDebugCLI::registryJSON()
{
    nlohmann::json out = nlohmann::json::array();
    for (const OverviewCardKind& kind : OverviewCardRegistry::all()) {
        nlohmann::json sizes = nlohmann::json::array(), spans = nlohmann::json::object();
        for (CardSize size : kind.sizes) {
            const GridSpan span = kind.span(size);
            sizes.push_back(std::string(rawValue(size)));
            spans[std::string(rawValue(size))] = {{"cols", span.cols},
                                                  {"rows", span.rows},
                                                  {"w", GridMetrics::width(span.cols)},
                                                  {"h", GridMetrics::height(span.rows)}};
        }
        out.push_back({{"id", kind.id},
                       {"title", kind.title},
                       {"standIn", kind.standIn ? nlohmann::json(kind.standIn->title) : nlohmann::json(nullptr)},
                       {"defaultSize", std::string(rawValue(kind.defaultSize))},
                       {"defaultVisible", kind.defaultVisible},
                       {"sizes", sizes},
                       {"spans", spans}});
    }
    return out;
}

nlohmann::json LayoutDebugCLI::scenariosJSON(std::vector<std::string>& failures)
{
    nlohmann::json out = nlohmann::json::array();
    for (const Scenario& s : scenarios()) {
        const OverviewLayout resolved = OverviewLayoutResolver::resolve(s.layout, {}, OverviewCardRegistry::all());
        const BentoPacker::Result result = pack(resolved, s.available);
        const Check check = verify(result, resolved, s.available);
        for (const std::string& f : check.failures)
            failures.push_back(s.name + ": " + f);
        nlohmann::json cards = nlohmann::json::array();
        for (const std::string& id : result.reading) {
            const auto card = std::find_if(resolved.cards.begin(), resolved.cards.end(),
                                           [&](const auto& c) { return c.id == id; });
            const OverviewCardKind* kind = OverviewCardRegistry::kind(id);
            const GridRect& r = result.rects.at(id);
            const GridSpan span = kind && card != resolved.cards.end() ? kind->span(card->size)
                                                                       : GridSpan{r.cols, r.rows};
            const GridFrame f = GridMetrics::frame(r);
            cards.push_back(
                {{"id", id},
                 {"requested", card != resolved.cards.end() ? std::string(rawValue(card->size)) : std::string()},
                 {"span", {span.cols, span.rows}},
                 {"col", r.col},
                 {"row", r.row},
                 {"cols", r.cols},
                 {"rows", r.rows},
                 {"x", f.x},
                 {"y", f.y},
                 {"w", f.width},
                 {"h", f.height}});
        }
        std::vector<GridRect> rects;
        for (const auto& [id, r] : result.rects)
            rects.push_back(r);
        nlohmann::json gaps = nlohmann::json::array();
        for (const GridRect& g : BentoPacker::gaps(rects, result.columns, result.rows))
            gaps.push_back({g.col, g.row, g.cols, g.rows});
        out.push_back({{"name", s.name},
                       {"layout", LayoutStore::describe(resolved)},
                       {"rows", result.rows},
                       {"height", result.rows == 0 ? 0.0 : GridMetrics::height(result.rows)},
                       {"holes", result.holes},
                       {"overlaps", check.overlaps},
                       {"outOfBounds", check.outOfBounds},
                       {"spanMismatches", check.spanMismatches},
                       {"holeFits", check.holeFits},
                       {"reading", result.reading},
                       {"cards", cards},
                       {"gaps", gaps},
                       {"map", asciiMap(result)}});
    }
    return out;
}

void LayoutDebugCLI::checkDefaultGrid(std::vector<std::string>& failures)
{
    const std::map<std::string, GridRect> v1 = {
        {"cpu", {0, 0, 3, 6}},  {"memory", {3, 0, 3, 6}},  {"network", {0, 6, 6, 3}}, {"gpu", {0, 9, 2, 4}},
        {"heat", {2, 9, 2, 4}}, {"battery", {4, 9, 2, 4}}, {"disk", {0, 13, 6, 3}},   {"qelreport", {0, 16, 6, 4}},
    };
    const BentoPacker::Result result = pack(OverviewCardRegistry::defaultLayout(), layout_debug_cli::everyCard);
    if (result.rects == v1)
        return;
    std::string list = "[";
    bool first = true;
    for (const auto& [id, r] : result.rects) {
        list += (first ? "\"" : ", \"") + id + "\": " + rectText(r);
        first = false;
    }
    failures.push_back("default layout differs from the v1.0 grid: " + list + "]");
}

nlohmann::json LayoutDebugCLI::migrationJSON(std::vector<std::string>& failures)
{
    const auto& registry = OverviewCardRegistry::all();
    const std::string lenientText =
        R"({"version":1,"cards":[{"id":"radio","size":"wide"},{"id":"cpu","size":"large"},{"id":"cpu","size":"small"},{"id":"gpu","size":"huge"}]})";
    const std::string futureText = R"({"version":9,"cards":[{"id":"cpu","size":"large"}]})";
    const std::string garbage = "{not json";
    const std::string missingHidden = R"({"version":1,"cards":[{"id":"disk","size":"small"}]})";

    const std::string plain = LayoutStore::describe(OverviewLayoutResolver::resolve(std::nullopt, {}, registry));
    const std::string legacy = LayoutStore::describe(
        OverviewLayoutResolver::resolve(std::nullopt, {"gpu", "battery", "bogus"}, registry));
    const OverviewLayout lenient = OverviewLayoutResolver::resolve(OverviewLayout::decode(lenientText), {}, registry);
    const bool futureDecoded = OverviewLayout::decode(futureText).has_value();
    const bool garbageDecoded = OverviewLayout::decode(garbage).has_value();
    const std::string visible = LayoutStore::describe(
        OverviewLayoutResolver::resolve(OverviewLayout::decode(missingHidden), {}, registry));

    nlohmann::json out = nlohmann::json::array({
        {{"case", "v0 fixed grid, nothing hidden"}, {"stored", nullptr}, {"resolved", plain}},
        {{"case", "v0 fixed grid, hiddenCards [gpu, battery, bogus]"}, {"stored", nullptr}, {"resolved", legacy}},
        {{"case", "v1 with an unknown id, a duplicate and an unsupported size"},
         {"stored", lenientText},
         {"resolved", LayoutStore::describe(lenient)}},
        {{"case", "future schema v9 (ignored, default shown)"},
         {"stored", futureText},
         {"decoded", futureDecoded ? "layout" : "nil"}},
        {{"case", "garbage"}, {"stored", garbage}, {"decoded", garbageDecoded ? "layout" : "nil"}},
        {{"case", "missing hidden field defaults to visible"}, {"stored", missingHidden}, {"resolved", visible}},
    });
    if (legacy.find("gpu:small(hidden)") == std::string::npos)
        failures.push_back("v0 migration lost hiddenCards");
    if (futureDecoded)
        failures.push_back("future schema accepted");
    if (garbageDecoded)
        failures.push_back("garbage accepted");
    const bool lenientOK = !lenient.cards.empty() && lenient.cards.front().id == "cpu" &&
        lenient.cards.front().size == CardSize::large && lenient.cards.size() == registry.size();
    if (!lenientOK)
        failures.push_back("lenient decode: " + LayoutStore::describe(lenient));
    return out;
}

nlohmann::json LayoutDebugCLI::persistenceJSON(std::vector<std::string>& failures)
{
    const OverviewLayout customized = scenarios()[1].layout;
    auto store = DefaultsStore::ephemeral({});
    LayoutSettings a(store);
    a.overview.set(customized);
    const LayoutSettings b(store);
    const auto& read = b.overview.get();
    const bool roundTrip = read && read->version == 1 && read->cards == customized.cards;
    if (!roundTrip)
        failures.push_back("persistence round trip changed the layout");
    a.overview.set(std::nullopt);
    const LayoutSettings c(store);
    const bool cleared = !c.overview.get().has_value();
    if (!cleared)
        failures.push_back("reset did not clear the stored layout");
    return {{"roundTrip", roundTrip}, {"resetClears", cleared}, {"json", customized.json()}};
}

nlohmann::json LayoutDebugCLI::resetJSON(std::vector<std::string>& failures)
{
    VirtualMainLoop loop;
    auto model = AppModel::snapshot(MetricsFixture::normal, loop, {}, std::nullopt, {}, ShellStatus::snapshot());
    AppSettings& settings = model->settings();
    LayoutStore store(settings);
    nlohmann::json out = nlohmann::json::array();
    const auto record = [&](const std::string& label, bool expected) {
        const bool can = store.canReset();
        out.push_back({{"case", label}, {"canReset", can}});
        if (can && !expected)
            failures.push_back("Reset layout enabled for " + label);
        if (!can && expected)
            failures.push_back("Reset layout disabled for " + label);
    };
    record("default grid", false);
    settings.monitoring.hiddenCards.set({"gpu", "battery"});
    record("v1.0 hiddenCards [gpu, battery], never edited", true);
    store.reset();
    record("after reset", false);
    if (!settings.monitoring.hiddenCards.get().empty())
        failures.push_back("reset kept the v1.0 hiddenCards");
    settings.monitoring.hiddenCards.set({"weather"});
    record("v1.0 hiddenCards [weather] (hidden by default anyway)", false);
    settings.layout.overview.set(scenarios()[1].layout);
    record("customized layout", true);
    return out;
}

nlohmann::json LayoutDebugCLI::standInsJSON(std::vector<std::string>& failures)
{
    nlohmann::json out = nlohmann::json::object();
    for (MetricsFixture fixture : {MetricsFixture::normal, MetricsFixture::desktop}) {
        VirtualMainLoop loop;
        auto model = AppModel::snapshot(fixture, loop, {}, std::nullopt, {}, ShellStatus::snapshot());
        const std::set<std::string> active = OverviewCardRegistry::standIns(model->metrics());
        const OverviewCardKind* battery = OverviewCardRegistry::kind("battery");
        const OverviewCardKind face = battery ? battery->face(active.contains("battery")) : OverviewCardKind{};
        const std::string name(MetricsFixtures::rawValue(fixture));
        out[name] = {{"standIns", std::vector<std::string>(active.begin(), active.end())},
                     {"batterySlotTitle", face.title},
                     {"batterySlotSymbol", face.symbol}};
        const std::string expected = fixture == MetricsFixture::desktop ? "Uptime" : "Battery";
        if (face.title != expected)
            failures.push_back(name + ": battery slot named " + face.title);
    }
    return out;
}

nlohmann::json LayoutDebugCLI::report(const FitSection& fit)
{
    std::vector<std::string> failures;
    nlohmann::json r;
    r["grid"] = {{"columns", 6},    {"columnWidth", 52}, {"gutter", 8},
                 {"rowHeight", 20}, {"width", 352},      {"schemaVersion", 1}};
    r["registry"] = registryJSON();
    r["scenarios"] = scenariosJSON(failures);
    checkDefaultGrid(failures);
    r["migration"] = migrationJSON(failures);
    r["persistence"] = persistenceJSON(failures);
    r["ops"] = opsJSON(failures);
    r["fuzz"] = fuzzJSON(failures);
    r["fit"] = fit(failures);
    r["reset"] = resetJSON(failures);
    r["standIns"] = standInsJSON(failures);
    r["failures"] = failures;
    r["pass"] = failures.empty();
    return r;
}

std::optional<int> LayoutDebugCLI::run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                                       const FitSection& fit)
{
    if (std::find(arguments.begin(), arguments.end(), "--dump-layout") == arguments.end())
        return std::nullopt;
    const nlohmann::json r = report(fit);
    const bool printed = JSONOutput::print(r, JSONFormat::report(), out, err) && out.good();
    // A report nobody could read is no passed check.
    return r["pass"].get<bool>() && printed ? 0 : 1;
}

} // namespace qelvane
