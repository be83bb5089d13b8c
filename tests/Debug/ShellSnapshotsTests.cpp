#include "Model/AppModel.h"
#include "UI/StatusItem/StatusItemContent.h"
#include "UI/StatusItem/StatusItemText.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Debug/Shell/ShellPreviews.h"
#include "Debug/ShellSnapshots.h"
#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/SnapshotSceneRenderer.h"
#include "Support/ShownTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qelvane {
namespace shell_snapshots_test {

TEST(ShellSnapshotsTest, SampleAlertsPostInScriptOrder)
{
    const std::vector<Alert> alerts = ShellSnapshots::sampleAlerts();
    std::vector<AlertKind> kinds;
    std::vector<std::string> titles;
    for (const Alert& alert : alerts) {
        kinds.push_back(alert.kind);
        titles.push_back(alert.title);
    }
    EXPECT_EQ(kinds,
              (std::vector<AlertKind>{AlertKind::highTemperature, AlertKind::batteryLow, AlertKind::memoryCritical,
                                      AlertKind::achievement}));
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Vadiz is overheating", "Battery low: 9%", "Memory pressure is critical",
                                        "Achievement unlocked: Marathon"}));
    // Deterministic: a second run gives the same banners.
    EXPECT_EQ(ShellSnapshots::sampleAlerts(), alerts);
}

TEST(ShellSnapshotsTest, SheetRowTable)
{
    const std::vector<ShellSnapshots::Row>& rows = ShellSnapshots::rows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front().label, "mascot");
    EXPECT_EQ(rows.back().label, "panel open");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].leading, i == 3) << i;
        EXPECT_EQ(rows[i].highlighted, i == 9) << i;
        EXPECT_EQ(!rows[i].mascot, i == 7) << i;
        EXPECT_EQ(rows[i].text.empty(), i == 0 || i == 8) << i;
    }
    EXPECT_EQ(rows[4].text, "\u2013");
    EXPECT_EQ(rows[5].text, "\u21932.4 MB/s");
}

TEST(ShellSnapshotsTest, ItemWidths)
{
    gfx::ensureGuiApplication();
    const std::vector<ShellSnapshots::Row>& rows = ShellSnapshots::rows();
    // The mascot alone: a 30-point mascot and the 8-point margin.
    EXPECT_EQ(ShellSnapshots::itemWidth(rows[0], 30), 38);
    EXPECT_EQ(ShellSnapshots::itemWidth(rows[8], 30.4), 39);
    // Text only: the margin and the reserved width (the widest memory sample or the text, rounded up).
    double reserved = std::ceil(StatusItemContent::measureText("61%"));
    for (const std::string& sample : statusSampleStrings(MenuBarTextMetric::memory))
        reserved = std::max(reserved, std::ceil(StatusItemContent::measureText(sample)));
    EXPECT_EQ(ShellSnapshots::itemWidth(rows[7], 30), std::ceil(8 + reserved));
    // Mascot and text: margin, mascot, gap and text.
    double cpu = std::ceil(StatusItemContent::measureText("100%"));
    for (const std::string& sample : statusSampleStrings(MenuBarTextMetric::cpu))
        cpu = std::max(cpu, std::ceil(StatusItemContent::measureText(sample)));
    EXPECT_EQ(ShellSnapshots::itemWidth(rows[2], 30), std::ceil(30 + 8 + 4 + cpu));
    EXPECT_EQ(ShellSnapshots::itemWidth(rows[1], 30), ShellSnapshots::itemWidth(rows[2], 30));
}

TEST(ShellSnapshotsTest, AboutCardValues)
{
    EXPECT_EQ(AboutCardPreview::shortcut(false, {"Ctrl", "Alt", "P"}), "off");
    EXPECT_EQ(AboutCardPreview::shortcut(true, {"Ctrl", "Alt", "P"}), "Ctrl+Alt+P");
    EXPECT_EQ(AboutCardPreview::loginItem(LoginItemState::disabled), "Off");
    EXPECT_EQ(AboutCardPreview::loginItem(LoginItemState::enabled), "On");
    EXPECT_EQ(AboutCardPreview::loginItem(LoginItemState::requiresApproval), "Allow in the desktop's settings");
    EXPECT_EQ(AboutCardPreview::loginItem(LoginItemState::unavailable), "Unavailable for this copy");
    EXPECT_EQ(AboutCardPreview::notificationsText(NotificationPermission::notDetermined), "Not asked yet");
    EXPECT_EQ(AboutCardPreview::notificationsText(NotificationPermission::denied), "No notification service");
    EXPECT_EQ(AboutCardPreview::notificationsText(NotificationPermission::authorized), "Allowed");
    EXPECT_EQ(AboutCardPreview::notificationsText(NotificationPermission::provisional), "Delivered quietly");
    AppInfo info;
    info.minimumSystemVersion = "Debian 12";
    EXPECT_EQ(AboutCardPreview::requires_(info), "Debian 12 or later");
    ShellStatus shell;
    const AboutCardPreview card = AboutCardPreview::of(info, shell);
    EXPECT_FALSE(card.hotKeyRegistered);
    EXPECT_EQ(card.launchAtLogin, LoginItemState::disabled);
}

TEST(ShellSnapshotsTest, RecorderCasesKeepTheStoredCombos)
{
    const auto cases = ShortcutRecorderSheet::standardCases();
    ASSERT_EQ(cases.size(), 9u);
    EXPECT_EQ(cases[0].combo, (HotKeyCombo{35, 0x0900}));
    EXPECT_EQ(cases[1].combo, (HotKeyCombo{49, 0x1200}));
    EXPECT_EQ(cases[2].combo, (HotKeyCombo{49, 0x1000}));
    EXPECT_EQ(cases[2].caption, "A desktop shortcut (" + cases[2].combo.keycaps()[0] + "+Space)");
    EXPECT_TRUE(cases[2].conflict);
    EXPECT_EQ(cases[4].held, (std::vector<std::string>{"Super", "Alt"}));
    EXPECT_EQ(cases[6].phase, RecorderPhase::reserved(HotKeyReservation::appShortcut));
    EXPECT_EQ(cases[7].phase, RecorderPhase::reserved(HotKeyReservation::typing));
    EXPECT_FALSE(cases[8].enabled);
    EXPECT_TRUE(std::all_of(cases.begin(), cases.end() - 1, [](const auto& c) { return c.enabled; }));
}

TEST(ShellSnapshotsTest, RecorderSheetShowsEveryTextWhole)
{
    gfx::ensureGuiApplication();
    views::Host host(views::View(ShortcutRecorderSheet{ShortcutRecorderSheet::standardCases()}));
    host.update(views::Proposal{376.0, 432.0});
    EXPECT_EQ(test::cutTexts(host), std::vector<std::string>{});
    std::vector<std::string> captions;
    for (const test::ShownText& t : test::shownTexts(host))
        captions.push_back(t.text);
    for (const auto& c : ShortcutRecorderSheet::standardCases())
        EXPECT_NE(std::find(captions.begin(), captions.end(), c.caption), captions.end()) << c.caption;
}

TEST(ShellSnapshotsTest, ScenesAndTheirPictures)
{
    gfx::ensureGuiApplication();
    VirtualMainLoop loop;
    const auto model = AppModel::snapshot(MetricsFixture::normal, loop, {});
    const std::vector<SnapshotScene> scenes = ShellSnapshots::scenes({*model, MetricsFixture::normal});
    std::vector<std::string> names;
    for (const SnapshotScene& scene : scenes)
        names.push_back(scene.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"shell-appicon", "shell-statusitem", "shell-notifications", "shell-about",
                                        "shell-shortcut-recorder"}));
    EXPECT_TRUE(scenes[0].appearances.empty());
    EXPECT_TRUE(scenes[1].appearances.empty());
    EXPECT_EQ(scenes[0].scale, 1);
    const auto sheet = ShellSnapshots::statusItemSheet(*model);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->widthPx(), 868);
    EXPECT_EQ(sheet->heightPx(), 764);
    // Only the last row's light bar carries the pressed highlight: its item area is darker than the
    // same spot of the row above.
    const auto luminance = [&](double xPt, double yPt) {
        const gfx::Color c = sheet->pixel(int(xPt * 2), int(yPt * 2));
        return c.r + c.g + c.b;
    };
    const double highlightX = 122 + 142 - 10 - 3; // just inside the item's right end
    EXPECT_LT(luminance(highlightX, 328 - 34 * 9 + 3), luminance(highlightX, 328 - 34 * 8 + 3) - 0.1);
    const SnapshotEnvironment environment{.isSnapshot = true, .displayDate = MetricsFixtures::referenceDate()};
    for (std::size_t i = 2; i < scenes.size(); ++i) {
        const auto light = views::renderViewScene(scenes[i], SnapshotAppearance::light, environment);
        const auto dark = views::renderViewScene(scenes[i], SnapshotAppearance::dark, environment);
        ASSERT_TRUE(light && dark) << scenes[i].name;
        EXPECT_FALSE(light->pixelsEqual(*dark)) << scenes[i].name;
    }
}

} // namespace shell_snapshots_test
} // namespace qelvane
