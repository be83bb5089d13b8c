#pragma once

#include "Model/AppModel.h"
#include "Core/Runtime/Log.h"
#include "FormHarness.h"
#include "Toolkit/Views/Semantics.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Common/OverviewCardKeys.h"
#include "UI/Screens/Details/DetailBodyKey.h"
#include "UI/Screens/Root/DetailRouter.h"
#include "UI/Screens/Root/OverviewCardViews.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qelvane::uitest {

// Heights the panel's root asks for.
struct RecordingActions final : AppActions {
    std::vector<double>* heights;
    int* monitors;
    int* quits;
    RecordingActions(std::vector<double>* h, int* m, int* q) : heights(h), monitors(m), quits(q) {}
    void setPreferredPanelHeight(double heightPt) override { heights->push_back(heightPt); }
    void openActivityMonitor() override { ++*monitors; }
    bool canOpenActivityMonitor() const override { return monitorFound; }
    bool monitorFound = true;
    void quitApp() override { ++*quits; }
};

struct CapturedShellLog final : LogSink {
    std::vector<std::string> lines;
    void write(const LogEntry& entry) override
    {
        if (entry.category == "shell")
            lines.push_back(entry.message);
    }
};

// The snapshot model (fixture metrics, the mid-game shop, onboarding done unless asked otherwise) on the
// harness's loop, with recording actions, and views mounted with it in their environment.
struct PanelHarness : FormHarness {
    std::vector<double> heights;
    int monitors = 0;
    int quits = 0;
    std::unique_ptr<AppModel> model;
    RecordingActions* actions = nullptr; // the model's

    explicit PanelHarness(bool onboarded = true)
    {
        const std::vector<std::string> args{"-general.hasCompletedOnboarding", onboarded ? "true" : "false"};
        model = AppModel::snapshot(MetricsFixture::normal, loop, args);
        auto recording = std::make_unique<RecordingActions>(&heights, &monitors, &quits);
        actions = recording.get();
        model->setActions(std::move(recording));
    }
    ~PanelHarness() { host.reset(); }

    // With the cards and detail bodies the panel's root hands down, so a grid or a detail page mounted on
    // its own draws what it does in the panel.
    views::Env env(bool snapshot = false) const
    {
        return views::Env()
            .with<AppModelKey>(model.get())
            .with<views::IsSnapshotKey>(snapshot)
            .with<OverviewCardViewsKey>(&OverviewCardViews::make)
            .with<DetailBodyKey>(&DetailRouter::body);
    }
    PanelNavigation& nav() { return model->navigation(); }

    // The window frame of the accessibility element labelled `label`, if one is exposed.
    std::optional<views::Rect> element(const std::string& label) const
    {
        std::optional<views::Rect> found;
        const std::function<void(const std::vector<views::SemanticElement>&)> walk =
            [&](const std::vector<views::SemanticElement>& elements) {
                for (const auto& e : elements) {
                    if (!found && e.label == label)
                        found = e.frame;
                    walk(e.children);
                }
            };
        walk(views::semanticsOf(*host));
        return found;
    }
};

} // namespace qelvane::uitest
