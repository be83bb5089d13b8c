#pragma once

#include "Model/Updates/WhatsNew.h"
#include "Core/Snapshot/SnapshotContext.h"
#include "Debug/UpdateSheets.h"

#include <string>
#include <vector>

namespace qelvane {

enum class SkyPhase;

// The release scenes ("release-"): the Settings updates section in every phase, the update cues, the
// panel with an update on offer and downloading, What's New in the header by day and night and in the
// panel (also over London rain and with its sheet open), the tray menu without and with a pending update,
// and the installer art. Every render builds its own model on the normal fixture, whatever the run's.
struct ReleaseSnapshots {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);

    // The update states of "release-panel-update-cue" and "release-panel-downloading".
    static UpdateSheetState updateCue();
    static UpdateSheetState downloading();
    // What's New for `version`: the bundled notes, or the one-line fallback when the changelog has none.
    static WhatsNew whatsNew(const std::string& version);
    // The header's display date for a phase: dawn 8 h before the reference date, day at it, dusk 4 h and
    // night 8.5 h after.
    static Date headerDate(SkyPhase phase);
};

} // namespace qelvane
