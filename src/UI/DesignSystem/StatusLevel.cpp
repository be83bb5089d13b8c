#include "UI/DesignSystem/StatusLevel.h"

#include "UI/DesignSystem/ThemeStatus.h"

namespace qelvane {

namespace {

const ColorPair& fillPair(StatusLevel level)
{
    switch (level) {
    case StatusLevel::warn: return Theme::Status::warnPair();
    case StatusLevel::critical: return Theme::Status::criticalPair();
    case StatusLevel::ok: break;
    }
    return Theme::Status::okPair();
}

views::ColorPair softOf(const ColorPair& pair)
{
    // The pair's own alpha plays no part.
    return views::ColorPair(RGBAColor{pair.light.r, pair.light.g, pair.light.b, 0.16},
                            RGBAColor{pair.dark.r, pair.dark.g, pair.dark.b, 0.2});
}

} // namespace

std::optional<StatusLevel> statusLevelFromRaw(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return StatusLevel(raw);
}

const views::ColorPair& statusColor(StatusLevel level)
{
    switch (level) {
    case StatusLevel::warn: return Theme::Status::warn();
    case StatusLevel::critical: return Theme::Status::critical();
    case StatusLevel::ok: break;
    }
    return Theme::Status::ok();
}

const views::ColorPair& statusInk(StatusLevel level)
{
    static const views::ColorPair ok = Theme::Status::okInk().dynamic();
    static const views::ColorPair warn = Theme::Status::warnInk().dynamic();
    static const views::ColorPair critical = Theme::Status::criticalInk().dynamic();
    switch (level) {
    case StatusLevel::warn: return warn;
    case StatusLevel::critical: return critical;
    case StatusLevel::ok: break;
    }
    return ok;
}

const views::ColorPair& statusSoft(StatusLevel level)
{
    static const views::ColorPair ok = softOf(fillPair(StatusLevel::ok));
    static const views::ColorPair warn = softOf(fillPair(StatusLevel::warn));
    static const views::ColorPair critical = softOf(fillPair(StatusLevel::critical));
    switch (level) {
    case StatusLevel::warn: return warn;
    case StatusLevel::critical: return critical;
    case StatusLevel::ok: break;
    }
    return ok;
}

} // namespace qelvane
