#pragma once

#include "Core/Settings/OverviewLayout.h"
#include "Model/Overview/BentoPacker.h"
#include "Model/Overview/OverviewCardKind.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// Whatever is stored, turned into the effective layout; and a layout's cards turned into the packer's input.
namespace OverviewLayoutResolver {

using Availability = std::function<bool(const std::string& id)>;

// Every registry kind exactly once, only registry ids, supported sizes, version 1. Without a stored layout
// the legacy hidden list migrates onto the registry order; a stored one keeps its order, loses unknown and
// repeated ids (the first wins) and unsupported sizes, and gains the missing kinds at the end.
OverviewLayout resolve(const std::optional<OverviewLayout>& stored, const std::vector<std::string>& legacyHidden,
                       const std::vector<OverviewCardKind>& registry);

// The default arrangement as a machine shows it: the default row of small cards is shared out among those
// it shows (not hidden, available), so a card this machine lacks leaves no hole in the row: two grow to
// half the row each, one to the whole row. Cards that are not in that row, and a row shown whole, are left
// as they are. Only for the default: a stored layout is the user's.
OverviewLayout fittedDefault(OverviewLayout layout, const Availability& available,
                             const std::vector<OverviewCardKind>& registry);

// The visible, available cards the registry knows, in order, with their spans.
std::vector<BentoPacker::Item> items(const std::vector<OverviewLayout::Card>& cards, const Availability& available,
                                     const std::vector<OverviewCardKind>& registry);

// Whether the effective layout shows the card with the id; the function the app model decides the
// weather store's demand with.
bool isShown(std::string_view id, const std::optional<OverviewLayout>& stored,
             const std::vector<std::string>& legacyHidden, const std::vector<OverviewCardKind>& registry);

} // namespace OverviewLayoutResolver

} // namespace qelvane
