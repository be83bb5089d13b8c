#include "Debug/UpdateSheets.h"

#include "Model/AppModel.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Views/Ctx.h"
#include "Toolkit/Views/EnvironmentKeys.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/Text.h"
#include "UI/DesignSystem/ThemeSurface.h"
#include "UI/DesignSystem/ThemeTypography.h"
#include "UI/Screens/AppModelKey.h"
#include "UI/Screens/Root/PanelFooter.h"
#include "UI/Screens/Root/PanelTabBar.h"
#include "UI/Screens/Settings/SettingsUpdates.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace qelvane {

using namespace views;
using Phase = UpdateStatus::Phase;

void UpdateSheetState::apply(UpdateStatus& updates) const
{
    updates.setIsAvailable(isAvailable);
    updates.setUpdatedBySystem(updatedBySystem);
    updates.setPhase(phase);
    updates.setLastCheck(lastCheck);
    updates.mirrorAutomaticallyChecks(automaticallyChecks);
    updates.mirrorAutomaticallyDownloads(automaticallyDownloads);
    // The fraction as the updater would publish it: an announced length and the bytes so far.
    if (progress) {
        constexpr std::uint64_t length = 1'000'000;
        updates.apply(UpdateEvent::downloadExpectedLength(length));
        updates.apply(UpdateEvent::downloadReceived(static_cast<std::uint64_t>(*progress * length)));
    }
    if (needsAttention)
        updates.apply(UpdateEvent::of(UpdateEvent::Kind::scheduledUpdateNotShown));
    const bool busy = phase.is(Phase::Kind::downloading) || phase.is(Phase::Kind::installing) ||
        phase.is(Phase::Kind::checking);
    updates.setCanCheck(isAvailable && !busy);
}

namespace {

constexpr double kHour = 3600;

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::function<void(UpdateStatus&)> state(UpdateSheetState s)
{
    return [s](UpdateStatus& updates) { s.apply(updates); };
}

// The models of the render in progress: each row its own, made afresh on every render.
struct RowModels {
    VirtualMainLoop loop;
    std::vector<std::unique_ptr<AppModel>> models;

    AppModel& make(const std::function<void(UpdateStatus&)>& configure)
    {
        models.push_back(AppModel::snapshot(MetricsFixture::normal, loop, {}));
        AppModel& model = *models.back();
        model.settings().general.hasCompletedOnboarding.set(true);
        configure(model.updates());
        return model;
    }
};

View sectionLabel(const std::string& caption, double inset)
{
    gfx::Font font = Theme::Typography::micro();
    font.weight = gfx::FontWeight::semibold;
    return Text(upper(caption)).font(font).foregroundStyle(Hierarchy::tertiary).padding(EdgeInsets{0, inset, 0, 0});
}

} // namespace

std::vector<UpdateCuesSheet::Row> UpdateCuesSheet::rows(Date now)
{
    const std::string v = "0.2.0";
    auto cue = [&](Phase phase, std::optional<double> progress, bool attention) {
        return state({.isAvailable = true,
                      .phase = phase,
                      .lastCheck = now,
                      .automaticallyChecks = true,
                      .automaticallyDownloads = false,
                      .progress = progress,
                      .needsAttention = attention});
    };
    return {
        {"Tab bar: update found by a scheduled check, not seen yet", cue(Phase::available(v), std::nullopt, true)},
        {"Update on offer", cue(Phase::available(v), std::nullopt, false)},
        {"Downloading, 68%", cue(Phase::downloading(v), 0.68, false)},
        {"Background download (no progress)", cue(Phase::downloading(v), std::nullopt, false)},
        {"Ready, installs on quit", cue(Phase::readyToInstall(v), std::nullopt, false)},
        {"Installing", cue(Phase::installing(v), std::nullopt, false)},
        {"Up to date (no pill)", cue(Phase::upToDate(), std::nullopt, false)},
    };
}

View UpdateCuesSheet::make(Date now)
{
    auto held = std::make_shared<RowModels>();
    const std::vector<Row> list = rows(now);
    Children stack;
    stack.add(sectionLabel(list[0].caption, 16));
    AppModel& tabModel = held->make(list[0].configure);
    stack.add(View(PanelTabBar{.select = [](PanelTab) {}}).environment<AppModelKey>(&tabModel));
    stack.add(sectionLabel("Footer pill", 16));
    for (std::size_t i = 1; i < list.size(); ++i) {
        AppModel& model = held->make(list[i].configure);
        stack.add(VStack(HAlign::leading, 2,
                         {Text(list[i].caption)
                              .font(Theme::Typography::micro())
                              .foregroundStyle(Hierarchy::secondary)
                              .padding(EdgeInsets{0, 16, 0, 0}),
                          View(PanelFooter{.scrolledUnder = false})
                              .background(Shape::roundedRect(10).fill(Theme::Surface::panelTint()))
                              .padding(EdgeInsets{0, 6, 0, 6})
                              .environment<AppModelKey>(&model)}));
    }
    stack.add(Spacer(0));
    // The models live as long as the view that reads them.
    return VStack(HAlign::leading, 8, std::move(stack))
        .padding(EdgeInsets{12, 0, 12, 0})
        .frame(View::Flex{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()})
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()))
        .onDisappear([held] {});
}

std::vector<UpdatesSheet::Case> UpdatesSheet::cases(Date now)
{
    const std::string v = "0.2.0";
    auto at = [&](double hours) { return std::optional<Date>(now.addingSeconds(-hours * kHour)); };
    return {
        {"Up to date", state({.phase = Phase::upToDate(), .lastCheck = at(2)})},
        {"Checking", state({.phase = Phase::checking(), .lastCheck = at(26)})},
        {"Update found (window dismissed, or a gentle reminder)",
         state({.phase = Phase::available(v), .lastCheck = at(0.1)})},
        {"Downloading, the updater reports 42%",
         state({.phase = Phase::downloading(v), .lastCheck = now, .progress = 0.42})},
        {"Downloading in the background (no progress)",
         state({.phase = Phase::downloading(v), .lastCheck = now, .automaticallyDownloads = true})},
        {"Downloaded and verified",
         state({.phase = Phase::readyToInstall(v), .lastCheck = now, .automaticallyDownloads = true})},
        {"Installing", state({.phase = Phase::installing(v), .lastCheck = now})},
        {"Offline / feed unreachable",
         state({.phase = Phase::failed("Couldn't reach the update server"), .lastCheck = at(72)})},
        {"Never checked, automatic checks off", state({.phase = Phase::idle(), .automaticallyChecks = false})},
        {"Not updating itself (a build tree, or a build without a feed)",
         state({.isAvailable = false, .phase = Phase::idle(), .automaticallyChecks = false})},
        {"Installed by the package manager",
         state({.isAvailable = false, .phase = Phase::idle(), .automaticallyChecks = false, .updatedBySystem = true})},
    };
}

View UpdatesSheet::make(Date now)
{
    auto held = std::make_shared<RowModels>();
    Children stack;
    for (const Case& c : cases(now)) {
        AppModel& model = held->make(c.configure);
        stack.add(VStack(HAlign::leading, 4,
                         {sectionLabel(c.id, 4), View(SettingsUpdates{}).environment<AppModelKey>(&model)}));
    }
    stack.add(Spacer(0));
    return VStack(HAlign::leading, 12, std::move(stack))
        .padding(12)
        .frame(View::Flex{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()})
        .background(Shape::rect().fill(Theme::Surface::snapshotMaterial()))
        .onDisappear([held] {});
}

} // namespace qelvane
