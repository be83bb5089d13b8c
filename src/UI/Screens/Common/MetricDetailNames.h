#pragma once

#include "Core/Navigation/MetricDetail.h"
#include "Core/Util/RawEnum.h"

#include <optional>
#include <string>
#include <string_view>

namespace qelvane {

// A detail's lower-case key ("cpu", "qelreport"), used to build hero ids such as "card.cpu".
inline std::string detailKey(MetricDetail detail) { return std::string(rawValue(detail)); }
// The detail a card of this kind id opens; none for an id that names no detail.
inline std::optional<MetricDetail> detailForCard(std::string_view id) { return fromRawValue<MetricDetail>(id); }

} // namespace qelvane
