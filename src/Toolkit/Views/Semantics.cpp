#include "Toolkit/Views/Semantics.h"

#include "Toolkit/Views/AccessibilityModifiers.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/MenuButton.h"

namespace qelvane::views {

namespace {

void join(std::string& into, const std::string& part)
{
    if (part.empty())
        return;
    if (!into.empty())
        into += ", ";
    into += part;
}

// One element standing for several: labels and values joined, traits and actions merged.
SemanticElement combined(std::vector<SemanticElement> parts, const Node& node)
{
    SemanticElement e;
    e.id = node.id();
    e.frame = node.presentedWindowFrame();
    for (auto& p : parts) {
        join(e.label, p.label);
        join(e.value, p.value);
        join(e.hint, p.hint);
        // What the parts are as texts or images says nothing about the whole.
        e.traits |= p.traits & ~(AccessibilityTraits::isStaticText | AccessibilityTraits::isImage);
        if (!e.press)
            e.press = std::move(p.press);
        if (!e.adjust)
            e.adjust = std::move(p.adjust);
        if (!e.setText)
            e.setText = std::move(p.setText);
        if (!e.setValue)
            e.setValue = std::move(p.setValue);
        for (auto& a : p.actions)
            e.actions.push_back(std::move(a));
        // A part's own group is flattened into the whole.
        if (p.isGroup) {
            SemanticElement inner = combined(std::move(p.children), node);
            join(e.label, inner.label);
            join(e.value, inner.value);
        }
    }
    return e;
}

// The one element a property modifier or a tap speaks for: the only element below, or
// the whole subtree as one.
SemanticElement single(std::vector<SemanticElement> below, const Node& node)
{
    if (below.size() == 1) {
        SemanticElement e = std::move(below[0]);
        e.frame = node.presentedWindowFrame();
        return e;
    }
    return combined(std::move(below), node);
}

void collect(const Node& node, std::vector<SemanticElement>& out);

bool enabled(const Node& n) { return n.env().get<IsEnabledKey>(); }

// A control under a disabled environment (a slider or a field in a dimmed row) is disabled too, whatever it
// is made of; a text beside it is only a text.
void disableControl(SemanticElement& e, const Node& node)
{
    using namespace AccessibilityTraits;
    const bool control = e.adjust || e.setValue || e.setText ||
        (e.traits & (isAdjustable | isTextField | isToggle | isButton | isComboBox));
    if (control && !enabled(node)) {
        e.enabled = false;
        e.press = nullptr;
    }
}

// A tap's press, as the pointer has it: nothing while the view is disabled.
void givePress(SemanticElement& e, const TapGestureDesc& t, const Node& node)
{
    if (!enabled(node)) {
        e.enabled = false;
        e.press = nullptr;
        return;
    }
    if (!e.press)
        e.press = [t = &t, keep = node.descPtr()] { t->fire(); };
}

// The tap an element modifier is put on, as in `.onTapGesture(...).accessibilityElement()`:
// found down the chain of single children, before the content branches.
const Node* tapBelow(const Node& node)
{
    const Node* n = &node;
    while (n->children().size() == 1) {
        n = n->children().front().get();
        if (dynamic_cast<const TapGestureDesc*>(&n->desc()))
            return n;
        if (const auto* a = dynamic_cast<const AccessibilityDesc*>(&n->desc());
            a && a->params().kind == AccessibilityDesc::Kind::element)
            return nullptr;
    }
    return nullptr;
}

// The menu button an element modifier is put on, found as its tap would be.
const Node* menuBelow(const Node& node)
{
    const Node* n = &node;
    while (n->children().size() == 1) {
        n = n->children().front().get();
        if (dynamic_cast<const MenuButtonDesc*>(&n->desc()))
            return n;
        if (const auto* a = dynamic_cast<const AccessibilityDesc*>(&n->desc());
            a && a->params().kind == AccessibilityDesc::Kind::element)
            return nullptr;
    }
    return nullptr;
}

std::vector<SemanticElement> collectChildren(const Node& node)
{
    std::vector<SemanticElement> out;
    for (const auto& c : node.children())
        collect(*c, out);
    return out;
}

void collect(const Node& node, std::vector<SemanticElement>& out)
{
    const ViewDesc& d = node.desc();
    if (d.isEmptyPlaceholder() || d.hidesContent(node))
        return;
    if (node.parent() && !node.parent()->desc().showsChild(node))
        return;
    if (const auto* a = dynamic_cast<const AccessibilityDesc*>(&d)) {
        const auto& p = a->params();
        if (p.kind == AccessibilityDesc::Kind::hidden) {
            if (!p.hidden)
                for (const auto& c : node.children())
                    collect(*c, out);
            return;
        }
        if (p.kind == AccessibilityDesc::Kind::element) {
            SemanticElement e;
            if (p.children == AccessibilityChildren::combine) {
                e = combined(collectChildren(node), node);
            } else {
                e.id = node.id();
                e.frame = node.presentedWindowFrame();
                if (p.children == AccessibilityChildren::contain) {
                    e.isGroup = true;
                    e.children = collectChildren(node);
                }
            }
            // An element made of a tap is a button that presses.
            if (const Node* tap = tapBelow(node)) {
                e.traits |= AccessibilityTraits::isButton;
                givePress(e, static_cast<const TapGestureDesc&>(tap->desc()), *tap);
            } else if (const Node* menu = menuBelow(node)) {
                // A drop-down presses open its menu, as a click does (a reader presses the first action).
                e.traits |= AccessibilityTraits::isButton;
                if (!enabled(*menu))
                    e.enabled = false;
                else if (!e.press)
                    e.press = [host = &menu->host(), id = menu->id()] { host->openMenu(id); };
            }
            disableControl(e, node);
            out.push_back(std::move(e));
            return;
        }
        SemanticElement e = single(collectChildren(node), node);
        a->apply(e);
        disableControl(e, node);
        out.push_back(std::move(e));
        return;
    }
    if (const auto* t = dynamic_cast<const TapGestureDesc*>(&d)) {
        SemanticElement e = single(collectChildren(node), node);
        e.traits |= AccessibilityTraits::isButton;
        e.traits &= ~AccessibilityTraits::isStaticText;
        givePress(e, *t, node);
        out.push_back(std::move(e));
        return;
    }
    // A menu button is a button that presses its menu open, as a click does.
    if (dynamic_cast<const MenuButtonDesc*>(&d)) {
        SemanticElement e = single(collectChildren(node), node);
        e.traits |= AccessibilityTraits::isButton;
        e.traits &= ~AccessibilityTraits::isStaticText;
        if (!enabled(node))
            e.enabled = false;
        else if (!e.press)
            e.press = [host = &node.host(), id = node.id()] { host->openMenu(id); };
        out.push_back(std::move(e));
        return;
    }
    if (auto text = d.spokenText()) {
        SemanticElement e;
        e.id = node.id();
        e.label = *text;
        e.traits = AccessibilityTraits::isStaticText;
        e.frame = node.presentedWindowFrame();
        out.push_back(std::move(e));
        return;
    }
    for (const auto& c : node.children())
        collect(*c, out);
}

} // namespace

std::vector<SemanticElement> semanticsOf(const Host& host)
{
    std::vector<SemanticElement> out;
    if (const Node* root = host.root())
        collect(*root, out);
    return out;
}

} // namespace qelvane::views
