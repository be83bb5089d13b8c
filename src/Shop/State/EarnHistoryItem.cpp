#include "Shop/State/EarnHistoryItem.h"

#include "Core/Util/Format.h"

namespace qelvane {

std::string EarnHistoryItem::amountText() const
{
    if (amount >= 0)
        return "+" + Format::grouped(amount);
    // grouped() writes "-1,234" (also for the smallest value); the sign becomes U+2212 MINUS SIGN.
    return "\xE2\x88\x92" + Format::grouped(amount).substr(1);
}

} // namespace qelvane
