#include "UI/Screens/Root/DetailRouter.h"

#include "UI/Screens/Details/BatteryDetail.h"
#include "UI/Screens/Details/CPUDetail.h"
#include "UI/Screens/Details/DiskDetail.h"
#include "UI/Screens/Details/GPUDetail.h"
#include "UI/Screens/Details/HeatDetail.h"
#include "UI/Screens/Details/MemoryDetail.h"
#include "UI/Screens/Details/NetworkDetail.h"
#include "UI/Screens/QelReport/QelReportDetail.h"
#include "UI/Screens/Weather/WeatherDetail.h"

namespace qelvane {

views::View DetailRouter::body(MetricDetail metric, HistoryRange range)
{
    switch (metric) {
    case MetricDetail::cpu: return CPUDetail{range};
    case MetricDetail::memory: return MemoryDetail{range};
    case MetricDetail::gpu: return GPUDetail{range};
    case MetricDetail::qelReport: return QelReportDetail{};
    case MetricDetail::network: return NetworkDetail{range};
    case MetricDetail::disk: return DiskDetail{range};
    case MetricDetail::battery: return BatteryDetail{range};
    case MetricDetail::heat: return HeatDetail{range};
    case MetricDetail::weather: return WeatherDetail{};
    }
    return views::View();
}

} // namespace qelvane
