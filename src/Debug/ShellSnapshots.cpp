#include "Debug/ShellSnapshots.h"

#include "Model/AppInfo.h"
#include "Model/AppModel.h"
#include "UI/StatusItem/StatusItemContent.h"
#include "UI/StatusItem/StatusItemText.h"
#include "Core/Util/RasterLock.h"
#include "Debug/Release/AppIconArt.h"
#include "Debug/Shell/ShellPreviews.h"
#include "Mascot/Characters/MascotRoster.h"
#include "Mascot/Model/MascotCharacter.h"
#include "Mascot/Model/MascotLibrary.h"
#include "Mascot/Render/MascotRenderer.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/RasterCanvas.h"

#include <cmath>

namespace qelvane {

namespace shell_snapshots {

using gfx::Color;

MascotID shownMascot(AppModel& model) { return model.mascot().tryOn().value_or(model.mascot().equipped()); }

// The item of one row: its picture and its width in points.
struct Item {
    std::optional<gfx::Image> image;
    double width = 0;
};

StatusItemLayout layoutOf(const ShellSnapshots::Row& row, gfx::Size mascotSize, StickyTextWidths& widths)
{
    StatusItemLayout layout;
    layout.mascotSize = mascotSize;
    layout.textWidth = row.text.empty() ? 0 : widths.reservedWidth(row.metric, row.text);
    layout.textLeading = row.leading;
    layout.showsMascot = row.mascot || row.text.empty();
    return layout;
}

Item item(const ShellSnapshots::Row& row, bool dark, const MascotID& mascot, MascotRenderer& renderer)
{
    const MascotCharacter& character = MascotRoster::library().character(mascot);
    StickyTextWidths widths(StatusItemContent::measureText);
    const StatusItemLayout layout = layoutOf(row, character.menuBarSize(), widths);
    StatusItemContent content(2);
    content.setTint(dark ? Color::white() : Color::black());
    content.setBounds({layout.length(), 24});
    content.setLayout(layout);
    const MascotFrameList frames = renderer.menuBarFrames(mascot, row.mood, {}, 0, false, false);
    if (!frames.empty())
        content.show(frames[frames.size() < 3 ? 0 : frames.size() / 3]);
    content.setText(row.text);
    content.rasterizeText();
    return {content.compose(), layout.length()};
}

} // namespace shell_snapshots

const std::vector<ShellSnapshots::Row>& ShellSnapshots::rows()
{
    using M = MenuBarTextMetric;
    static const std::vector<Row> table{
        {"mascot", M::none, "", false, true, false, MascotMood::running},
        {"cpu right", M::cpu, "7%", false, true, false, MascotMood::running},
        {"cpu right 100%", M::cpu, "100%", false, true, false, MascotMood::panic},
        {"temp left", M::cpuTemperature, "97\u00B0C", true, true, false, MascotMood::overheated},
        {"temp, no reading", M::cpuTemperature, "\u2013", false, true, false, MascotMood::running},
        {"network", M::network, "\u21932.4 MB/s", false, true, false, MascotMood::running},
        {"battery", M::battery, "9%", false, true, false, MascotMood::lowBattery},
        {"text only", M::memory, "61%", false, false, false, MascotMood::running},
        {"sleeping", M::none, "", false, true, false, MascotMood::sleeping},
        {"panel open", M::cpu, "34%", false, true, true, MascotMood::running},
    };
    return table;
}

double ShellSnapshots::itemWidth(const Row& row, double mascotWidth)
{
    StickyTextWidths widths(StatusItemContent::measureText);
    return shell_snapshots::layoutOf(row, {mascotWidth, 18}, widths).length();
}

std::vector<Alert> ShellSnapshots::sampleAlerts()
{
    AlertPreferences preferences;
    preferences.highCPU = true;
    preferences.highCPUThreshold = 0.9;
    preferences.highCPUSustain = 120;
    preferences.highTemperature = true;
    preferences.batteryLow = true;
    preferences.batteryLowThreshold = 15;
    preferences.batteryFull = false;
    preferences.diskAlmostFull = true;
    preferences.diskFreeThresholdGB = 10;
    preferences.memoryCritical = true;
    preferences.achievementUnlocked = true;
    AlertRules rules(preferences, "Vadiz");

    std::vector<Alert> alerts;
    const auto keep = [&alerts](const std::vector<AlertDecision>& decisions) {
        for (const AlertDecision& decision : decisions)
            if (const Alert* alert = decision.alert())
                alerts.push_back(*alert);
    };
    const Date t0 = MetricsFixtures::referenceDate();
    keep(rules.evaluate(MetricsFixtures::snapshot(MetricsFixture::hot), t0, false));
    keep(rules.evaluate(MetricsFixtures::snapshot(MetricsFixture::lowBattery), t0.addingSeconds(60), false));
    MetricsSnapshot cool = MetricsFixtures::snapshot(MetricsFixture::stress);
    cool.thermal.state = ThermalState::nominal;
    cool.thermal.cpuC = 70;
    cool.thermal.cpuMaxC = 70;
    cool.thermal.socC = 60;
    cool.battery.reset();
    keep(rules.evaluate(cool, t0.addingSeconds(120), false));
    keep(rules.evaluate(cool, t0.addingSeconds(135), false));
    if (preferences.achievementUnlocked)
        keep(rules.event(AppEvent::achievementUnlocked(AchievementID::marathon), t0.addingSeconds(200), false));
    return alerts;
}

std::optional<gfx::Image> ShellSnapshots::statusItemSheet(AppModel& model)
{
    using namespace shell_snapshots;
    std::optional<gfx::Image> sheet = gfx::Image::create(868, 764, 2.0);
    if (!sheet)
        return std::nullopt;
    const MascotID mascot = shownMascot(model);
    MascotRenderer& renderer = model.renderer();
    RasterLock::run([&] {
        gfx::RasterCanvas canvas(*sheet); // points, y up from the bottom left
        canvas.fillRect({0, 0, 434, 382}, Color::rgb8(244, 241, 250));
        const gfx::Font caption = gfx::Font::system(11, gfx::FontWeight::medium);
        const Color grey = Color::grey(0.35);
        canvas.drawText("light menu bar", caption, grey, {130, 358});
        canvas.drawText("dark menu bar", caption, grey, {280, 358});
        const std::vector<Row>& table = rows();
        for (std::size_t i = 0; i < table.size(); ++i) {
            const Row& row = table[i];
            const double y = 328 - 34.0 * double(i);
            canvas.drawText(row.label, caption, grey, {12, y + 5});
            for (int k = 0; k < 2; ++k) {
                const bool dark = k == 1;
                const gfx::Rect bar{122 + 150.0 * k, y, 142, 24};
                const gfx::Path barPath = gfx::Path::roundedRect(bar, 4);
                const gfx::Gradient fill = dark
                    ? gfx::Gradient::twoColors(Color::rgb8(30, 34, 51), Color::rgb8(58, 53, 80))
                    : gfx::Gradient::twoColors(Color::rgb8(220, 230, 245), Color::rgb8(243, 233, 242));
                canvas.fillPath(barPath, gfx::LinearGradient{fill, {bar.x, 0}, {bar.x + bar.width, 0}, {}});
                const Item drawn = item(row, dark, mascot, renderer);
                const double x = bar.x + bar.width - 10 - drawn.width;
                if (row.highlighted)
                    canvas.fillPath(gfx::Path::roundedRect({x, y + 2, drawn.width, 20}, 5),
                                    dark ? Color::grey(1, 0.2) : Color::grey(0, 0.1));
                if (drawn.image) {
                    gfx::CanvasStateSaver saved(canvas);
                    // The tray's ink: black at 0.85 on the light bar, white on the dark one.
                    canvas.setAlpha(dark ? 1.0 : 0.85);
                    canvas.drawImage(*drawn.image, {x, y, drawn.width, 24});
                }
            }
        }
    });
    return sheet;
}

std::vector<SnapshotScene> ShellSnapshots::scenes(const SnapshotContext& context)
{
    AppModel* model = &context.model;
    const std::vector<SnapshotAppearance> both{SnapshotAppearance::light, SnapshotAppearance::dark};
    std::vector<SnapshotScene> scenes;
    scenes.push_back(SnapshotScene::image("shell-appicon", {}, 1,
                                          [](std::optional<SnapshotAppearance>) { return AppIconArt::render(1024); }));
    scenes.push_back(SnapshotScene::image(
        "shell-statusitem", {}, 1, [model](std::optional<SnapshotAppearance>) { return statusItemSheet(*model); }));
    scenes.push_back(SnapshotScene::view("shell-notifications", std::nullopt, both, [model](SnapshotAppearance) {
        return views::View(
            NotificationBannersPreview{sampleAlerts(), shell_snapshots::shownMascot(*model), &model->renderer()});
    }));
    scenes.push_back(SnapshotScene::view("shell-about", SnapshotSize{376, 240}, both, [model](SnapshotAppearance) {
        return views::View(AboutCardPreview::of(AppInfo::current(), model->shell()));
    }));
    scenes.push_back(SnapshotScene::view("shell-shortcut-recorder", SnapshotSize{376, 432}, both,
                                         [](SnapshotAppearance) { return views::View(ShortcutRecorderSheet{}); }));
    return scenes;
}

} // namespace qelvane
