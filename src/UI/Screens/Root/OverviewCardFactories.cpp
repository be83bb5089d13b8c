#include "UI/Screens/Root/OverviewCardViews.h"

#include "UI/Screens/Overview/BatteryCard.h"
#include "UI/Screens/Overview/CPUCard.h"
#include "UI/Screens/Overview/DiskCard.h"
#include "UI/Screens/Overview/GPUCard.h"
#include "UI/Screens/Overview/HeatCard.h"
#include "UI/Screens/Overview/MemoryCard.h"
#include "UI/Screens/Overview/NetworkCard.h"
#include "UI/Screens/QelReport/QelReportCard.h"
#include "UI/Screens/Weather/WeatherCard.h"

namespace qelvane::OverviewCardViews {

// One entry per kind whose card view exists; the others show the placeholder.
const std::map<std::string, Factory>& factories()
{
    static const std::map<std::string, Factory> table{
        {"cpu", [](const OverviewCardKind&, const CardContext& context) { return views::View(CPUCard{context}); }},
        {"memory",
         [](const OverviewCardKind&, const CardContext& context) { return views::View(MemoryCard{context}); }},
        {"network",
         [](const OverviewCardKind&, const CardContext& context) { return views::View(NetworkCard{context}); }},
        {"gpu", [](const OverviewCardKind&, const CardContext& context) { return views::View(GPUCard{context}); }},
        {"heat", [](const OverviewCardKind&, const CardContext& context) { return views::View(HeatCard{context}); }},
        {"battery",
         [](const OverviewCardKind&, const CardContext& context) { return views::View(BatteryOrUptimeCard{context}); }},
        {"disk", [](const OverviewCardKind&, const CardContext& context) { return views::View(DiskCard{context}); }},
        {"qelreport",
         [](const OverviewCardKind&, const CardContext& context) { return views::View(QelReportCard{context}); }},
        {"weather",
         [](const OverviewCardKind&, const CardContext& context) { return views::View(WeatherCard{context}); }},
    };
    return table;
}

} // namespace qelvane::OverviewCardViews
