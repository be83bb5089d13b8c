/*
 * Merges two settings, the stored layout and the legacy hidden list, into one effective layout,
 * and writes edits back to them. Nothing is cached: each read resolves the settings again, so a
 * write shows in the next read. Writes that replace or clear the stored layout first put aside
 * text of a newer format, then change the layout, then bring the hidden list in line.
 */
#include "Model/Overview/LayoutStore.h"

#include "Core/Runtime/ShellLog.h"
#include "Model/Overview/LayoutOps.h"
#include "Model/Overview/OverviewCardRegistry.h"
#include "Model/Overview/OverviewLayoutResolver.h"

#include <algorithm>

namespace qelvane {

OverviewLayout LayoutStore::resolved() const
{
    return OverviewLayoutResolver::resolve(m_settings->layout.overview.get(), m_settings->monitoring.hiddenCards.get(),
                                           OverviewCardRegistry::all());
}

OverviewLayout LayoutStore::layout() const
{
    // Only an arrangement with nothing stored is fitted to the machine; a stored layout keeps its
    // sizes even where a card is unavailable.
    if (!m_available || m_settings->layout.overview.get())
        return resolved();
    return OverviewLayoutResolver::fittedDefault(resolved(), m_available, OverviewCardRegistry::all());
}

void LayoutStore::keepNewerFormat()
{
    DefaultsStore& store = *m_settings->store;
    const std::string& key = m_settings->layout.overview.key();
    // Reads the raw text under the setting's own key, so this has to run before the set() that
    // replaces it.
    const std::string text = store.string(key, {});
    if (!OverviewLayout::isNewerFormat(text))
        return;
    store.set(std::string(newerFormatKey), DefaultsValue(text));
    ShellLog::log([&] { return "layout newer format kept under " + std::string(newerFormatKey); });
}

void LayoutStore::commit(const OverviewLayout& layout)
{
    // Equality alone is no reason to skip: with nothing stored, committing the arrangement just as
    // shown still has to store it.
    const bool stored = m_settings->layout.overview.get().has_value();
    if (stored && layout == this->layout())
        return;
    keepNewerFormat();
    m_settings->layout.overview.set(layout);
    const std::vector<std::string> hidden = layout.hiddenIDs();
    if (hidden != m_settings->monitoring.hiddenCards.get())
        m_settings->monitoring.hiddenCards.set(hidden);
    ShellLog::log([&] { return "layout commit " + describe(layout); });
}

void LayoutStore::reset()
{
    keepNewerFormat();
    m_settings->layout.overview.set(std::nullopt);
    if (!m_settings->monitoring.hiddenCards.get().empty())
        m_settings->monitoring.hiddenCards.set({});
    ShellLog::log([&] { return "layout reset " + describe(layout()); });
}

bool LayoutStore::canReset() const
{
    if (m_settings->layout.overview.get())
        return true;
    // Compares the unfitted layout. With the GPU card unavailable, layout() grows two small cards
    // to medium, which would count as a change although nothing was edited.
    return resolved() != OverviewCardRegistry::defaultLayout();
}

std::vector<std::string> LayoutStore::hiddenIDs() const { return layout().hiddenIDs(); }

void LayoutStore::setHiddenIDs(const std::vector<std::string>& ids)
{
    const OverviewLayout current = layout();
    const auto listed = [&](const std::string& id) { return std::ranges::find(ids, id) != ids.end(); };

    // The legacy list cannot show a card that is hidden by default.
    const bool expressible = std::ranges::none_of(current.cards, [&](const OverviewLayout::Card& card) {
        // Example: weather is hidden by default, so leaving it out of `ids` asks to show it. The
        // legacy list can only add hiding, so that request needs a stored layout.
        const OverviewCardKind* kind = OverviewCardRegistry::kind(card.id);
        return card.hidden && !listed(card.id) && kind && !kind->defaultVisible;
    });
    if (!m_settings->layout.overview.get() && expressible) {
        if (ids != m_settings->monitoring.hiddenCards.get())
            m_settings->monitoring.hiddenCards.set(ids);
        return;
    }

    OverviewLayout next = current;
    // Walks `current` while `next` changes, because showing a card moves it to the end. Several
    // cards shown at once therefore end up there in their former relative order.
    for (const OverviewLayout::Card& card : current.cards) {
        const bool hide = listed(card.id);
        if (card.hidden != hide)
            next = LayoutOps::settingHidden(hide, card.id, next);
    }
    commit(next);
}

std::string LayoutStore::describe(const OverviewLayout& layout)
{
    std::string text;
    for (const OverviewLayout::Card& card : layout.cards) {
        if (!text.empty())
            text += ' ';
        text += card.id;
        text += ':';
        text += rawValue(card.size);
        if (card.hidden)
            text += "(hidden)";
    }
    return text;
}

} // namespace qelvane
