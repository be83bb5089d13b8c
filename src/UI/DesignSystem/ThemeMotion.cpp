#include "UI/DesignSystem/ThemeMotion.h"

namespace qelvane::Theme::Motion {

using views::Animation;

const Animation& snappy()
{
    static const Animation a = Animation::spring(0.28, 0.82);
    return a;
}

const Animation& smooth()
{
    static const Animation a = Animation::spring(0.45, 1);
    return a;
}

const views::SpringCurve& heroSpring()
{
    static const views::SpringCurve s = views::SpringCurve::fromDuration(0.5, 0.16);
    return s;
}

const Animation& hero()
{
    static const Animation a = Animation::spring(heroSpring());
    return a;
}

const Animation& bouncy()
{
    static const Animation a = Animation::spring(0.55, 0.66);
    return a;
}

const Animation& hover()
{
    static const Animation a = Animation::easeOut(0.14);
    return a;
}

const Animation& hoverOut()
{
    static const Animation a = Animation::easeOut(0.22);
    return a;
}

const Animation& press()
{
    static const Animation a = Animation::spring(0.18, 1);
    return a;
}

const Animation& fade()
{
    static const Animation a = Animation::easeInOut(0.2);
    return a;
}

const Animation& entrance()
{
    static const Animation a = Animation::spring(0.5, 0.8);
    return a;
}

const Animation& section()
{
    static const Animation a = Animation::spring(0.45, 0.9);
    return a;
}

const Animation& chartReveal()
{
    static const Animation a = Animation::easeOut(0.6);
    return a;
}

const Animation& reflow()
{
    static const Animation a = Animation::spring(0.38, 0.84);
    return a;
}

const Animation& settle()
{
    static const Animation a = Animation::spring(0.42, 0.74);
    return a;
}

} // namespace qelvane::Theme::Motion
