#include "UI/Screens/Overview/ReturnReveal.h"

#include "Platform/Views/Ctx.h"
#include "UI/Screens/Overview/OverviewCardKeys.h"
#include "UI/Screens/Root/AppearOnce.h"

namespace qelvane {

using namespace views;

View ReturnReveal::body(Ctx& cx) const
{
    return appearOnce(content, cx.env<CardReturningKey>(), Animation::easeOut(duration).delay(delay));
}

} // namespace qelvane
