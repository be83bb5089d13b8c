#include "UI/DesignSystem/ThemeTypography.h"

#include "Toolkit/Graphics/Text.h"
#include "Weather/Model/WeatherGreeting.h"

namespace qelvane::Theme::Typography {

using gfx::Font;
using gfx::FontWeight;

const Font& heroNumber()
{
    static const Font f = Font::rounded(40, FontWeight::semibold).withTabularDigits();
    return f;
}

const Font& cardNumber()
{
    static const Font f = Font::rounded(24, FontWeight::semibold).withTabularDigits();
    return f;
}

const Font& cardNumberSmall()
{
    static const Font f = Font::rounded(18, FontWeight::semibold).withTabularDigits();
    return f;
}

const Font& greeting()
{
    // The greeting's measuring (WeatherGreeting) and its drawing must set the same face.
    static const Font f =
        Font::rounded(WeatherGreeting::kFontSize, FontWeight::bold).withStretch(WeatherGreeting::kStretch);
    return f;
}

const Font& title()
{
    static const Font f = Font::rounded(15, FontWeight::semibold);
    return f;
}

const Font& body()
{
    static const Font f = Font::system(13, FontWeight::regular);
    return f;
}

const Font& bodyEmphasis()
{
    static const Font f = Font::system(13, FontWeight::semibold);
    return f;
}

const Font& label()
{
    static const Font f = Font::system(11, FontWeight::medium);
    return f;
}

const Font& micro()
{
    static const Font f = Font::system(10, FontWeight::medium);
    return f;
}

const Font& machine()
{
    static const Font f = Font::monospaced(11, FontWeight::regular);
    return f;
}

const Font& coin()
{
    static const Font f = Font::rounded(13, FontWeight::semibold).withTabularDigits();
    return f;
}

const Font& pill()
{
    static const Font f = Font::system(11, FontWeight::semibold);
    return f;
}

const Font& segmentedTab()
{
    static const Font f = Font::system(12, FontWeight::semibold);
    return f;
}

void prepareOpeningFaces()
{
    // The header's greeting and coin pill, the tab bar's labels and the pills'; digits take cells of their own.
    for (const Font& font : {greeting(), coin(), label(), label().withTabularDigits(), pill()})
        (void)gfx::Text::measure("0", font);
}

} // namespace qelvane::Theme::Typography
