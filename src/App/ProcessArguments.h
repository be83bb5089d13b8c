#pragma once

#include <string>
#include <vector>

namespace qelvane {

// This process's command line as it was started, program path first, read from /proc/self/cmdline;
// empty when it cannot be read. Headless modes use it to seed in-memory settings from "-key value" pairs.
std::vector<std::string> currentProcessArguments();

} // namespace qelvane
