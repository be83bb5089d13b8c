/*
 * Lays out a process name as a one-line title with an optional capsule tag.
 */
#include "UI/Screens/Common/ProcessNameLabel.h"

#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"

namespace qelvane {

using namespace views;

View ProcessNameLabel::body(Ctx&) const
{
    View title =
        Text(parts.title).font(Theme::Typography::bodyEmphasis()).lineLimit(1).truncationMode(Truncation::tail);
    if (!parts.tag)
        return HStack(VAlign::center, spacing, {title});
    // The inset comes before the frame and the background, so the capsule covers the padded text.
    // The fixed size comes last, so when space is short the title gives way and the tag does not.
    View tag = Text(*parts.tag)
                   .font(Theme::Typography::micro())
                   .foregroundStyle(Hierarchy::secondary)
                   .lineLimit(1)
                   .padding(EdgeInsets{0, tagInset, 0, tagInset})
                   .frame(std::nullopt, tagHeight)
                   .background(Shape::capsule().fill(Theme::Surface::controlFill()))
                   .fixedSize();
    return HStack(VAlign::center, spacing, {title, tag});
}

} // namespace qelvane
