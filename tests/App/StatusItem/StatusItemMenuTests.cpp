#include "App/StatusItem/StatusItemAccessibility.h"
#include "Model/StatusItemMenu.h"

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(StatusItemMenuTest, EntriesInOrderWithTheirKeysAndThePauseCheck)
{
    StatusMenuInputs inputs;
    inputs.globalShortcut = "Ctrl+Alt+P";
    inputs.animationPaused = true;
    const StatusMenu menu = makeStatusMenu(inputs);
    struct Row {
        bool separator;
        std::string title;
        std::string shortcut;
        bool checkable;
        bool checked;
    };
    const Row expected[] = {
        {false, "Open Qelvane", "Ctrl+Alt+P", false, false},
        {false, "Shop\u2026", "", false, false},
        {false, "Settings\u2026", "Ctrl+,", false, false},
        {true, "", "", false, false},
        {false, "Open System Monitor", "", false, false},
        {false, "Pause Animation", "", true, true},
        {true, "", "", false, false},
        {false, "Check for Updates\u2026", "", false, false},
        {false, "Quit Qelvane", "Ctrl+Q", false, false},
    };
    ASSERT_EQ(menu.size(), std::size(expected));
    for (std::size_t i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i].separator, expected[i].separator) << i;
        EXPECT_EQ(menu[i].title, expected[i].title) << i;
        EXPECT_EQ(menu[i].shortcut, expected[i].shortcut) << i;
        EXPECT_EQ(menu[i].checkable, expected[i].checkable) << i;
        EXPECT_EQ(menu[i].checked, expected[i].checked) << i;
        EXPECT_EQ(menu[i].action.has_value(), !expected[i].separator) << i;
    }
    EXPECT_EQ(menu[5].action, StatusMenuAction::togglePause);
    EXPECT_FALSE(makeStatusMenu(StatusMenuInputs{}).at(5).checked);
}

TEST(StatusItemMenuTest, TheSystemMonitorEntryIsDisabledWithoutOne)
{
    for (const bool available : {true, false}) {
        StatusMenuInputs inputs;
        inputs.systemMonitorAvailable = available;
        const StatusMenu menu = makeStatusMenu(inputs);
        EXPECT_EQ(menu.at(4).action, StatusMenuAction::openSystemMonitor);
        EXPECT_EQ(menu.at(4).enabled, available);
        // Everything else stays enabled.
        for (std::size_t i : {0u, 1u, 2u, 5u, 8u})
            EXPECT_TRUE(menu.at(i).enabled) << i;
    }
}

TEST(StatusItemMenuTest, UpdateEntryTitleBadgeAndEnabling)
{
    using Phase = UpdateStatus::Phase::Kind;
    struct Case {
        const char* name;
        bool available;
        Phase phase;
        std::optional<std::string> pending;
        std::string title;
        bool enabled;
    };
    const Case cases[] = {
        {"no updater", false, Phase::idle, std::nullopt, "Check for Updates\u2026", false},
        {"idle", true, Phase::idle, std::nullopt, "Check for Updates\u2026", true},
        {"up to date", true, Phase::upToDate, std::nullopt, "Check for Updates\u2026", true},
        {"checking", true, Phase::checking, std::nullopt, "Check for Updates\u2026", false},
        {"failed", true, Phase::failed, std::nullopt, "Check for Updates\u2026", true},
        {"offered", true, Phase::available, "2.1", "Install Update (2.1)\u2026", true},
        {"downloading", true, Phase::downloading, "2.1", "Install Update (2.1)\u2026", false},
        {"ready", true, Phase::readyToInstall, "2.1", "Install Update (2.1)\u2026", true},
        {"installing", true, Phase::installing, "2.1", "Install Update (2.1)\u2026", false},
        {"checking after an offer", true, Phase::checking, "2.1", "Install Update (2.1)\u2026", false},
    };
    for (const Case& c : cases) {
        const StatusMenuUpdates state{
            .isAvailable = c.available, .phase = {c.phase, c.pending.value_or("")}, .canCheck = true};
        const StatusMenuEntry entry = makeUpdateEntry(state, c.pending);
        EXPECT_EQ(entry.title, c.title) << c.name;
        EXPECT_EQ(entry.enabled, c.enabled) << c.name;
        EXPECT_EQ(entry.showsUpdateBadge, c.pending.has_value()) << c.name;
        EXPECT_EQ(entry.badgeDescription, c.pending ? "Update available" : "") << c.name;
        EXPECT_EQ(entry.action, StatusMenuAction::checkForUpdates) << c.name;
    }
}

TEST(StatusItemAccessibilityTest, NameMoodAndTextInWords)
{
    struct Case {
        std::string name;
        MascotMood mood;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"Vadiz", MascotMood::running, "37%", "Vadiz is running, 37%"},
        {"Cat", MascotMood::lowBattery, "", "Cat is lowBattery"},
        {"Shiba", MascotMood::sleeping, "\u2013", "Shiba is sleeping, no reading"},
        {"Fox", MascotMood::overheated, "\u2013  18\u00B0", "Fox is overheated, no reading  18\u00B0"},
        {"Golden Cat", MascotMood::celebrating, "\u219312 Mbps", "Golden Cat is celebrating, \u219312 Mbps"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusAccessibilityValue(c.name, c.mood, c.text), c.expected);
}

} // namespace
} // namespace qelvane
