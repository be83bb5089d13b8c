#include "UI/Screens/Overview/CardMenu.h"

#include <algorithm>
#include <memory>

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
    // One copy shared by every item: the actions are a dozen closures, rebuilt with each evaluation.
    const auto a = std::make_shared<const BentoActions>(actions);
    if (!editing) {
        out.push_back(MenuItem::item("Edit Layout", [a, id] {
            if (a->beginEditing)
                a->beginEditing(id);
        }));
        out.push_back(MenuItem::separator());
    }
    out.push_back(MenuItem::item("Size", {}, false));
    for (CardSize size : kind->sizes) {
        const bool on = size == card.size;
        out.push_back(MenuItem::choice(sizeDisplayName(size), on, [a, id, size, on] {
            // Choosing the size it has keeps it.
            if (!on && a->setSize)
                a->setSize(id, size);
        }));
    }
    out.push_back(MenuItem::separator());
    if (position >= 1)
        out.push_back(MenuItem::item("Move Earlier", [a, id] {
            if (a->step)
                a->step(id, -1);
        }));
    if (position < count - 1)
        out.push_back(MenuItem::item("Move Later", [a, id] {
            if (a->step)
                a->step(id, 1);
        }));
    out.push_back(MenuItem::item("Hide " + (title.empty() ? kind->title : title), [a, id] {
        if (a->hide)
            a->hide(id);
    }));
    if (editing) {
        out.push_back(MenuItem::separator());
        out.push_back(MenuItem::item("Done", [a] {
            if (a->endEditing)
                a->endEditing();
        }));
    }
    return out;
}

namespace {

void stepSizeOf(const std::string& id, const std::vector<CardSize>& sizes, CardSize current, int delta,
                const BentoActions& actions)
{
    const auto it = std::find(sizes.begin(), sizes.end(), current);
    if (it == sizes.end())
        return;
    const auto i = static_cast<std::int64_t>(it - sizes.begin());
    const std::int64_t j = std::clamp<std::int64_t>(i + delta, 0, static_cast<std::int64_t>(sizes.size()) - 1);
    if (j != i && actions.setSize)
        actions.setSize(id, sizes[static_cast<std::size_t>(j)]);
}

} // namespace

void CardMenu::stepSize(int delta) const
{
    if (kind)
        stepSizeOf(kind->id, kind->sizes, card.size, delta, actions);
}

std::vector<std::pair<std::string, std::function<void()>>> CardMenu::accessibilityActions() const
{
    std::vector<std::pair<std::string, std::function<void()>>> out;
    if (!kind)
        return out;
    const std::string id = kind->id;
    // Everything by value (one shared copy of the actions): assistive technology may call an action after
    // this card's view has moved on.
    const auto a = std::make_shared<const BentoActions>(actions);
    const std::vector<CardSize> sizes = kind->sizes;
    const CardSize current = card.size;
    if (editing)
        out.emplace_back("Done editing layout", [a] {
            if (a->endEditing)
                a->endEditing();
        });
    else
        out.emplace_back("Edit layout", [a, id] {
            if (a->beginEditing)
                a->beginEditing(id);
        });
    out.emplace_back("Move earlier", [a, id] {
        if (a->step)
            a->step(id, -1);
    });
    out.emplace_back("Move later", [a, id] {
        if (a->step)
            a->step(id, 1);
    });
    out.emplace_back("Make larger", [a, id, sizes, current] { stepSizeOf(id, sizes, current, 1, *a); });
    out.emplace_back("Make smaller", [a, id, sizes, current] { stepSizeOf(id, sizes, current, -1, *a); });
    out.emplace_back("Hide card", [a, id] {
        if (a->hide)
            a->hide(id);
    });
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
