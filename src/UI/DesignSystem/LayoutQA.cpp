#include "UI/DesignSystem/LayoutQA.h"

#include "Core/Runtime/ShellLog.h"

#include <array>
#include <string_view>

namespace qelvane {

namespace {

std::map<std::string, views::Rect>& registry()
{
    static std::map<std::string, views::Rect> frames;
    return frames;
}

bool staysPut(std::string_view id)
{
    static constexpr std::array<std::string_view, 5> prefixes{"tray.", "footer.", "tab.", "weather.", "settings."};
    for (std::string_view prefix : prefixes) {
        if (id.starts_with(prefix))
            return true;
    }
    return id == "hint";
}

} // namespace

namespace LayoutQA {

const std::map<std::string, views::Rect>& frames() { return registry(); }

void record(const std::string& id, const views::Rect& frame)
{
    if (!ShellLog::enabled())
        return;
    registry()[id] = frame;
}

void shiftCards(double dx, double dy)
{
    if (!ShellLog::enabled() || (dx == 0 && dy == 0))
        return;
    for (auto& [id, frame] : registry()) {
        if (staysPut(id))
            continue;
        frame.x += dx;
        frame.y += dy;
    }
}

void clear() { registry().clear(); }

} // namespace LayoutQA

views::View layoutQAFrame(views::View view, std::string id)
{
    if (!ShellLog::enabled())
        return view;
    return view.onGeometryChange([id = std::move(id)](const views::Rect& frame) { LayoutQA::record(id, frame); });
}

} // namespace qelvane
