#include "Platform/Shell/PanelContent.h"

#include "Toolkit/Views/Stack.h"

namespace qelvane::PanelContent {

namespace {

struct Installed {
    Factory factory;
    std::shared_ptr<views::AnimationClock> clock;
};

Installed& installed()
{
    static Installed content;
    return content;
}

} // namespace

void setFactory(Factory factory, std::shared_ptr<views::AnimationClock> clock)
{
    installed() = {std::move(factory), std::move(clock)};
}

views::View make(bool dark)
{
    const Factory& factory = installed().factory;
    return factory ? factory(dark) : views::ZStack({});
}

std::shared_ptr<views::AnimationClock> animationClock() { return installed().clock; }

} // namespace qelvane::PanelContent
