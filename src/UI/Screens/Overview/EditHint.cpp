#include "UI/Screens/Overview/EditHint.h"

#include "Toolkit/Graphics/Font.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemePalette.h"
#include "UI/DesignSystem/ThemeTypography.h"

namespace qelvane {

using namespace views;

View EditHint::body(Ctx&) const
{
    return HStack(VAlign::center, 5,
                  {Symbol("hand.draw")
                       .font(Theme::Typography::symbol(10, gfx::FontWeight::semibold))
                       .foregroundStyle(Theme::Palette::cpu().base),
                   Text(text).lineLimit(1).font(Theme::Typography::micro()).foregroundStyle(Hierarchy::secondary)})
        .frame(View::Flex{.maxWidth = kInfinity})
        .frame(std::nullopt, lineHeight)
        .padding(EdgeInsets{0, 0, spaceBelow, 0});
}

} // namespace qelvane
