/*
 * Puts release notes into the update status at launch, either forced by an environment variable or
 * because WhatsNewStore::decide() picked a version. The stored state is loaded, decided on and
 * saved in one pass, while clearing the pending marker is left to an action the status runs later.
 */
#include "Model/Updates/WhatsNewLaunch.h"

#include "Model/LaunchOptions.h"
#include "Model/Updates/UpdateStatus.h"
#include "Model/Updates/WhatsNewStore.h"
#include "Core/Runtime/Log.h"
#include "Core/Settings/DefaultsStore.h"

#include <cstdlib>

namespace qelvane {

namespace {

WhatsNew content(const std::string& version)
{
    return WhatsNew{version, ReleaseNotes::bundled(version).value_or(ReleaseNotes::fallback(version))};
}

} // namespace

void WhatsNewLaunch::run(UpdateStatus& status, const LaunchOptions& options, bool existingUser, const World& world)
{
    const std::string current = status.currentVersion();
    // Returns before the store is touched, so a forced showing changes no release state and sets
    // no seen action.
    if (world.environment && world.environment("QELVANE_WHATS_NEW") == "1") {
        status.setWhatsNew(content(current));
        Log::debug("updates", "what's new " + current + " (forced by QELVANE_WHATS_NEW)");
        return;
    }
    if (options.skipOnboarding || !world.defaults)
        return;
    WhatsNewStore store(*world.defaults);
    const WhatsNewStore::Decision decision = WhatsNewStore::decide(store.load(), current, world.now, existingUser);
    // Saved even when nothing is shown, so the next launch compares against the version running
    // now.
    store.save(decision.state);
    Log::debug("updates", "what's new: " + decision.show.value_or("none") + " (" + decision.reason + ")");
    if (!decision.show)
        return;
    status.setWhatsNew(content(*decision.show));
    // Seen once: the pending marker goes, the last launched version stays.
    status.setOnWhatsNewSeen([defaults = world.defaults] { WhatsNewStore(*defaults).clearPending(); });
}

} // namespace qelvane
