#include "Core/Util/JSONOutput.h"
#include "UI/Screens/Overview/Layout/LayoutDebugCLI.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "Model/Overview/OverviewLayoutResolver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qelvane {

namespace layout_debug_ops {

bool anyCard(const std::string&) { return true; }

std::string joined(const std::vector<std::string>& ids)
{
    std::string out;
    for (std::size_t i = 0; i < ids.size(); ++i)
        out += (i ? "," : "") + ids[i];
    return out;
}

std::string listed(const std::vector<std::string>& ids)
{
    std::string out = "[";
    for (std::size_t i = 0; i < ids.size(); ++i)
        out += (i ? ", \"" : "\"") + ids[i] + "\"";
    return out + "]";
}

double distanceTo(const GridPoint& p, const GridFrame& f)
{
    const double dx = std::max({f.minX() - p.x, 0.0, p.x - f.maxX()});
    const double dy = std::max({f.minY() - p.y, 0.0, p.y - f.maxY()});
    return std::hypot(dx, dy);
}

std::int64_t indexOf(const std::vector<std::string>& list, const std::string& id)
{
    const auto it = std::find(list.begin(), list.end(), id);
    return it == list.end() ? -1 : static_cast<std::int64_t>(it - list.begin());
}

} // namespace layout_debug_ops

nlohmann::json LayoutDebugCLI::opsJSON(std::vector<std::string>& failures)
{
    using D = LayoutOps::MoveDirection;
    namespace ops = layout_debug_ops;
    const auto& registry = OverviewCardRegistry::all();
    const Availability all = ops::anyCard;
    const OverviewLayout d = OverviewCardRegistry::defaultLayout();
    nlohmann::json out;

    // 1. Drag the battery card to the top-left corner.
    {
        const auto visible = LayoutOps::visibleOrder(d, all);
        const GridFrame start = *pack(d, all).frame("battery");
        const auto frameUnder = [&](const LayoutOps::Order& order) {
            return pack(LayoutOps::applying(order, d), all).frame("battery");
        };
        auto current = visible;
        nlohmann::json steps = nlohmann::json::array();
        for (int i = 0; i <= 10; ++i) {
            const double t = i / 10.0;
            const GridPoint c = start.centre();
            const GridPoint p{c.x + t * (60 - c.x), c.y + t * (40 - c.y)};
            const auto cost = [&](const GridFrame& f) {
                const GridPoint m = f.centre();
                return 0.5 * std::hypot(m.x - p.x, m.y - p.y) + 2 * ops::distanceTo(p, f);
            };
            const auto held = frameUnder(current);
            double best = held ? cost(*held) - 10 : std::numeric_limits<double>::infinity();
            auto bestOrder = current;
            for (std::size_t k = 0; k < visible.size(); ++k) {
                const auto candidate = LayoutOps::moving("battery", static_cast<std::int64_t>(k), visible);
                if (const auto f = frameUnder(candidate); f && cost(*f) < best) {
                    best = cost(*f);
                    bestOrder = candidate;
                }
            }
            current = bestOrder;
            steps.push_back({{"pointer", {JSONOutput::roundedDecimal(p.x, 0), JSONOutput::roundedDecimal(p.y, 0)}},
                             {"order", ops::joined(current)}});
        }
        if (current.empty() || current.front() != "battery")
            failures.push_back("drag to the top-left did not put battery first: " + ops::listed(current));
        out["dragBatteryToTopLeft"] = steps;
    }

    // 2. Keyboard nudges of the heat card.
    {
        nlohmann::json nudges = nlohmann::json::array();
        for (D dir : {D::left, D::right, D::up, D::down}) {
            const auto order = LayoutOps::keyboardMove("heat", dir, d, all, registry);
            nudges.push_back({{"card", "heat"},
                              {"direction", LayoutOps::directionName(dir)},
                              {"order", order ? nlohmann::json(ops::joined(*order)) : nlohmann::json(nullptr)}});
        }
        const auto up = LayoutOps::keyboardMove("heat", D::up, d, all, registry);
        const auto at = up ? ops::indexOf(*up, "heat") : -1;
        if (at < 0 || at > 2)
            failures.push_back("option-up did not move heat into the row above");
        out["keyboard"] = nudges;
    }

    // 3. Keyboard audit over every scenario.
    {
        KeyStats total;
        for (const Scenario& s : scenarios())
            total.add(audit(OverviewLayoutResolver::resolve(s.layout, {}, registry), s.available, s.name));
        for (std::size_t i = 0; i < total.failures.size() && i < 12; ++i)
            failures.push_back("keyboard: " + total.failures[i]);
        out["keyboardAudit"] = total.json();
    }

    // 4. Reading-order steps.
    {
        nlohmann::json memoryHidden = nlohmann::json::array();
        std::vector<std::string> noOps, blocked;
        std::int64_t misses = 0, storedNoOps = 0;
        for (const Scenario& s : scenarios()) {
            const OverviewLayout l = OverviewLayoutResolver::resolve(s.layout, {}, registry);
            const auto reading = pack(l, s.available).reading;
            const auto n = static_cast<std::int64_t>(reading.size());
            for (std::int64_t p = 0; p < n; ++p) {
                const std::string& id = reading[static_cast<std::size_t>(p)];
                for (std::int64_t step : {-1, 1}) {
                    if (p + step < 0 || p + step >= n)
                        continue;
                    const auto vis = LayoutOps::visibleOrder(l, s.available);
                    const auto j = ops::indexOf(vis, id);
                    if (j >= 0 && j + step >= 0 && j + step < static_cast<std::int64_t>(vis.size())) {
                        const auto moved = pack(LayoutOps::applying(LayoutOps::moving(id, j + step, vis), l),
                                                s.available);
                        if (ops::indexOf(moved.reading, id) == p)
                            ++storedNoOps;
                    }
                    const std::string entry = s.name + ":" + id + " " + std::to_string(step);
                    const auto order = LayoutOps::readingStep(id, step, l, s.available, registry);
                    if (!order) {
                        blocked.push_back(entry);
                        continue;
                    }
                    const auto after = pack(LayoutOps::applying(*order, l), s.available).reading;
                    std::int64_t q = ops::indexOf(after, id);
                    if (q < 0)
                        q = p;
                    if ((step < 0 && q >= p) || (step > 0 && q <= p))
                        noOps.push_back(entry);
                    if (q != p + step)
                        ++misses;
                    if (s.name == "memory-hidden")
                        memoryHidden.push_back(
                            {{"card", id}, {"step", step}, {"from", p}, {"to", q}, {"reading", ops::joined(after)}});
                }
            }
        }
        if (!noOps.empty())
            failures.push_back("reading-order steps that don't move the card: " + ops::listed(noOps));
        out["readingSteps"] = {{"memoryHidden", memoryHidden},
                               {"noOps", noOps},
                               {"blocked", blocked},
                               {"misses", misses},
                               {"storedStepNoOps", storedNoOps}};
    }

    // 5. A swap beside a hidden card.
    {
        const OverviewLayout m = layout(
            "cpu:medium memory:medium! network:wide gpu:small heat:small battery:small disk:wide qelreport:wide");
        for (const auto& [id, dir] : {std::pair{std::string("gpu"), D::left}, {std::string("cpu"), D::right}}) {
            const auto order = LayoutOps::keyboardMove(id, dir, m, all, registry).value_or(LayoutOps::Order{});
            const auto reading = pack(LayoutOps::applying(order, m), all).reading;
            if (reading.size() < 2 || reading[0] != "gpu" || reading[1] != "cpu")
                failures.push_back(std::string("memory hidden: option-") + LayoutOps::directionName(dir) + " on " + id +
                                   " did not swap cpu and gpu: " + ops::listed(reading));
        }
    }

    // 6. Corner-resize snapping of the gpu card.
    {
        const GridFrame gpu = *pack(d, all).frame("gpu");
        nlohmann::json snaps = nlohmann::json::array();
        const std::pair<double, double> translations[] = {{0, 0},   {8, 6},     {68, 56},  {148, 16},
                                                          {240, 0}, {240, 112}, {-30, 200}};
        for (const auto& [dx, dy] : translations) {
            const CardSize size = LayoutOps::snappedSize("gpu", gpu.width + dx, gpu.height + dy, CardSize::small, 8,
                                                         registry);
            snaps.push_back({{"translation", {dx, dy}}, {"snaps", std::string(rawValue(size))}});
            if (dx == 68 && dy == 56 && size != CardSize::medium)
                failures.push_back("resize snap +68,+56 != medium");
        }
        out["resizeSnapGPU"] = snaps;
    }

    // 7. A grip picked up keeps the card's size.
    {
        std::vector<std::string> changes;
        for (const Scenario& s : scenarios()) {
            const OverviewLayout l = OverviewLayoutResolver::resolve(s.layout, {}, registry);
            const BentoPacker::Result result = pack(l, s.available);
            for (const std::string& id : result.reading) {
                const GridFrame f = *result.frame(id);
                const auto card = std::find_if(l.cards.begin(), l.cards.end(),
                                               [&](const auto& c) { return c.id == id; });
                if (card == l.cards.end())
                    continue;
                const CardSize snapped = LayoutOps::snappedSize(id, f.width, f.height, card->size, 0, registry);
                if (snapped != card->size)
                    changes.push_back(s.name + ":" + id + " " + std::string(rawValue(card->size)) + "->" +
                                      std::string(rawValue(snapped)));
            }
        }
        if (!changes.empty())
            failures.push_back("grip pick-up changes size: " + ops::listed(changes));
        out["gripPickUpSizeChanges"] = changes;
    }
    return out;
}

SeededRandom LayoutDebugCLI::fuzzGenerator()
{
    SeededRandom random(0);
    random.state = 0x9e3779b97f4a9685ull;
    return random;
}

std::uint64_t LayoutDebugCLI::bounded(SeededRandom& random, std::uint64_t bound)
{
    __extension__ using Wide = unsigned __int128;
    std::uint64_t x = random.next();
    Wide m = static_cast<Wide>(x) * bound;
    auto low = static_cast<std::uint64_t>(m);
    if (low < bound) {
        const std::uint64_t t = (0 - bound) % bound;
        while (low < t) {
            x = random.next();
            m = static_cast<Wide>(x) * bound;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

std::vector<OverviewLayout> LayoutDebugCLI::fuzzLayouts(std::size_t count)
{
    SeededRandom random = fuzzGenerator();
    std::vector<std::string> ids;
    for (const OverviewCardKind& kind : OverviewCardRegistry::all())
        ids.push_back(kind.id);
    const CardSize sizes[] = {CardSize::small, CardSize::medium, CardSize::wide, CardSize::large};
    std::vector<OverviewLayout> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto shuffled = ids;
        const std::size_t n = shuffled.size();
        for (std::size_t k = 0; k + 1 < n; ++k)
            std::swap(shuffled[k], shuffled[k + bounded(random, n - k)]);
        OverviewLayout layout;
        for (const std::string& id : shuffled) {
            OverviewLayout::Card card;
            card.id = id;
            card.size = sizes[random.next() % 4];
            card.hidden = random.next() % 6 == 0;
            layout.cards.push_back(card);
        }
        out.push_back(std::move(layout));
    }
    return out;
}

nlohmann::json LayoutDebugCLI::fuzzJSON(std::vector<std::string>& failures, std::size_t layouts, std::size_t audited)
{
    const Availability all = layout_debug_ops::anyCard;
    // Determinism: the customized card list packed 201 times.
    const auto items = OverviewLayoutResolver::items(scenarios()[1].layout.cards, all, OverviewCardRegistry::all());
    const BentoPacker::Result first = BentoPacker::pack(items, 6);
    bool deterministic = true;
    for (int i = 0; i < 200; ++i)
        deterministic = deterministic && BentoPacker::pack(items, 6) == first;
    if (!deterministic)
        failures.push_back("packing is not deterministic");

    std::int64_t overflow = 0, withHoles = 0, spans = 0, holeFits = 0, maxHoles = 0, maxRows = 0;
    KeyStats keys;
    const auto fuzzed = fuzzLayouts(layouts);
    for (std::size_t i = 0; i < fuzzed.size(); ++i) {
        const BentoPacker::Result result = pack(fuzzed[i], all);
        const Check check = verify(result, fuzzed[i], all);
        if (check.overlaps > 0 || check.outOfBounds > 0)
            ++overflow;
        spans += check.spanMismatches;
        holeFits += check.holeFits;
        if (i < audited)
            keys.add(audit(fuzzed[i], all, "fuzz#" + std::to_string(i)));
        if (result.holes >= 1)
            ++withHoles;
        maxHoles = std::max(maxHoles, result.holes);
        maxRows = std::max(maxRows, result.rows);
    }
    if (overflow >= 1)
        failures.push_back(std::to_string(overflow) + " fuzzed layouts overlap or overflow");
    if (spans >= 1)
        failures.push_back(std::to_string(spans) + " fuzzed cards render at a span other than their size");
    if (holeFits >= 1)
        failures.push_back(std::to_string(holeFits) + " fuzzed cards fit a hole above their slot");
    for (std::size_t i = 0; i < keys.failures.size() && i < 12; ++i)
        failures.push_back("keyboard: " + keys.failures[i]);
    return {{"layouts", fuzzed.size()},
            {"withOverlapOrOverflow", overflow},
            {"withHoles", withHoles},
            {"spanMismatches", spans},
            {"cardsFittingAHoleAbove", holeFits},
            {"keyboardAudit", keys.json()},
            {"maxHoles", maxHoles},
            {"maxRows", maxRows},
            {"deterministic", deterministic}};
}

} // namespace qelvane
