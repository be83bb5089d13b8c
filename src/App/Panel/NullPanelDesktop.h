#pragma once

#include "Ports/PanelWindow.h"

namespace qelvane {

// A desktop without a display (headless runs and tests of the live start): windows that keep their
// frame and nothing else, no screens, no notices.
class NullPanelDesktop final : public PanelDesktop {
public:
    std::unique_ptr<PanelWindow> makeWindow(double contentHeight) override;
    std::vector<PanelScreen> screens() override { return {}; }
    std::optional<int> mainScreen() override { return std::nullopt; }
    PanelPoint mouseLocation() override { return {}; }
    std::optional<double> secondsSinceLastInput() override { return std::nullopt; }
    bool reduceMotion() override { return false; }
    bool reduceTransparency() override { return false; }
    bool increaseContrast() override { return false; }
    void watch(std::function<void(Notice)>) override {}
    std::optional<std::uint64_t> memoryFootprint() override;
    std::optional<std::uint64_t> releaseCodePages() override { return std::nullopt; }
};

} // namespace qelvane
