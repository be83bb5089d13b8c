#include "UI/Screens/Shop/ShopMoment.h"

namespace qelvane {

std::optional<double> ShopMoment::elapsed(Date frameDate) const
{
    if (const auto* f = std::get_if<Frozen>(&value))
        return f->seconds;
    if (const auto* l = std::get_if<Live>(&value))
        return frameDate.secondsSince(l->start);
    return std::nullopt;
}

} // namespace qelvane
