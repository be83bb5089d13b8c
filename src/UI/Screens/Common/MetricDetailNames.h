#pragma once

#include "Core/Navigation/MetricDetail.h"

#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// A detail's lower-case key ("cpu", "qelreport"), used to build hero ids such as "card.cpu".
std::string detailKey(MetricDetail detail);
// The detail a card of this kind id opens; none for an id that names no detail.
std::optional<MetricDetail> detailForCard(std::string_view id);

} // namespace qelvane
