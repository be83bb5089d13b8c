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

Font symbol(double size, FontWeight weight) { return Font::system(size, weight); }

Font number(double size) { return cardNumber().withSize(size); }

Font unit(double size) { return Font::rounded(size, FontWeight::medium); }

Font lockedMascotMark(double size) { return Font::rounded(size, FontWeight::heavy); }

const Font& heroNumberUnit()
{
    static const Font f = unit(23);
    return f;
}

const Font& cardNumberSmallUnit()
{
    static const Font f = unit(10);
    return f;
}

const Font& statValue()
{
    static const Font f = Font::system(15, FontWeight::semibold);
    return f;
}

const Font& uptimeDuration()
{
    static const Font f = Font::rounded(32, FontWeight::semibold);
    return f;
}

const Font& networkRate()
{
    static const Font f = number(32);
    return f;
}

const Font& interfaceAddress()
{
    static const Font f = Font::monospaced(10, FontWeight::medium);
    return f;
}

const Font& goldenFishReward()
{
    static const Font f = Font::rounded(15, FontWeight::heavy);
    return f;
}

const Font& giftAmount()
{
    static const Font f = Font::rounded(18, FontWeight::heavy).withTabularDigits();
    return f;
}

const Font& onboardingMeetTitle()
{
    static const Font f = Font::rounded(24, FontWeight::bold);
    return f;
}

const Font& onboardingTitle()
{
    static const Font f = Font::rounded(22, FontWeight::bold);
    return f;
}

const Font& onboardingPercent()
{
    static const Font f = unit(14);
    return f;
}

const Font& menuBarClock()
{
    static const Font f = Font::system(12, FontWeight::medium);
    return f;
}

const Font& shareCardCaption()
{
    static const Font f = Font::rounded(13, FontWeight::semibold);
    return f;
}

const Font& shareCardDistance()
{
    static const Font f = Font::rounded(34, FontWeight::bold).withTabularDigits();
    return f;
}

const Font& shareCardUnit()
{
    static const Font f = Font::rounded(17, FontWeight::semibold);
    return f;
}

const Font& shareCardFact()
{
    static const Font f = Font::system(12, FontWeight::medium);
    return f;
}

const Font& shareCardBrand()
{
    static const Font f = Font::rounded(10, FontWeight::bold);
    return f;
}

const Font& aboutAppName()
{
    static const Font f = Font::rounded(14, FontWeight::bold);
    return f;
}

const Font& placeTemperature()
{
    static const Font f = number(12);
    return f;
}

const Font& checkInReward()
{
    static const Font f = Font::rounded(18, FontWeight::heavy);
    return f;
}

const Font& shopItemName()
{
    static const Font f = Font::rounded(13, FontWeight::semibold);
    return f;
}

const Font& ledgerAmount()
{
    static const Font f = Font::rounded(13, FontWeight::semibold);
    return f;
}

const Font& perkBadge()
{
    static const Font f = Font::rounded(8, FontWeight::heavy);
    return f;
}

const Font& mascotDetailName()
{
    static const Font f = Font::rounded(20, FontWeight::bold);
    return f;
}

const Font& mascotDetailSpecies()
{
    static const Font f = Font::rounded(15, FontWeight::medium);
    return f;
}

const Font& mascotWelcome()
{
    static const Font f = Font::rounded(12, FontWeight::bold);
    return f;
}

const Font& releaseNote()
{
    static const Font f = Font::system(12, FontWeight::regular);
    return f;
}

const Font& whatsNewTitle()
{
    static const Font f = Font::rounded(17, FontWeight::bold);
    return f;
}

const Font& weatherTemperature()
{
    static const Font f = number(44);
    return f;
}

const Font& coreLoad()
{
    static const Font f = Font::system(9, FontWeight::medium);
    return f;
}

const Font& forecastLabel()
{
    static const Font f = Font::system(9, FontWeight::medium);
    return f;
}

const Font& forecastTemperature()
{
    static const Font f = number(11);
    return f;
}

const Font& hourlyRain()
{
    static const Font f = number(9);
    return f;
}

const Font& dailyRain()
{
    static const Font f = number(9.5);
    return f;
}

const Font& chipBadge()
{
    static const Font f = Font::system(9, FontWeight::bold);
    return f;
}

const Font& chipAge()
{
    static const Font f = number(9.5);
    return f;
}

const Font& chipTemperature()
{
    static const Font f = number(12.5);
    return f;
}

const Font& keycap()
{
    static const Font f = Font::rounded(10, FontWeight::semibold);
    return f;
}

const Font& recorderStatus()
{
    static const Font f = Font::rounded(10.5, FontWeight::semibold);
    return f;
}

void prepareOpeningFaces()
{
    // The header's greeting and coin pill, the tab bar's labels and the pills'; digits take cells of their own.
    for (const Font& font : {greeting(), coin(), label(), label().withTabularDigits(), pill()})
        (void)gfx::Text::measure("0", font);
}

} // namespace qelvane::Theme::Typography
