/*
 * Checks the observable state that ShellStatus holds for the login item, notifications and the
 * shortcut: its defaults, its ready-made snapshot, and which writes reach a reader.
 * notificationsAfter() tracks a read, performs one write and returns how often the tracker was
 * told, so a table of writes can be compared with expected counts. The raw names of the states are
 * pinned as well.
 */
#include "Model/ShellStatus.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qelvane;

namespace {

// How many times a tracked read of `read` is told of a change after `write`.
int notificationsAfter(const std::function<void()>& read, const std::function<void()>& write)
{
    int count = 0;
    // The handle stays in scope while write() runs, and the callback counts into a local, so both
    // must end with this function.
    auto tracking = withObservationTracking(read, [&] { ++count; });
    write();
    return count;
}

} // namespace

TEST(ShellStatus, FreshInstanceShowsDefaults)
{
    ShellStatus status;
    EXPECT_EQ(status.launchAtLogin.get(), LoginItemState::disabled);
    EXPECT_EQ(status.notifications.get(), NotificationPermission::notDetermined);
    EXPECT_FALSE(status.hotKeyRegistered.get());
    EXPECT_EQ(status.hotKeyKeycaps.get(), (std::vector<std::string>{"Ctrl", "Alt", "P"}));
    EXPECT_FALSE(status.hotKeyConflict.get());
    EXPECT_FALSE(status.recordingShortcut.get());
}

TEST(ShellStatus, SnapshotShowsHealthyServices)
{
    const auto status = ShellStatus::snapshot();
    EXPECT_EQ(status->launchAtLogin.get(), LoginItemState::enabled);
    EXPECT_EQ(status->notifications.get(), NotificationPermission::authorized);
    EXPECT_TRUE(status->hotKeyRegistered.get());
    // Compares with defaultKeycaps(), whereas the fresh instance above is held to literal labels.
    EXPECT_EQ(status->hotKeyKeycaps.get(), ShellStatus::defaultKeycaps());
    EXPECT_FALSE(status->hotKeyConflict.get());
    EXPECT_FALSE(status->recordingShortcut.get());
}

TEST(ShellStatus, ReadersHearOnlyRealChanges)
{
    struct Case {
        const char* name;
        std::function<void(ShellStatus&)> write;
        int expected;
    };
    // Expected counts rest on the defaults of a fresh status: disabled, notDetermined, false flags
    // and Ctrl, Alt, P. Changing a default can turn a "same" case into a real change.
    const Case cases[] = {
        {"same login state", [](ShellStatus& s) { s.launchAtLogin.set(LoginItemState::disabled); }, 0},
        {"new login state", [](ShellStatus& s) { s.launchAtLogin.set(LoginItemState::requiresApproval); }, 1},
        {"same permission", [](ShellStatus& s) { s.notifications.set(NotificationPermission::notDetermined); }, 0},
        {"same flag", [](ShellStatus& s) { s.hotKeyConflict.set(false); }, 0},
        {"new flag", [](ShellStatus& s) { s.recordingShortcut.set(true); }, 1},
        {"equal keycaps",
         [](ShellStatus& s) {
             s.hotKeyKeycaps.set({"Ctrl", "Alt", "P"});
         },
         0},
        {"one label differs",
         [](ShellStatus& s) {
             s.hotKeyKeycaps.set({"Ctrl", "Alt", "O"});
         },
         1},
        {"longer list",
         [](ShellStatus& s) {
             s.hotKeyKeycaps.set({"Super", "Ctrl", "Alt", "P"});
         },
         1},
        {"shorter list",
         [](ShellStatus& s) {
             s.hotKeyKeycaps.set({"Ctrl", "P"});
         },
         1},
    };
    for (const auto& c : cases) {
        // A new status for each case keeps one write from becoming the starting value of the next.
        ShellStatus status;
        const int heard = notificationsAfter(
            [&] {
                // Only values read here are tracked. hotKeyRegistered is not among them, so a case
                // that writes it would count 0 until it is read here too.
                status.launchAtLogin.get();
                status.notifications.get();
                status.hotKeyKeycaps.get();
                status.hotKeyConflict.get();
                status.recordingShortcut.get();
            },
            [&] { c.write(status); });
        EXPECT_EQ(heard, c.expected) << c.name;
    }
}

TEST(ShellStatus, StatesHaveTheirNamesAsRawText)
{
    EXPECT_EQ(rawValue(LoginItemState::requiresApproval), "requiresApproval");
    EXPECT_EQ(rawValue(LoginItemState::unavailable), "unavailable");
    EXPECT_EQ(rawValue(NotificationPermission::provisional), "provisional");
    // The reverse direction: text goes back to the state it names.
    EXPECT_EQ(fromRawValue<NotificationPermission>("denied"), NotificationPermission::denied);
}
