#include "Shop/Persistence/InMemoryShopPersistence.h"

#include "Shop/Debug/ShopDemo.h"

namespace qelvane {

std::unique_ptr<InMemoryShopPersistence> InMemoryShopPersistence::demo(ShopDemo profile, Date now,
                                                                       const Calendar& calendar)
{
    return std::make_unique<InMemoryShopPersistence>(ShopDemos::state(profile, now, calendar));
}

} // namespace qelvane
