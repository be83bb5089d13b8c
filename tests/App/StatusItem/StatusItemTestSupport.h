#pragma once

#include "App/Live/PanelPresenter.h"
#include "App/Model/AppModel.h"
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
    void open(PanelTrigger trigger) override { calls.push_back("open " + std::string(name(trigger))); }
    void toggle(PanelTrigger trigger) override { calls.push_back("toggle " + std::string(name(trigger))); }
    void close() override { calls.push_back("close"); }
    bool isOpen() const override { return false; }
    void clearClosedAt() override { calls.push_back("clearClosedAt"); }
    void reanchor() override { calls.push_back("reanchor"); }

    static std::string_view name(PanelTrigger trigger)
    {
        switch (trigger) {
        case PanelTrigger::statusItem: return "statusItem";
        case PanelTrigger::hotkey: return "hotkey";
        case PanelTrigger::menu: return "menu";
        case PanelTrigger::launch: return "launch";
        }
        return "";
    }

    std::vector<std::string> calls;
};

// A root model over an in-memory shop and a mock provider, unstarted, on a virtual loop.
struct TestModel {
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model = std::make_unique<AppModel>(AppModel::Parts{
        .loop = loop,
        .store = DefaultsStore::ephemeral({}),
        .clock = std::make_unique<FixedClock>(Date::fromUnixSeconds(1'800'000'000)),
        .samplingWorker = std::make_unique<LoopExecutor>(loop),
        .makeProvider = [](Executor& worker, MainLoop& l, const AppClock& clock) {
            return std::make_unique<MockMetricsProvider>(MetricsFixture::normal, worker, l, clock);
        },
        .shopPersistence = std::make_unique<InMemoryShopPersistence>(),
        .monotonic = std::make_unique<FixedMonotonicSource>(),
    });
};

// Monospaced pretend text: 6.3 points per code point, so widths round up to whole points.
inline double pretendWidth(std::string_view utf8)
{
    int codePoints = 0;
    for (unsigned char c : utf8)
        codePoints += (c & 0xC0) != 0x80;
    return 6.3 * codePoints;
}

} // namespace qelvane::testing
