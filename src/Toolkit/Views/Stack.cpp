#include "Toolkit/Views/Stack.h"

#include "Toolkit/Views/Node.h"
#include "Toolkit/Views/StackDesc.h"

#include <algorithm>
#include <numeric>

namespace qelvane::views {

namespace {

class SpacerDesc final : public ViewDesc {
public:
    explicit SpacerDesc(double minLength) : m_min(minLength) {}
    std::optional<double> spacerMinLength(Axis) const override { return m_min; }
    bool sameLayout(const ViewDesc& o) const override
    {
        const auto* s = dynamic_cast<const SpacerDesc*>(&o);
        return s && s->m_min == m_min;
    }
    // Outside a stack a spacer takes whatever it is offered.
    Size sizeThatFits(const Proposal& p, Node&) const override
    {
        return {std::max(m_min, p.width.value_or(m_min)), std::max(m_min, p.height.value_or(m_min))};
    }

private:
    double m_min;
};

class ZStackDesc final : public ViewDesc {
public:
    ZStackDesc(Alignment a, std::vector<View> children) : m_alignment(a), m_children(std::move(children)) {}
    std::span<const View> children() const override { return m_children; }
    bool sameLayout(const ViewDesc& o) const override
    {
        const auto* z = dynamic_cast<const ZStackDesc*>(&o);
        return z && z->m_alignment == m_alignment;
    }
    Size sizeThatFits(const Proposal& p, Node& node) const override
    {
        Size s;
        for (const auto& c : node.children()) {
            const Size cs = c->sizeThatFits(p);
            s = {std::max(s.width, cs.width), std::max(s.height, cs.height)};
        }
        return s;
    }
    void placeChildren(Node& node) const override
    {
        for (const auto& c : node.children()) {
            const Size s = c->sizeThatFits(Proposal::of(node.size()));
            c->place({alignOffset(m_alignment.horizontal, node.size().width, s.width),
                      alignOffset(m_alignment.vertical, node.size().height, s.height), s.width, s.height});
        }
    }

private:
    Alignment m_alignment;
    std::vector<View> m_children;
};

} // namespace

Size StackDesc::measureItem(Node& child, std::optional<double> mainOffer, std::optional<double> cross) const
{
    if (auto minLength = child.desc().spacerMinLength(m_axis)) {
        const double len = mainOffer ? std::max(*minLength, *mainOffer) : *minLength;
        return makeSize(m_axis, len, 0);
    }
    return child.sizeThatFits(Proposal::make(m_axis, mainOffer, cross));
}

bool StackDesc::sameLayout(const ViewDesc& older) const
{
    const auto* o = dynamic_cast<const StackDesc*>(&older);
    return o && o->m_axis == m_axis && o->m_h == m_h && o->m_v == m_v && o->m_spacing == m_spacing;
}

std::vector<StackDesc::Item> StackDesc::allocate(const Proposal& proposal, Node& node) const
{
    std::vector<Item> items;
    for (const auto& c : node.children())
        if (!c->desc().isEmptyPlaceholder())
            items.push_back({c.get(), {}});
    if (items.empty())
        return items;

    const auto cross = proposal.along(other(m_axis));
    const auto main = proposal.along(m_axis);
    if (!main) {
        for (auto& it : items)
            it.size = measureItem(*it.node, std::nullopt, cross);
        return items;
    }

    // Flexibility: how far each child can grow beyond its minimum along the axis.
    struct Slot {
        std::size_t index;
        double priority;
        double minimum;
        double flexibility;
        bool spacer;
    };
    std::vector<Slot> slots;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double lo = along(measureItem(*items[i].node, 0.0, cross), m_axis);
        const double hi = along(measureItem(*items[i].node, kInfinity, cross), m_axis);
        const bool spacer = items[i].node->desc().spacerMinLength(m_axis).has_value();
        slots.push_back({i, items[i].node->layoutPriority(), lo, hi - lo, spacer});
    }
    // Spacers come last in their priority group and share only what the others leave, keeping their
    // minimum meanwhile: a title beside a spacer gets the room it needs instead of half of it.
    std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
        if (a.priority != b.priority)
            return a.priority > b.priority;
        if (a.spacer != b.spacer)
            return b.spacer;
        return a.flexibility < b.flexibility;
    });

    double remaining = *main - m_spacing * static_cast<double>(items.size() - 1);
    for (std::size_t g = 0; g < slots.size();) {
        std::size_t end = g;
        while (end < slots.size() && slots[end].priority == slots[g].priority)
            ++end;
        // Lower-priority children keep at least their minimum.
        double reserved = 0;
        for (std::size_t k = end; k < slots.size(); ++k)
            reserved += slots[k].minimum;
        double groupSpace = remaining - reserved;
        std::size_t firstSpacer = g;
        while (firstSpacer < end && !slots[firstSpacer].spacer)
            ++firstSpacer;
        double spacerMinimum = 0;
        for (std::size_t k = firstSpacer; k < end; ++k)
            spacerMinimum += slots[k].minimum;
        for (std::size_t k = g; k < end; ++k) {
            const bool spacer = k >= firstSpacer;
            const double sharers = static_cast<double>(spacer ? end - k : firstSpacer - k);
            const double offer = std::max(0.0, (groupSpace - (spacer ? 0 : spacerMinimum)) / sharers);
            Item& it = items[slots[k].index];
            it.size = measureItem(*it.node, offer, cross);
            groupSpace -= along(it.size, m_axis);
            remaining -= along(it.size, m_axis);
        }
        g = end;
    }
    return items;
}

std::vector<double> StackDesc::baselineOffsets(std::vector<Item>& items) const
{
    std::vector<double> base(items.size());
    double top = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A baseline is read from the child laid out at its size. Only a child at another size is placed
        // for it, and where it stands: measuring a row again must not move what is on screen.
        Node& child = *items[i].node;
        const Rect at = child.frame();
        if (!child.layoutValid() || at.size() != items[i].size)
            child.placeToMeasure({at.x, at.y, items[i].size.width, items[i].size.height});
        base[i] = child.baseline(m_v).value_or(items[i].size.height);
        top = std::max(top, base[i]);
    }
    for (auto& b : base)
        b = top - b;
    return base;
}

Size StackDesc::sizeThatFits(const Proposal& proposal, Node& node) const
{
    auto items = allocate(proposal, node);
    if (items.empty())
        return {};
    double main = m_spacing * static_cast<double>(items.size() - 1);
    double cross = 0;
    const auto offsets = alignsBaselines() ? baselineOffsets(items) : std::vector<double>(items.size(), 0.0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        main += along(items[i].size, m_axis);
        cross = std::max(cross, offsets[i] + along(items[i].size, other(m_axis)));
    }
    return makeSize(m_axis, main, cross);
}

void StackDesc::placeChildren(Node& node) const
{
    for (const auto& c : node.children())
        if (c->desc().isEmptyPlaceholder())
            c->place({});
    auto items = allocate(Proposal::of(node.size()), node);
    const auto offsets = alignsBaselines() ? baselineOffsets(items) : std::vector<double>();
    const double crossLength = along(node.size(), other(m_axis));
    double cursor = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Size s = items[i].size;
        if (m_axis == Axis::horizontal) {
            const double y = alignsBaselines() ? offsets[i] : alignOffset(m_v, crossLength, s.height);
            items[i].node->place({cursor, y, s.width, s.height});
        } else {
            items[i].node->place({alignOffset(m_h, crossLength, s.width), cursor, s.width, s.height});
        }
        cursor += along(s, m_axis) + m_spacing;
    }
}

std::optional<double> StackDesc::baseline(const Node& node, VAlign which) const
{
    const Node* pick = nullptr;
    for (const auto& c : node.children()) {
        if (c->desc().isEmptyPlaceholder() || !c->baseline(which))
            continue;
        if (!pick || which == VAlign::lastTextBaseline)
            pick = c.get();
        if (which != VAlign::lastTextBaseline)
            break;
    }
    if (!pick)
        return std::nullopt;
    return pick->frame().y + *pick->baseline(which);
}

View HStack(VAlign alignment, double spacing, Children children)
{
    return View(std::make_shared<const StackDesc>(Axis::horizontal, HAlign::center, alignment, spacing,
                                                  std::move(children).take()));
}
View HStack(Children children) { return HStack(VAlign::center, kDefaultSpacing, std::move(children)); }

View VStack(HAlign alignment, double spacing, Children children)
{
    return View(std::make_shared<const StackDesc>(Axis::vertical, alignment, VAlign::center, spacing,
                                                  std::move(children).take()));
}
View VStack(Children children) { return VStack(HAlign::center, kDefaultSpacing, std::move(children)); }

View ZStack(Alignment alignment, Children children)
{
    return View(std::make_shared<const ZStackDesc>(alignment, std::move(children).take()));
}
View ZStack(Children children) { return ZStack(Alignment::center(), std::move(children)); }

View Spacer(double minLength) { return View(std::make_shared<const SpacerDesc>(minLength)); }

} // namespace qelvane::views
