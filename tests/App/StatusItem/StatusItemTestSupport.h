#pragma once

#include "Ports/PanelPresenter.h"
#include "App/TestAppModel.h"
#include "Model/AppModel.h"
#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"
#include "Shop/State/MonotonicSource.h"

#include <string>
#include <string_view>
#include <vector>

namespace qelvane::testing {

// A panel that only records what it was asked.
class RecordingPanel final : public PanelPresenter {
public:
    void open(PanelTrigger trigger) override { calls.push_back("open " + std::string(panelTriggerName(trigger))); }
    void toggle(PanelTrigger trigger) override { calls.push_back("toggle " + std::string(panelTriggerName(trigger))); }
    void close() override { calls.push_back("close"); }
    bool isOpen() const override { return false; }
    void clearClosedAt() override { calls.push_back("clearClosedAt"); }
    void reanchor() override { calls.push_back("reanchor"); }

    std::vector<std::string> calls;
};

using TestModel = TestAppModel;

// Monospaced pretend text: 6.3 points per code point, so widths round up to whole points.
inline double pretendWidth(std::string_view utf8)
{
    int codePoints = 0;
    for (unsigned char c : utf8)
        codePoints += (c & 0xC0) != 0x80;
    return 6.3 * codePoints;
}

} // namespace qelvane::testing
