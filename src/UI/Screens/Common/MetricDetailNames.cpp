/*
 * Converts between a MetricDetail and its raw string value through the shared RawEnum helpers.
 */
#include "UI/Screens/Common/MetricDetailNames.h"

#include "Core/Util/RawEnum.h"

namespace qelvane {

std::string detailKey(MetricDetail detail) { return std::string(rawValue(detail)); }

std::optional<MetricDetail> detailForCard(std::string_view id) { return fromRawValue<MetricDetail>(id); }

} // namespace qelvane
