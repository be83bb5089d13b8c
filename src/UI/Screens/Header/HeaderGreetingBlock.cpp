#include "UI/Screens/Header/HeaderGreetingBlock.h"

#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/Header/HeaderText.h"

namespace qelvane {

using namespace views;

View HeaderGreetingBlock::shadowed(View text, bool light, bool halo)
{
    for (const auto& s : HeaderText::textShadows(light, halo))
        text = text.shadow(gfx::Color{s.red, s.green, s.blue, s.opacity}, s.radius, 0, s.y);
    return text;
}

View HeaderGreetingBlock::body(Ctx& cx) const
{
    const bool reduceMotion = cx.env<ReduceMotionKey>();
    Children lines;
    lines.add(shadowed(Text(greeting).font(Theme::Typography::greeting()).tracking(-0.2).fixedSize(), light, halo));
    if (moodLine) {
        const Transition change = reduceMotion ? Transition::opacity() : Transition::push(Edge::bottom);
        lines.add(shadowed(Text(*moodLine)
                               .font(Theme::Typography::label())
                               .opacity(light ? 0.88 : 0.92)
                               .minimumScaleFactor(0.85),
                           light, halo)
                      .transition(change)
                      .id(Key(moodKey)));
    }
    const Animation change = reduceMotion ? Theme::Motion::fade() : Theme::Motion::smooth();
    return VStack(HAlign::leading, 3, std::move(lines))
        .lineLimit(1)
        .animation(FrozenAnimation::whileCapturing(change), moodKey);
}

} // namespace qelvane
