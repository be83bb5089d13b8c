#include "UI/Snapshots/HelperCulprits.h"

#include "Model/AppModel.h"

#include <array>
#include <map>
#include <string>

namespace qelvane {

void withHelperCulprits(AppModel& model)
{
    static const std::array<const char*, 2> names{"io.elementary.files", "Google Chrome Helper (Renderer)"};
    MetricsSnapshot sample = model.metrics().snapshot();
    std::map<std::int32_t, std::string> renamed;
    for (std::size_t i = 0; i < names.size() && i < sample.processes.topCPU.size(); ++i)
        renamed[sample.processes.topCPU[i].pid] = names[i];
    if (!renamed.empty()) {
        for (std::vector<ProcessRow>* list : {&sample.processes.topCPU, &sample.processes.topMemory}) {
            for (ProcessRow& row : *list) {
                auto it = renamed.find(row.pid);
                if (it == renamed.end())
                    continue;
                row.name = it->second;
                row.user = "orwen";
                row.canQuit = true;
                row.bundlePath.reset();
                row.executablePath.reset();
            }
        }
    }
    model.metrics().apply(std::move(sample), MetricKinds::processes, true);
}

} // namespace qelvane
