#pragma once

#include "Shop/Model/ShopNoticeKind.h"

#include <functional>

namespace qelvane {

// What the economy tells its owner. The owner keeps it for as long as the engine lives and may set the
// callbacks after construction: the engine and its parts hold it by reference.
struct EconomyEvents {
    std::function<void()> onChange = [] {}; // persistent state changed
    std::function<void(const ShopNoticeKind&)> onNotice = [](const ShopNoticeKind&) {};
    std::function<void()> onScheduleChange = [] {}; // next golden-fish time may have moved
};

} // namespace qelvane
