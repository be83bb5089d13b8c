#pragma once

#include "Core/Settings/AppSettings.h"
#include "Core/Settings/OverviewLayout.h"
#include "Model/Overview/OverviewLayoutResolver.h"

#include <string>
#include <string_view>
#include <vector>

namespace qelvane {

// The one way to the effective Overview layout: a value over the settings, made wherever it is needed.
// Every read resolves the stored layout ("layout.overview") and the legacy hidden list against the card
// registry; commits keep the legacy list equal to the layout's hidden ids. Main thread only.
class LayoutStore {
public:
    // Where a layout of a newer format goes before this version first replaces it.
    static constexpr std::string_view newerFormatKey = "layout.overviewNewerFormat";

    explicit LayoutStore(AppSettings& settings) : m_settings(&settings) {}
    // With the cards the machine can show: the default arrangement (nothing stored) is then fitted to
    // them (OverviewLayoutResolver::fittedDefault), as the Overview shows and edits it.
    LayoutStore(AppSettings& settings, OverviewLayoutResolver::Availability available)
        : m_settings(&settings), m_available(std::move(available))
    {}

    OverviewLayout layout() const;
    // Stores `layout` unless it equals the effective one while a layout is stored; logs "layout commit …".
    void commit(const OverviewLayout& layout);
    // Back to the default arrangement: nothing stored, the legacy list emptied; logs "layout reset …".
    void reset();
    // A layout is stored, or the legacy list makes the effective one differ from the default.
    bool canReset() const;

    // The hidden ids of the effective layout, in card order.
    std::vector<std::string> hiddenIDs() const;
    // Writes only the legacy list while nothing is stored and the list can say it; otherwise commits the
    // effective layout with each changed card hidden or shown (a shown card moves to the end).
    void setHiddenIDs(const std::vector<std::string>& ids);

    // "cpu:medium memory:medium … weather:wide(hidden)"; empty for no cards.
    static std::string describe(const OverviewLayout& layout);

private:
    // Keeps a stored layout of a newer format under newerFormatKey before it is overwritten or removed.
    void keepNewerFormat();

    // The effective layout before the default is fitted.
    OverviewLayout resolved() const;

    AppSettings* m_settings;
    OverviewLayoutResolver::Availability m_available;
};

} // namespace qelvane
