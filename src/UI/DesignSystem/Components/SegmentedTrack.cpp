#include "UI/DesignSystem/Components/SegmentedTrack.h"

#include "Toolkit/Views/Accessibility.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Transaction.h"
#include "Toolkit/Views/Transition.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/DesignSystem/ThemeShadow.h"
#include "UI/DesignSystem/ThemeSurface.h"

#include <limits>

namespace qelvane::segmented {

using namespace views;

View segment(View content, bool selected, double minWidth, std::optional<double> maxWidth, Namespace ns,
             std::string label, std::function<void()> choose, bool pageTab)
{
    const Shape capsule = Shape::capsule();
    const Theme::ShadowStyle& shadow = Theme::Shadow::raised();
    // One capsule travels: the leaving one goes at once, the arriving one flies from its frame.
    const View raised = capsule.fill(Theme::Surface::raisedFill())
                            .shadow(shadow.color, shadow.radius, 0, shadow.y)
                            .matchedGeometry("segment", ns)
                            .transition(Transition::identity())
                            .id("capsule");
    return content
        .frame(View::Flex{
            .minWidth = minWidth, .maxWidth = maxWidth, .maxHeight = std::numeric_limits<double>::infinity()})
        .background(when(selected, raised))
        .contentShape(capsule)
        .onTapGesture([choose = std::move(choose)] { choose(); })
        .accessibilityElement()
        .accessibilityLabel(std::move(label))
        .accessibilityAddTraits((pageTab ? AccessibilityTraits::isTab : AccessibilityTraits::isRadio) |
                                (selected ? AccessibilityTraits::isSelected : 0));
}

View track(std::vector<View> segments, double height, std::string name)
{
    for (std::size_t i = 0; i < segments.size(); ++i)
        segments[i] = segments[i].id("segment." + std::to_string(i));
    return HStack(VAlign::center, 0, Children(std::move(segments)))
        .padding(trackPadding)
        .frame(std::nullopt, height)
        .background(Shape::capsule().fill(Theme::Surface::controlFill()))
        .accessibilityElement(AccessibilityChildren::contain)
        .accessibilityLabel(std::move(name));
}

void choose(const std::function<void()>& write, bool reduceMotion)
{
    withAnimation(FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade() : Theme::Motion::snappy()),
                  write);
}

} // namespace qelvane::segmented
