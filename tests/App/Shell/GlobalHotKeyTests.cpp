#include "App/Shell/GlobalHotKey.h"

#include "Model/ShellStatus.h"
#include "App/Shell/ShellTestSupport.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/GeneralSettings.h"

#include <gtest/gtest.h>

using namespace qelvane;
using Caps = std::vector<std::string>;
using Registration = test::FakeHotKeyRegistrar::Registration;

namespace {

struct HotKeyFixture : ::testing::Test {
    HotKeyFixture() { hotKey.start(); }

    void settle() { loop.runUntilIdle(); }

    VirtualMainLoop loop;
    test::ShellLines log;
    GeneralSettings settings{DefaultsStore::ephemeral({})};
    ShellStatus status;
    test::FakeHotKeyRegistrar registrar;
    test::FakeSystemShortcuts system;
    int presses = 0;
    GlobalHotKey hotKey{settings, status, {loop, registrar, system}, [this] { ++presses; }};
};

} // namespace

TEST_F(HotKeyFixture, DefaultsRegisterCtrlAltP)
{
    EXPECT_EQ(registrar.current, (Registration{35, 2304}));
    EXPECT_EQ(hotKey.registeredCombo(), HotKeyCombo::defaultCombo());
    EXPECT_EQ(status.hotKeyKeycaps.get(), (Caps{"Ctrl", "Alt", "P"}));
    EXPECT_TRUE(status.hotKeyRegistered.get());
    EXPECT_FALSE(status.hotKeyConflict.get());
    EXPECT_EQ(log.take(), std::vector<std::string>{"hotkey Ctrl+Alt+P registered: true"});
    registrar.press();
    EXPECT_EQ(presses, 1);
}

TEST_F(HotKeyFixture, SwitchingOffUnregistersAndOnRegistersAgain)
{
    log.take();
    status.hotKeyConflict.set(true);
    settings.globalShortcutEnabled.set(false);
    settle();
    EXPECT_EQ(registrar.current, std::nullopt);
    EXPECT_EQ(hotKey.registeredCombo(), std::nullopt);
    EXPECT_FALSE(status.hotKeyRegistered.get());
    EXPECT_FALSE(status.hotKeyConflict.get());
    EXPECT_EQ(status.hotKeyKeycaps.get(), (Caps{"Ctrl", "Alt", "P"}));
    EXPECT_TRUE(log.take().empty()) << "no line while the shortcut is off";
    registrar.press();
    EXPECT_EQ(presses, 0);

    settings.globalShortcutEnabled.set(true);
    settle();
    EXPECT_EQ(registrar.current, (Registration{35, 2304}));
    EXPECT_TRUE(status.hotKeyRegistered.get());
    EXPECT_EQ(log.take(), std::vector<std::string>{"hotkey Ctrl+Alt+P registered: true"});
}

TEST_F(HotKeyFixture, RecordingDropsTheShortcutUntilItStops)
{
    log.take();
    status.recordingShortcut.set(true);
    settle();
    EXPECT_EQ(registrar.current, std::nullopt);
    EXPECT_FALSE(status.hotKeyRegistered.get());
    // The recorder saves a new combination while recording: keycaps follow, nothing registers yet.
    settings.globalShortcutKeyCode.set(40);
    settings.globalShortcutModifiers.set(6144);
    settle();
    EXPECT_EQ(registrar.current, std::nullopt);
    EXPECT_EQ(status.hotKeyKeycaps.get(), (Caps{"Super", "Alt", "K"}));
    status.recordingShortcut.set(false);
    settle();
    EXPECT_EQ(registrar.current, (Registration{40, 6144}));
    EXPECT_TRUE(status.hotKeyRegistered.get());
    EXPECT_EQ(log.take(), std::vector<std::string>{"hotkey Super+Alt+K registered: true"});
}

TEST_F(HotKeyFixture, UnchangedCombinationIsNotRegisteredAgain)
{
    const int registered = registrar.registerCalls;
    const int unregistered = registrar.unregisterCalls;
    log.take();
    // An equal value of a read setting still re-runs the body: the store changed underneath.
    settings.globalShortcutKeyCode.set(36);
    settings.globalShortcutKeyCode.set(35);
    settle();
    EXPECT_EQ(registrar.registerCalls, registered);
    EXPECT_EQ(registrar.unregisterCalls, unregistered);
    EXPECT_EQ(log.take(), std::vector<std::string>{"hotkey Ctrl+Alt+P registered: true"});
}

TEST_F(HotKeyFixture, ChangedCombinationReplacesTheRegistration)
{
    settings.globalShortcutModifiers.set(0x1100); // Super+Ctrl+P
    settle();
    EXPECT_EQ(registrar.current, (Registration{35, 0x1100}));
    EXPECT_EQ(registrar.unregisterCalls, 1);
    EXPECT_EQ(status.hotKeyKeycaps.get(), (Caps{"Super", "Ctrl", "P"}));
    // An unusable stored combination falls back to the default.
    settings.globalShortcutModifiers.set(512);
    settle();
    EXPECT_EQ(registrar.current, (Registration{35, 2304}));
    EXPECT_EQ(settings.globalShortcutModifiers.peek(), 512) << "the stored value is left alone";
}

TEST_F(HotKeyFixture, RefusedRegistrationShowsAConflict)
{
    registrar.refuse = true;
    log.take();
    settings.globalShortcutKeyCode.set(31); // Ctrl+Alt+O
    settle();
    EXPECT_EQ(hotKey.registeredCombo(), std::nullopt);
    EXPECT_FALSE(status.hotKeyRegistered.get());
    EXPECT_TRUE(status.hotKeyConflict.get());
    EXPECT_EQ(log.take(), std::vector<std::string>{"hotkey Ctrl+Alt+O registered: false"});
    // Switching off clears the conflict; nothing is retried until the body runs again.
    const int attempts = registrar.registerCalls;
    settings.globalShortcutEnabled.set(false);
    settle();
    EXPECT_FALSE(status.hotKeyConflict.get());
    EXPECT_EQ(registrar.registerCalls, attempts);
}

TEST_F(HotKeyFixture, DesktopShortcutRegistersWithAConflict)
{
    system.entries = std::vector<SymbolicHotKey>{{true, 31, 2304}};
    log.take();
    settings.globalShortcutKeyCode.set(31);
    settle();
    EXPECT_EQ(registrar.current, (Registration{31, 2304}));
    EXPECT_TRUE(status.hotKeyRegistered.get());
    EXPECT_TRUE(status.hotKeyConflict.get());
    EXPECT_EQ(log.take(), std::vector<std::string>{"hotkey Ctrl+Alt+O registered: true (a desktop shortcut uses it)"});
}

TEST_F(HotKeyFixture, StopAndDestructionUnregister)
{
    hotKey.stop();
    EXPECT_EQ(registrar.current, std::nullopt);
    settings.globalShortcutKeyCode.set(31);
    settle();
    EXPECT_EQ(registrar.current, std::nullopt) << "no binding after stop";
    hotKey.start();
    EXPECT_EQ(registrar.current, (Registration{31, 2304}));

    auto other = std::make_unique<GlobalHotKey>(settings, status, GlobalHotKey::Services{loop, registrar, system},
                                                [] {});
    other->start();
    other.reset();
    EXPECT_EQ(registrar.current, std::nullopt);
}

TEST(GlobalHotKey, PressAfterDestructionDoesNothing)
{
    VirtualMainLoop loop;
    GeneralSettings settings{DefaultsStore::ephemeral({})};
    ShellStatus status;
    test::FakeSystemShortcuts system;
    int presses = 0;
    // A registrar that keeps the callback past unregistering, as a queued desktop event would.
    struct KeepingRegistrar final : HotKeyRegistrar {
        std::function<void()> pressed;
        bool registerHotKey(std::uint32_t, std::uint32_t, std::function<void()> p) override
        {
            pressed = std::move(p);
            return true;
        }
        void unregisterHotKey() override {}
    } registrar;
    {
        GlobalHotKey hotKey(settings, status, {loop, registrar, system}, [&] { ++presses; });
        hotKey.start();
        registrar.pressed();
    }
    registrar.pressed();
    EXPECT_EQ(presses, 1);
}
