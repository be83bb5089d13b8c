#include "UI/Screens/Processes/ProcessQuitter.h"

namespace qelvane {

namespace {

class LiveQuitter final : public ProcessQuitter {
public:
    std::optional<Target> target(int32_t pid) const override { return m_control.target(pid); }
    Result quit(const Target& target, bool force) override { return m_control.quit(target, force); }
    bool isRunning(const Target& target) const override { return m_control.isRunning(target); }

private:
    ProcessControl m_control = ProcessControl::live();
};

class RefusingQuitter final : public ProcessQuitter {
public:
    std::optional<Target> target(int32_t pid) const override { return Target{pid, std::nullopt}; }
    Result quit(const Target&, bool) override { return Result::failed; }
    bool isRunning(const Target&) const override { return false; }
};

} // namespace

std::unique_ptr<ProcessQuitter> ProcessQuitter::live() { return std::make_unique<LiveQuitter>(); }
std::unique_ptr<ProcessQuitter> ProcessQuitter::refusing() { return std::make_unique<RefusingQuitter>(); }

} // namespace qelvane
