#include "UI/DesignSystem/RarityStyle.h"

#include "UI/DesignSystem/ColorPair.h"
#include "UI/DesignSystem/ColorWord.h"

#include <cstdint>

namespace qelvane {

namespace {

views::ColorPair pair(std::uint32_t light, std::uint32_t dark, double lightAlpha = 1, double darkAlpha = 1)
{
    return ColorPair{colorFromWord(light, lightAlpha), colorFromWord(dark, darkAlpha)}.dynamic();
}

RarityStyle make(std::string title, std::string symbol, std::uint32_t tintLight, std::uint32_t tintDark,
                 std::uint32_t inkLight, std::uint32_t inkDark, views::ColorPair soft, bool holo, bool sparkles)
{
    return {std::move(title), pair(tintLight, tintDark), pair(inkLight, inkDark), soft, std::move(symbol), holo,
            sparkles};
}

} // namespace

RarityStyle RarityStyle::of(Rarity rarity)
{
    switch (rarity) {
    case Rarity::starter:
    case Rarity::common:
        return make(rarity == Rarity::starter ? "Starter" : "Common", "circle.fill", 0x8E97A8, 0xA9B1C2, 0x5A6275,
                    0xC9CFDB, pair(0x8E97A8, 0xA9B1C2, 0.16, 0.18), false, false);
    case Rarity::rare:
        return make("Rare", "diamond.fill", 0x2F8CF0, 0x5FB0FF, 0x1665C1, 0xA9D3FF, pair(0x2F8CF0, 0x5FB0FF, 0.14, 0.2),
                    false, false);
    case Rarity::epic:
        return make("Epic", "hexagon.fill", 0xA347E8, 0xC77DFF, 0x7E22C4, 0xE2B5FF, pair(0xA347E8, 0xC77DFF, 0.14, 0.2),
                    false, true);
    case Rarity::legendary:
        // The wash is the dark tint in both appearances: the light tint reads brown as a wash.
        return make("Legendary", "star.fill", 0xE89A00, 0xFFC83D, 0x9A5B00, 0xFFD970,
                    pair(0xFFC83D, 0xFFC83D, 0.2, 0.18), true, true);
    case Rarity::secret:
        return make("Secret", "questionmark.diamond.fill", 0x6B5A2E, 0xD9B45A, 0x5C4A1C, 0xF0D58A,
                    pair(0x6B5A2E, 0xD9B45A, 0.14, 0.18), false, false);
    }
    return of(Rarity::common);
}

} // namespace qelvane
