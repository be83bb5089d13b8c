#include "Model/WeatherGreetingFont.h"

#include "Toolkit/Graphics/Text.h"
#include "Weather/Model/WeatherGreeting.h"

namespace qelvane {

double weatherGreetingWidth(std::string_view utf8)
{
    static const gfx::Font font = gfx::Font::rounded(WeatherGreeting::kFontSize, gfx::FontWeight::bold)
                                      .withStretch(WeatherGreeting::kStretch)
                                      .withTracking(WeatherGreeting::kTracking);
    return gfx::Text::measure(utf8, font).width;
}

} // namespace qelvane
