#pragma once

#include "Core/Settings/CardSize.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Model/Overview/OverviewCardKind.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace qelvane {

class AppModel;
namespace views {
class Node;
}

// Whether every Overview card's content fits its slot, answered without a screen: each available card
// kind at each of its sizes, under seven metrics fixtures each with a matching weather state, measured at
// its slot's width with no height and with exactly its slot.
namespace LayoutFitCheck {

struct Slot {
    double width = 0;
    double height = 0;
};

struct Row {
    std::string kind;
    CardSize size = CardSize::small;
    MetricsFixture fixture = MetricsFixture::normal;
    Slot slot;
    double minHeight = 0; // offered the slot's width and no height
    double atSlot = 0; // offered exactly the slot
    std::vector<std::string> cut{}; // texts shown only in part at the slot (cut short or past its edges)

    // 0.5 pt of rounding is allowed, no more; every text is shown whole.
    bool fits() const { return atSlot <= slot.height + 0.5 && cut.empty(); }
    nlohmann::json json() const;
    // "<kind> <size> (<fixture>) needs <minHeight> pt > <slot height>" for a row too tall, else
    // "<kind> <size> (<fixture>) cuts "<text>"" for the first cut text.
    std::string failure() const;
};

// Normal, desktop, stress, hot, lowBattery, idle, offline.
const std::vector<MetricsFixture>& fixtures();
// The points of a kind's span at a size.
Slot slot(const OverviewCardKind& kind, CardSize size);
// Puts the model's weather into the state that goes with the fixture (normal: left as it is).
void prepareWeather(AppModel& model, MetricsFixture fixture);
// The heights the card view of `kind` at `size` takes on `model` (offered the slot's width and no height,
// then exactly the slot), and the texts it cuts at the slot.
Row measure(AppModel& model, const OverviewCardKind& kind, CardSize size, MetricsFixture fixture);

// The texts under `root` shown only in part: cut short, or placed past the sides of a card `width` wide.
std::vector<std::string> cutTexts(const views::Node& root, double width);
// Whether a card lays a text out to be cut: the wide weather card without a place keeps its sentence in
// micro type on one line beside the "Choose a city" pill, cut short where the room ends (it never shrinks
// below the other micro text). Such a cut is no failure.
bool cutByDesign(const std::string& kind, CardSize size, const std::string& text);

// The rows of one prepared model: the kinds available on it, in the given order, each at its sizes.
std::vector<Row> rows(AppModel& model, MetricsFixture fixture, const std::vector<OverviewCardKind>& kinds);
// Every row, fixture by fixture, kinds in registry order, sizes in each kind's order.
std::vector<Row> run();
// The rows as the layout report's "fit", with one failure per row that does not fit.
nlohmann::json section(std::vector<std::string>& failures);

} // namespace LayoutFitCheck
} // namespace qelvane
