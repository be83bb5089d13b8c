#pragma once

#include "Core/Settings/OverviewLayout.h"
#include "Core/Settings/RecordSetting.h"
#include "Core/Settings/SettingsPane.h"

namespace qelvane {

// The user's Overview layout under "layout.overview". At every start a stored layout that reads is
// written back in canonical form and one that does not read is removed, except a layout of a newer format
// version: that one is left stored untouched (so going back to an older version loses nothing) and the
// default arrangement is used meanwhile.
class LayoutSettings : public SettingsPane {
public:
    explicit LayoutSettings(std::shared_ptr<DefaultsStore> store);

    // A layout that cannot be encoded is held but leaves the stored text as it was.
    RecordSetting<OverviewLayout> overview;
};

} // namespace qelvane
