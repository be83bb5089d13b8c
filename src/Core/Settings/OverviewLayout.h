#pragma once

#include "Core/Settings/CardSize.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// The user's arrangement of the Overview grid: cards in display order with their sizes, hidden cards kept
// in the list. Stored as compact JSON with sorted keys: {"cards":[{"hidden":false,"id":"cpu","size":"wide"}],
// "version":1}. Read leniently so one damaged card does not cost the whole layout.
struct OverviewLayout {
    static constexpr std::int64_t currentVersion = 1;

    struct Card {
        std::string id; // an Overview card kind's identifier; not interpreted here
        CardSize size = CardSize::small;
        bool hidden = false;

        bool operator==(const Card&) const = default;

        // Strict: "id", "size" and "hidden" are all required with values of their kind.
        static std::optional<Card> fromJSON(const nlohmann::json& value);
    };

    std::int64_t version = currentVersion;
    std::vector<Card> cards;

    bool operator==(const OverviewLayout&) const = default;

    // Lenient reading: a missing or odd "version" is 1; cards without a usable id or size are dropped and
    // a missing "hidden" is false; a "cards" list holding anything but objects reads as empty. Absent for
    // a layout of a newer version or one with no card left.
    static std::optional<OverviewLayout> decode(std::string_view text);

    // Whether `text` is a layout object written by a newer format version, which this version must
    // neither read nor overwrite on its own.
    static bool isNewerFormat(std::string_view text);

    // The JSON text, or absent when the layout cannot be encoded (text that is not UTF-8).
    std::optional<std::string> encoded() const;
    // The JSON text, or empty text when it cannot be encoded.
    std::string json() const;

    // The ids of the hidden cards, in card order.
    std::vector<std::string> hiddenIDs() const;
};

} // namespace qelvane
