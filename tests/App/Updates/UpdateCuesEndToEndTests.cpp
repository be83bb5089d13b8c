/*
 * Follows one update through the places that show it: the footer pill, the settings row, the
 * settings control and the tray entry. Each cue is computed from the model's UpdateStatus, which
 * the AppUpdater writes as its backend and user driver report progress. The tests start checks
 * through the cues or call the updater's callbacks directly, then compare what the cues say for
 * the same phase.
 */
#include "Model/AppModel.h"
#include "Model/StatusItemMenu.h"
#include "Model/Updates/AppUpdater.h"
#include "Model/Updates/ScriptedUpdater.h"
#include "Model/Updates/UpdateStatus.h"
#include "Model/Updates/UserDriverTap.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/DefaultsStore.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "UI/Screens/Root/PanelFooter.h"
#include "UI/Screens/Settings/SettingsUpdates.h"
#include "UI/Screens/Updates/UpdateFooterPill.h"
#include "UI/Screens/Settings/UpdateStatusViews.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace update_cues_e2e_test {

using Phase = UpdateStatus::Phase;

// The snapshot model with a working updater over a scripted backend, on a virtual loop.
struct Harness {
    // Outlives the model and the updater, which are both built on it.
    VirtualMainLoop loop;
    std::unique_ptr<AppModel> model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    ScriptedUpdater* backend = nullptr;
    std::shared_ptr<AppUpdater> updater;

    Harness()
    {
        auto owned = std::make_unique<ScriptedUpdater>(loop);
        // Borrowed for scripting and counting; the updater takes ownership in the next statement.
        backend = owned.get();
        // Given the model's own status, so what the updater writes is what the cues below read.
        updater = AppUpdater::make(model->updates(), std::nullopt, std::move(owned), loop,
                                   AppUpdater::Config{.defaults = DefaultsStore::ephemeral({}),
                                                      .bundleIdentifier = AppUpdater::kReleasedIdentifier,
                                                      .fallbackFeed = std::nullopt,
                                                      .launchPath = "/opt/qelvane/bin/qelvane"});
        updater->start();
    }
    UpdateStatus& status() { return model->updates(); }

    // What each cue shows now.
    std::string pill() const
    {
        const auto look = UpdateFooterPill::look(model->updates());
        return look ? look->title : "(none)";
    }
    std::string row() const { return SettingsUpdateStatusRow::headline(model->updates()); }
    UpdateActionControl::Kind control() const { return UpdateActionControl::look(model->updates()).kind; }
    // Rebuilds the entry from the status on each call, so no tray host or menu is needed.
    std::string tray() const
    {
        const UpdateStatus& s = model->updates();
        return makeUpdateEntry({s.isAvailable(), s.phase(), s.canCheck()}, s.pendingVersion()).title;
    }
};

TEST(UpdateCuesEndToEndTest, AUserCheckDownloadsAndBecomesReady)
{
    Harness h;
    ASSERT_TRUE(h.status().isAvailable());
    ASSERT_TRUE(h.status().canCheck());
    EXPECT_EQ(h.pill(), "(none)");
    EXPECT_EQ(h.control(), UpdateActionControl::Kind::check);
    EXPECT_EQ(h.tray(), "Check for Updates\u2026");

    // "Check now" in Settings reaches the updater, which finds 0.2.0.
    const UpdateItem item{"0.2.0", "20", std::nullopt};
    // Scripted before the click; the result arrives only when the loop runs, so the check count
    // can be read first.
    h.backend->outcomes = {ScriptedUpdater::Found{item}};
    UpdateActionControl::act(h.status());
    EXPECT_EQ(h.backend->userChecks, 1);
    h.loop.runUntilIdle();
    ASSERT_EQ(h.status().phase(), Phase::available("0.2.0"));
    EXPECT_EQ(h.pill(), "Update 0.2.0");
    EXPECT_EQ(h.row(), "Qelvane 0.2.0 is available");
    EXPECT_EQ(h.control(), UpdateActionControl::Kind::install);
    EXPECT_EQ(h.tray(), "Install Update (0.2.0)\u2026");

    // The user installs: the download runs with progress.
    h.updater->userDidMakeChoice(1, item);
    h.updater->willDownloadUpdate(item);
    ASSERT_EQ(h.status().phase(), Phase::downloading("0.2.0"));
    EXPECT_EQ(h.pill(), "Downloading");
    EXPECT_EQ(h.control(), UpdateActionControl::Kind::capsule);
    EXPECT_EQ(UpdateActionControl::capsuleLabel(h.status()), "Downloading\u2026");
    UserDriverTap& tap = h.updater->userDriver();
    tap.showDownloadExpectedLength(1000);
    // 424 of 1000 bytes is 42.4 %, shown as 42.
    tap.showDownloadReceivedData(424);
    EXPECT_EQ(h.pill(), "42%");
    EXPECT_EQ(UpdateActionControl::capsulePercent(h.status()), 42);
    EXPECT_EQ(h.row(), "Downloading 0.2.0");
    // Amounts are increments, not totals: 424 + 576 = 1000 gives 100 %. Read as a total, 576 would
    // show 57 or 58.
    tap.showDownloadReceivedData(576);
    EXPECT_EQ(h.pill(), "100%");
    tap.showDownloadDidStartExtracting();
    EXPECT_EQ(UpdateActionControl::capsuleLabel(h.status()), "Verifying\u2026");
    // The reply is ignored, so the update stays ready and the cues can be read.
    tap.showReadyToInstallAndRelaunch([](bool) {});
    ASSERT_EQ(h.status().phase(), Phase::readyToInstall("0.2.0"));
    EXPECT_EQ(h.pill(), "Install 0.2.0");
    EXPECT_EQ(h.row(), "0.2.0 is ready to install");
    EXPECT_EQ(h.control(), UpdateActionControl::Kind::restart);
    EXPECT_EQ(h.tray(), "Install Update (0.2.0)\u2026");

    // The pill's click reaches the updater too.
    const int before = h.backend->userChecks;
    UpdateFooterPill::click(h.status());
    EXPECT_EQ(h.backend->userChecks, before + 1);
}

// Attention and phase are separate. A scheduled find sets both; the user's attention clears only
// the first, so the footer stops showing the pill while the pill's own title still names the
// available update.
TEST(UpdateCuesEndToEndTest, AScheduledFindRaisesTheBadgeUntilAttention)
{
    Harness h;
    const UpdateItem item{"0.2.0", "20", std::nullopt};
    h.updater->didFindValidUpdate(item);
    // False means the updater keeps the find to its own cues, here the badge, instead of letting
    // it be shown at once.
    EXPECT_FALSE(h.updater->shouldHandleShowingScheduledUpdate(item, false));
    EXPECT_TRUE(h.status().needsAttention());
    EXPECT_TRUE(PanelFooter::face(h.model->navigation(), h.status()).showsPill);
    EXPECT_EQ(h.pill(), "Update 0.2.0");
    h.updater->didReceiveUserAttention(item);
    EXPECT_FALSE(h.status().needsAttention());
    EXPECT_FALSE(PanelFooter::face(h.model->navigation(), h.status()).showsPill);
    EXPECT_EQ(h.pill(), "Update 0.2.0");
}

// The snapshot model alone, with no AppUpdater attached to its status, so clicks have nothing to
// reach and the status can only change through its setters.
TEST(UpdateCuesEndToEndTest, WithoutAnUpdaterNothingActs)
{
    VirtualMainLoop loop;
    auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    UpdateStatus& s = model->updates();
    s.setIsAvailable(false);
    s.setPhase(Phase::idle());
    EXPECT_EQ(SettingsUpdateStatusRow::headline(s), "Off in this build");
    EXPECT_FALSE(UpdateActionControl::look(s).enabled);
    EXPECT_FALSE(SettingsUpdates::downloadsSwitchEnabled(s));
    // No driver: a click does nothing and changes nothing.
    UpdateActionControl::act(s);
    // The pill's click takes the same path as the settings control, so it must also leave the
    // phase idle.
    UpdateFooterPill::click(s);
    EXPECT_EQ(s.phase(), Phase::idle());
    // The switches change only the mirrored flags.
    s.setAutomaticallyChecks(true);
    EXPECT_TRUE(s.automaticallyChecks());
}

} // namespace update_cues_e2e_test
} // namespace qelvane
