#pragma once

#include "Toolkit/Views/View.h"
#include "Model/Overview/OverviewCardKind.h"

#include <functional>
#include <map>
#include <string>

namespace qelvane {

// The views of the Overview's card kinds. A kind's card view is made by its factory from the face the
// grid shows (the stand-in's title, symbol and colour while it stands in) and the card's context.
namespace OverviewCardViews {

using Factory = std::function<views::View(const OverviewCardKind& face, const CardContext& context)>;

// The card view of `face` (looked up by its id); an empty view for an id without a factory.
views::View make(const OverviewCardKind& face, const CardContext& context);
// The factories of the kinds that have a card view, by kind id (OverviewCardFactories.cpp).
const std::map<std::string, Factory>& factories();

} // namespace OverviewCardViews

} // namespace qelvane
