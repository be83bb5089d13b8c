#pragma once

#include "Toolkit/Views/View.h"
#include "UI/Screens/Onboarding/OnboardingFlow.h"

#include <memory>
#include <optional>
#include <string>

namespace qelvane {

class AppModel;

// A frozen first-run moment for captures; none live.
struct OnboardingSnapshotStateKey {
    using Value = std::optional<OnboardingSnapshotState>;
    static Value defaultValue() { return std::nullopt; }
};

// The first run, in place of the panel's tabs until it is done: the diorama with the step badge, the page
// of the step (meet, the speed demo, the gift and launch at login) and the footer with the step dots,
// Back and Next or "Let's go" (Return is the default action). Needs the root model in AppModelKey.
struct OnboardingView {
    bool operator==(const OnboardingView&) const = default;

    static constexpr double width = 376;
    static constexpr double dioramaHeight = 196;
    static constexpr double footerHeight = 64;
    static constexpr double pageMinHeight = 262;

    struct Local {
        // Shared so that the appear and disappear actions, which may run after the view has gone, hold it
        // weakly.
        std::shared_ptr<OnboardingFlow> flow;
    };
    // The flow over the model (what the view makes on its first evaluation).
    static std::unique_ptr<OnboardingFlow> makeFlow(AppModel& model, MainLoop* loop);
    // The step badge: gone once the outro runs (or a frozen state has one).
    static double badgeOpacity(bool finishing, const std::optional<OnboardingSnapshotState>& frozen)
    {
        return finishing || (frozen && frozen->outroT) ? 0 : 1;
    }
    // The mascot's catalogue name, or its identifier capitalised.
    static std::string mascotName(AppModel& model);

    views::View body(views::Ctx& cx, Local& local) const;
};

} // namespace qelvane
