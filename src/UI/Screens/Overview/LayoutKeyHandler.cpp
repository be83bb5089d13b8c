#include "UI/Screens/Overview/LayoutKeyHandler.h"

#include "Model/AppModel.h"
#include "Core/Runtime/ShellLog.h"
#include "Toolkit/Views/Beep.h"
#include "Toolkit/Views/Transaction.h"
#include "UI/DesignSystem/FrozenAnimation.h"
#include "UI/DesignSystem/ThemeMotion.h"
#include "UI/Screens/Overview/Layout/LayoutEditSession.h"
#include "Model/Overview/LayoutOps.h"
#include "Model/Overview/LayoutStore.h"
#include "Model/Overview/OverviewCardRegistry.h"

#include <algorithm>

namespace qelvane {

using views::InputEvent;
using views::withAnimation;

namespace {

// Qt key codes.
constexpr int keyEscape = 0x01000000;
constexpr int keyBackspace = 0x01000003;
constexpr int keyReturn = 0x01000004;
constexpr int keyEnter = 0x01000005;
constexpr int keyDelete = 0x01000007;
constexpr int keyLeft = 0x01000012;
constexpr int keyUp = 0x01000013;
constexpr int keyRight = 0x01000014;
constexpr int keyDown = 0x01000015;

std::optional<LayoutOps::MoveDirection> directionOf(int key)
{
    switch (key) {
    case keyLeft: return LayoutOps::MoveDirection::left;
    case keyRight: return LayoutOps::MoveDirection::right;
    case keyUp: return LayoutOps::MoveDirection::up;
    case keyDown: return LayoutOps::MoveDirection::down;
    default: return std::nullopt;
    }
}

} // namespace

bool LayoutKeyHandler::handle(const InputEvent& press) const
{
    std::map<std::string, GridFrame> frames;
    for (const auto& [id, rect] : result.rects)
        frames[id] = GridMetrics::frame(rect);
    const std::optional<LayoutOps::MoveDirection> direction = directionOf(press.key);
    const bool alt = press.has(InputEvent::alt);
    const bool isDelete = press.key == keyDelete || press.key == keyBackspace;

    if (press.key == keyEscape || press.key == keyReturn || press.key == keyEnter) {
        actions.endEditing();
        return true;
    }
    if (direction && !alt && !session.selectedID.peek()) {
        if (result.reading.empty())
            return false;
        withAnimation(Theme::Motion::snappy(), [&] { session.selectedID.set(result.reading.front()); });
        return true;
    }
    const std::optional<std::string> selection = session.selectedID.peek();
    if (!selection) {
        if (direction || isDelete || press.text == "[" || press.text == "]") {
            views::beep();
            return true;
        }
        return false;
    }
    if (!direction) {
        if (isDelete) {
            actions.hide(*selection);
            return true;
        }
        int step = 0;
        if (press.text == "]")
            step = 1;
        else if (press.text == "[")
            step = -1;
        else
            return false;
        const OverviewCardKind* kind = OverviewCardRegistry::kind(*selection);
        if (!kind)
            return false;
        const auto card = std::find_if(layout.cards.begin(), layout.cards.end(),
                                       [&](const auto& c) { return c.id == *selection; });
        if (card == layout.cards.end())
            return false;
        const auto at = std::find(kind->sizes.begin(), kind->sizes.end(), card->size);
        if (at == kind->sizes.end())
            return false;
        const auto position = static_cast<std::int64_t>(at - kind->sizes.begin());
        const std::int64_t next = std::clamp<std::int64_t>(position + step, 0,
                                                           static_cast<std::int64_t>(kind->sizes.size()) - 1);
        if (next != position)
            actions.setSize(*selection, kind->sizes[static_cast<std::size_t>(next)]);
        return true;
    }
    if (alt) {
        MetricsStore* metrics = &model.metrics();
        const auto available = [metrics](const std::string& id) {
            const OverviewCardKind* kind = OverviewCardRegistry::kind(id);
            return kind && kind->available(*metrics);
        };
        const std::optional<LayoutOps::Order> order = LayoutOps::keyboardMove(*selection, *direction, layout, available,
                                                                              OverviewCardRegistry::all());
        if (!order) {
            views::beep();
            ShellLog::log([&] {
                return "layout key move " + *selection + " " + LayoutOps::directionName(*direction) + " blocked";
            });
            return true;
        }
        const views::Animation animation = FrozenAnimation::whileCapturing(reduceMotion ? Theme::Motion::fade()
                                                                                        : Theme::Motion::reflow());
        withAnimation(animation, [&] {
            session.selectedID.set(*selection);
            LayoutStore(model.settings()).commit(LayoutOps::applying(*order, layout));
        });
        ShellLog::log([&] { return "layout key move " + *selection + " " + LayoutOps::directionName(*direction); });
        return true;
    }
    const std::string target = LayoutOps::neighbour(*selection, *direction, frames).value_or(*selection);
    withAnimation(Theme::Motion::snappy(), [&] { session.selectedID.set(target); });
    return true;
}

} // namespace qelvane
