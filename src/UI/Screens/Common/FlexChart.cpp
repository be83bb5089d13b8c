#include "UI/Screens/Common/FlexChart.h"

#include "Toolkit/Views/GeometryReader.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Style.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeTypography.h"

#include <limits>

namespace qelvane {

using namespace views;

View FlexChart::body(Ctx&) const
{
    const double min = minimum;
    const std::function<View()> make = content;
    return GeometryReader([min, make](const GeometryProxy& proxy) -> View {
               if (!shows(min, proxy.size.height) || !make)
                   return View();
               return make().frame(proxy.size.width, proxy.size.height);
           })
        .frame(View::Flex{.maxWidth = std::numeric_limits<double>::infinity(),
                          .maxHeight = std::numeric_limits<double>::infinity()});
}

std::vector<std::vector<BarSegment>> CompactLegend::rows(const std::vector<BarSegment>& segments)
{
    std::vector<std::vector<BarSegment>> out;
    for (std::size_t i = 0; i < segments.size(); i += 2) {
        std::vector<BarSegment> row{segments[i]};
        if (i + 1 < segments.size())
            row.push_back(segments[i + 1]);
        out.push_back(std::move(row));
    }
    return out;
}

View CompactLegend::body(Ctx&) const
{
    std::vector<View> rowViews;
    for (const std::vector<BarSegment>& row : rows(segments)) {
        std::vector<View> cells;
        for (const BarSegment& s : row) {
            cells.push_back(
                HStack(VAlign::center, 5,
                       {
                           Shape::roundedRect(1.5).fill(s.color.opacity(swatchOpacity(s.hatched))).frame(7, 7),
                           Text(s.title).foregroundStyle(Hierarchy::secondary).lineLimit(1),
                           Spacer(2),
                           Text(s.valueText)
                               .monospacedDigit()
                               .foregroundStyle(Hierarchy::primary)
                               .opacity(0.75)
                               .lineLimit(1),
                       })
                    .frame(View::Flex{.maxWidth = std::numeric_limits<double>::infinity()})
                    .id(Key(s.id)));
        }
        rowViews.push_back(HStack(VAlign::center, 16, Children(std::move(cells))).frame(std::nullopt, 12));
    }
    return VStack(HAlign::leading, 3, Children(std::move(rowViews))).font(Theme::Typography::micro());
}

} // namespace qelvane
