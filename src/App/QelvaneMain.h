#pragma once

#include "App/LaunchOptions.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace qelvane {

class HeadlessDispatch;

enum class ActivationPolicy {
    Accessory,  // tray icon and windows, no main window
    Prohibited, // headless: no icon, menu or window at all
};

// The process entry after the allocator decision: tools first, then the launch options, then the mode.
class QelvaneMain {
public:
    // The full argument list, program path first. Gives the exit status.
    static int run(const std::vector<std::string>& arguments, const HeadlessDispatch& dispatch, std::ostream& out,
                   std::ostream& err);

    static ActivationPolicy activationPolicy(const LaunchOptions::Mode& mode);
};

} // namespace qelvane
