#pragma once

#include "Model/LaunchOptions.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class HeadlessDispatch;

enum class ActivationPolicy {
    Accessory, // tray icon and windows, no main window
    Prohibited, // headless: no icon, menu or window at all
};

// The process entry after the allocator decision: tools first, then the launch options, then the mode.
class QelvaneMain {
public:
    // Asked before the live app starts: what keeps it from a display (DisplayAvailability::problem), or nothing.
    using DisplayCheck = std::function<std::optional<std::string>()>;
    // Runs once before anything but the live app does (a tool, a headless mode): gives the signals the
    // live app keeps blocked their default actions back.
    using HeadlessStart = std::function<void()>;

    // The full argument list, program path first. Gives the exit status. Without a display the live app
    // is not started: "qelvane: no display" and status 1 (Qt would abort the process instead).
    static int run(const std::vector<std::string>& arguments, const HeadlessDispatch& dispatch, std::ostream& out,
                   std::ostream& err, const DisplayCheck& display = {}, const HeadlessStart& headless = {});

    static ActivationPolicy activationPolicy(const LaunchOptions::Mode& mode);

    // Turns on what the switches ask of the process as a whole: the debug log, reduced motion, the frame
    // clock's statistics and the semantics dump. Only turns on, so a test's own setting stays.
    static void applyProcessSwitches(const QaSwitches& qa);
};

} // namespace qelvane
