#pragma once

#include "Metrics/Readers/Processes/ProcessControl.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace qelvane {

// What the Processes tab asks of the system to quit a process and to learn whether it is still there.
class ProcessQuitter {
public:
    using Target = ProcessControl::Target;
    using Result = ProcessControl::Result;

    virtual ~ProcessQuitter() = default;

    // The process on `pid` now, to be kept while a confirmation is open; none when there is none.
    virtual std::optional<Target> target(int32_t pid) const = 0;
    virtual Result quit(const Target& target, bool force) = 0;
    // Whether that very process (not merely its pid) still exists.
    virtual bool isRunning(const Target& target) const = 0;

    // Signals through ProcessControl on this machine.
    static std::unique_ptr<ProcessQuitter> live();
    // For lists that are not this machine's (the mock and fixture providers): their pids may name real
    // processes of the user, so nothing is ever signalled and every quit fails.
    static std::unique_ptr<ProcessQuitter> refusing();
};

} // namespace qelvane
