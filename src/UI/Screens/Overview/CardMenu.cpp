#include "UI/Screens/Overview/CardMenu.h"

#include <algorithm>

namespace qelvane {

using namespace views;

std::string sizeDisplayName(CardSize size)
{
    switch (size) {
    case CardSize::small: return "Small";
    case CardSize::medium: return "Medium";
    case CardSize::wide: return "Wide";
    case CardSize::large: return "Large";
    }
    return {};
}

std::vector<MenuItem> CardMenu::items() const
{
    std::vector<MenuItem> out;
    if (!kind)
        return out;
    const std::string id = kind->id;
    const BentoActions a = actions;
    if (!editing) {
        out.push_back(MenuItem::item("Edit Layout", [a, id] { if (a.beginEditing) a.beginEditing(id); }));
        out.push_back(MenuItem::separator());
    }
    out.push_back(MenuItem::item("Size", {}, false));
    for (CardSize size : kind->sizes) {
        const bool on = size == card.size;
        out.push_back(MenuItem::toggle(sizeDisplayName(size), on, [a, id, size, on] {
            // Choosing the size it has keeps it.
            if (!on && a.setSize)
                a.setSize(id, size);
        }));
    }
    out.push_back(MenuItem::separator());
    if (position >= 1)
        out.push_back(MenuItem::item("Move Earlier", [a, id] { if (a.step) a.step(id, -1); }));
    if (position < count - 1)
        out.push_back(MenuItem::item("Move Later", [a, id] { if (a.step) a.step(id, 1); }));
    out.push_back(MenuItem::item("Hide " + kind->title, [a, id] { if (a.hide) a.hide(id); }));
    if (editing) {
        out.push_back(MenuItem::separator());
        out.push_back(MenuItem::item("Done", [a] { if (a.endEditing) a.endEditing(); }));
    }
    return out;
}

void CardMenu::stepSize(int delta) const
{
    if (!kind)
        return;
    const auto& sizes = kind->sizes;
    const auto it = std::find(sizes.begin(), sizes.end(), card.size);
    if (it == sizes.end())
        return;
    const auto i = static_cast<std::int64_t>(it - sizes.begin());
    const std::int64_t j = std::clamp<std::int64_t>(i + delta, 0, static_cast<std::int64_t>(sizes.size()) - 1);
    if (j != i && actions.setSize)
        actions.setSize(kind->id, sizes[static_cast<std::size_t>(j)]);
}

std::vector<std::pair<std::string, std::function<void()>>> CardMenu::accessibilityActions() const
{
    std::vector<std::pair<std::string, std::function<void()>>> out;
    if (!kind)
        return out;
    const std::string id = kind->id;
    const BentoActions a = actions;
    const CardMenu self = *this;
    if (editing)
        out.emplace_back("Done editing layout", [a] { if (a.endEditing) a.endEditing(); });
    else
        out.emplace_back("Edit layout", [a, id] { if (a.beginEditing) a.beginEditing(id); });
    out.emplace_back("Move earlier", [a, id] { if (a.step) a.step(id, -1); });
    out.emplace_back("Move later", [a, id] { if (a.step) a.step(id, 1); });
    out.emplace_back("Make larger", [self] { self.stepSize(1); });
    out.emplace_back("Make smaller", [self] { self.stepSize(-1); });
    out.emplace_back("Hide card", [a, id] { if (a.hide) a.hide(id); });
    return out;
}

View CardMenu::apply(View content) const
{
    View v = content.contextMenu(items());
    for (auto& [name, action] : accessibilityActions())
        v = v.accessibilityAction(name, action);
    return v;
}

} // namespace qelvane
