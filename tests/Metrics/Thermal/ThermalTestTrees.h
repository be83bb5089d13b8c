#pragma once

#include "Metrics/Readers/Text/TextTree.h"

#include <string>

namespace qelvane::test {

// The canned machines under tests/Metrics/data/thermal: "laptop" (Intel, battery charging on AC),
// "desktop" (AMD with a Radeon, an unreadable input, fans at 0 and 65535, no battery but a wireless
// mouse's), "nohwmon" (a virtual machine with none of it) and "macbook" (an Intel Mac: applesmc's labelled
// sensors and two fans, coretemp beside them).
inline KernelTrees thermalTree(const std::string& machine)
{
    return KernelTrees::under(std::string(QELVANE_TEST_DATA_DIR) + "/thermal/" + machine);
}

} // namespace qelvane::test
