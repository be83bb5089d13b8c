#include "UI/DesignSystem/ThemeStatus.h"

#include "UI/DesignSystem/ColorWord.h"

namespace qelvane::Theme::Status {

namespace {
qelvane::ColorPair pair(std::uint32_t light, std::uint32_t dark) { return {colorFromWord(light), colorFromWord(dark)}; }
} // namespace

const qelvane::ColorPair& okPair()
{
    static const qelvane::ColorPair p = pair(0x1FAF6A, 0x3DDC8A);
    return p;
}

const qelvane::ColorPair& warnPair()
{
    static const qelvane::ColorPair p = pair(0xE99A0B, 0xFFC23D);
    return p;
}

const qelvane::ColorPair& criticalPair()
{
    static const qelvane::ColorPair p = pair(0xE5304A, 0xFF5C70);
    return p;
}

const qelvane::ColorPair& okInk()
{
    static const qelvane::ColorPair p = pair(0x0E7D47, 0x8CF0BC);
    return p;
}

const qelvane::ColorPair& warnInk()
{
    static const qelvane::ColorPair p = pair(0x9A5E00, 0xFFDB8A);
    return p;
}

const qelvane::ColorPair& criticalInk()
{
    static const qelvane::ColorPair p = pair(0xB31B33, 0xFFA3AE);
    return p;
}

const views::ColorPair& ok()
{
    static const views::ColorPair c = okPair().dynamic();
    return c;
}

const views::ColorPair& warn()
{
    static const views::ColorPair c = warnPair().dynamic();
    return c;
}

const views::ColorPair& critical()
{
    static const views::ColorPair c = criticalPair().dynamic();
    return c;
}

} // namespace qelvane::Theme::Status
