#include "UI/DesignSystem/UIRuntime.h"

namespace qelvane {

UIRuntime UIRuntime::on(MainLoop& loop, FrameClock& frameClock)
{
    return {&loop, &frameClock, std::make_shared<layers::LoopMediaClock>(loop)};
}

std::shared_ptr<const layers::MediaClock> UIRuntime::resolvedMediaClock() const
{
    if (mediaClock)
        return mediaClock;
    if (MainLoop* l = resolvedLoop())
        return std::make_shared<layers::LoopMediaClock>(*l);
    return std::make_shared<layers::SystemMediaClock>();
}

} // namespace qelvane
