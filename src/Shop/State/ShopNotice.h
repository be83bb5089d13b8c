#pragma once

#include "Shop/Model/ShopNoticeKind.h"
#include "Core/Runtime/Date.h"

#include <cstdint>
#include <string>

namespace qelvane {

// A banner above the Shop's pages; its texts come from the kind alone.
struct ShopNotice {
    std::int64_t id = 0; // the store's sequence number
    Date date;
    ShopNoticeKind kind;

    std::string title() const { return titleOf(kind); }
    std::string message() const { return messageOf(kind); }

    static std::string titleOf(const ShopNoticeKind& kind);
    static std::string messageOf(const ShopNoticeKind& kind);

    bool operator==(const ShopNotice&) const = default;
};

} // namespace qelvane
