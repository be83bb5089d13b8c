#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Snapshot/SnapshotContext.h"
#include "Shop/Model/ShopState.h"
#include "UI/Screens/Onboarding/OnboardingFlow.h"
#include "UI/Screens/Processes/ProcessesSnapshotState.h"
#include "UI/Screens/Shop/ShopSnapshotState.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qelvane {

class AppModel;
enum class MetricsFixture;

// The Shop, Processes, Settings and first-run screens for review, each over one of three fixed economies
// (a new user, an ordinary user some weeks in, a user who owns most of the roster). Every scene builds a
// fresh model at each render, so light and dark never share a purchase, an equip or a check-in; building
// the list builds no model. The master catalogue appends these scenes to its own.
struct SecondaryScreenSnapshots {
    enum class Persona { newUser, demo, rich };

    // A render's model with the loop it runs on (nothing drives the loop). Not assignable: the model must
    // go before its loop.
    struct OwnedModel {
        std::unique_ptr<VirtualMainLoop> loop = std::make_unique<VirtualMainLoop>();
        std::unique_ptr<AppModel> app;

        OwnedModel() = default;
        OwnedModel(OwnedModel&&) = default;
        OwnedModel& operator=(OwnedModel&&) = delete;
        ~OwnedModel();

        AppModel& operator*() const { return *app; }
        AppModel* operator->() const { return app.get(); }
    };

    // The persona's shop exactly as described by its tables, anchored at the fixtures' reference date with
    // day keys in the machine's time zone; the ledger's running balances are not yet made to add up.
    static ShopState state(Persona persona);
    // A copy whose ledger sums to the balance: a carryover for the difference goes in front, a day before
    // the oldest line (or the reference date when the ledger is empty), and every running balance is
    // recomputed. The balance itself never changes.
    static ShopState balanced(ShopState state);
    // An in-memory model for one render: the persona's balanced shop, the fixture's metrics and a fresh
    // shell status (login item off, notifications not asked, the default shortcut not registered).
    static OwnedModel model(Persona persona, MetricsFixture fixture);

    // The 32 scenes in their review order.
    static std::vector<SnapshotScene> scenes(const SnapshotContext& context);

    // The builders. A preview mascot the catalogue lacks, or a secret one the persona does not own, gives
    // no preview.
    static SnapshotScene shop(std::string name, Persona persona, MetricsFixture fixture, ShopSnapshotState state,
                              std::optional<MascotID> preview);
    static SnapshotScene purchase(std::string name, double t, MetricsFixture fixture, bool reduceMotion);
    static SnapshotScene equip(std::string name, double t, MetricsFixture fixture);
    static SnapshotScene checkIn(std::string name, double t, MetricsFixture fixture);
    static SnapshotScene processes(std::string name, MetricsFixture fixture, ProcessesSnapshotState state);
    static SnapshotScene settings(std::string name, MetricsFixture fixture, bool expanded,
                                  std::function<void(AppModel&)> configure);
    static SnapshotScene onboarding(std::string name, OnboardingSnapshotState state, MetricsFixture fixture);

    // The models the three celebration scenes render, the action already performed: the demo persona
    // after buying the fox, after equipping the shiba, and after today's check-in (with its reward, 0 when
    // it was refused).
    static OwnedModel purchased(MetricsFixture fixture);
    static OwnedModel equipped(MetricsFixture fixture);
    static std::pair<OwnedModel, std::int64_t> checkedIn(MetricsFixture fixture);

    // The preview a shop scene sets on the model's navigation for `preview`.
    static std::optional<MascotID> previewFor(AppModel& model, const std::optional<MascotID>& preview);
};

} // namespace qelvane
