#include "Shop/Debug/ShopDemo.h"

#include "Shop/Debug/DemoBuilder.h"

namespace qelvane::ShopDemos {

std::string_view title(ShopDemo demo)
{
    switch (demo) {
    case ShopDemo::newUser: return "New user";
    case ShopDemo::midGame: return "Mid-game";
    case ShopDemo::streak29: return "Streak 29";
    case ShopDemo::saverUsed: return "Streak saver used";
    case ShopDemo::rich: return "Rich";
    case ShopDemo::complete: return "Complete collection";
    }
    return {};
}

ShopState state(ShopDemo demo, Date now, const Calendar& calendar)
{
    DemoBuilder builder(now, calendar);
    switch (demo) {
    case ShopDemo::newUser: builder.newUser(); break;
    case ShopDemo::midGame: builder.midGame(); break;
    case ShopDemo::streak29: builder.streak29(); break;
    case ShopDemo::saverUsed: builder.saverUsed(); break;
    case ShopDemo::rich: builder.rich(); break;
    case ShopDemo::complete: builder.complete(); break;
    }
    builder.finish();
    return builder.state;
}

} // namespace qelvane::ShopDemos
