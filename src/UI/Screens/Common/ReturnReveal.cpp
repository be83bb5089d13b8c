/*
 * Reads from the environment whether its card is being returned to, then runs the appearance's
 * body directly on the caller's state with a delayed ease-out.
 */
#include "UI/Screens/Common/ReturnReveal.h"

#include "Toolkit/Views/Ctx.h"
#include "UI/Screens/Common/OverviewCardKeys.h"
#include "UI/Screens/Common/AppearOnce.h"

namespace qelvane {

using namespace views;

View ReturnReveal::body(Ctx& cx, Local& local) const
{
    const AppearOnce appearance{content, cx.env<CardReturningKey>(), Animation::easeOut(duration).delay(delay),
                                std::nullopt, std::nullopt};
    return appearance.body(cx, local);
}

} // namespace qelvane
