#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Snapshot/SnapshotContext.h"
#include "Shop/Model/ShopState.h"
#include "UI/Screens/Shop/ShopSnapshotState.h"

#include <memory>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

class AppModel;
class Shop;
enum class MetricsFixture;

// The economy's scene catalogue: debug sheets of the demo economies (earnings, catalog, a golden fish's
// swim, a 30-day simulation), the panel's Shop tab for three demo profiles, the header's preview guard and
// follow-up frames of the Shop screen (an owned secret, a purchase under Reduce Motion, the clock behind,
// the hero morph, shop-file notices, the streak saver). Light and dark at scale 2; demo shops, models and
// the simulation are built when the scenes are listed, and only the drawing waits for a render.
struct ShopSnapshots {
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);

    // A raw value as scene names carry it: each capital becomes "-" and its lower case ("saverUsed" ->
    // "saver-used"); everything else stays.
    static std::string kebab(const std::string& raw);

    // The rule the guard checks; tests swap it for a broken one. Unset means `ShopScreen::preview`.
    using PreviewRule = std::function<std::optional<MascotID>(const std::optional<MascotID>&, const Shop&)>;
    static PreviewRule& previewRuleForTesting();

    struct GuardCheck {
        std::string name;
        bool passed = false;
    };
    // The guard's four checks, in order, over the mid-game demo shop and a shop that owns the secret.
    static std::vector<GuardCheck> guardChecks(const Shop& midGame, const Shop& ownedSecret);

    // A streak of five that missed yesterday, check-in still open today: what the streak saver bridges.
    static ShopState missedYesterday();
    // The state with its ledger made to sum to its balance: an opening carryover for the difference a day
    // before the earliest line (or before the reference date), running balances recomputed.
    static ShopState balanced(ShopState state);
    // One model the catalogue shows on the Shop tab, with its frozen Shop state.
    struct PanelModel {
        std::string name;
        std::shared_ptr<AppModel> model;
        ShopSnapshotState state;
    };
    // The models of the notice and streak-saver scenes, in scene order.
    static std::vector<PanelModel> noticeModels(MetricsFixture fixture);

    // The hero frame's name for a morph progress: whole percent, truncated.
    static std::string heroName(double progress);
};

} // namespace qelvane
