#include "UI/Shortcuts/ShortcutRecorder.h"

#include "App/Shell/GlobalHotKey.h"
#include "Model/ShellStatus.h"
#include "App/Shell/ShellTestSupport.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/GeneralSettings.h"

#include <gtest/gtest.h>

using namespace qelvane;
using namespace std::chrono_literals;
using Caps = std::vector<std::string>;
using Lines = std::vector<std::string>;
using Registration = test::FakeHotKeyRegistrar::Registration;

namespace {

namespace M = EventModifier;

// The application's key events while a monitor is installed.
class FakeKeyMonitor final : public ShortcutKeyMonitor {
public:
    void start(Handler h) override
    {
        handler = std::move(h);
        ++starts;
    }
    void stop() override { handler = nullptr; }

    // Returns whether the event was consumed (false when no monitor is installed).
    bool keyDown(std::optional<std::uint32_t> key, std::uint32_t modifiers = 0)
    {
        return handler && handler({ShortcutKeyEvent::Kind::keyDown, key, modifiers});
    }
    bool modifiers(std::uint32_t flags)
    {
        return handler && handler({ShortcutKeyEvent::Kind::modifiersChanged, std::nullopt, flags});
    }

    Handler handler;
    int starts = 0;
};

struct RecorderFixture : ::testing::Test {
    RecorderFixture()
    {
        hotKey.start();
        log.take();
    }

    void settle() { loop.runUntilIdle(); }
    HotKeyCombo stored() const
    {
        return {std::uint32_t(settings.globalShortcutKeyCode.peek()),
                std::uint32_t(settings.globalShortcutModifiers.peek())};
    }

    VirtualMainLoop loop;
    test::ShellLines log;
    GeneralSettings settings{DefaultsStore::ephemeral({})};
    ShellStatus status;
    test::FakeHotKeyRegistrar registrar;
    test::FakeSystemShortcuts system;
    FakeKeyMonitor keys;
    int beeps = 0;
    GlobalHotKey hotKey{settings, status, {loop, registrar, system}, [] {}};
    ShortcutRecorder recorder{settings, status, {loop, keys, system, [this] { ++beeps; }}};
};

} // namespace

TEST_F(RecorderFixture, ClickStartsRecordingAndTheHotKeyStepsAside)
{
    recorder.click();
    settle();
    EXPECT_EQ(recorder.phase.peek(), RecorderPhase::recording());
    EXPECT_TRUE(status.recordingShortcut.peek());
    EXPECT_EQ(registrar.current, std::nullopt);
    EXPECT_TRUE(keys.handler);
    EXPECT_EQ(recorder.help(), "Type the new shortcut. Esc cancels, Backspace restores Ctrl+Alt+P.");
    EXPECT_EQ(ShortcutRecorder::accessibilityValue(recorder.phase.peek(), status.hotKeyKeycaps.peek()), "Recording");

    recorder.click();
    settle();
    EXPECT_EQ(recorder.phase.peek(), RecorderPhase::idle());
    EXPECT_FALSE(status.recordingShortcut.peek());
    EXPECT_FALSE(keys.handler);
    EXPECT_EQ(registrar.current, (Registration{35, 2304})) << "registered again though nothing was saved";
}

TEST_F(RecorderFixture, AcceptableCombinationIsSavedAndRegistered)
{
    settings.globalShortcutEnabled.set(false);
    recorder.click();
    keys.modifiers(M::control | M::option);
    EXPECT_EQ(recorder.held.peek(), (Caps{"Super", "Alt"}));
    EXPECT_EQ(ShortcutRecorder::statusText(recorder.phase.peek(), recorder.held.peek()), "…");
    EXPECT_TRUE(keys.keyDown(40, M::control | M::option | M::capsLock));
    settle();
    EXPECT_EQ(settings.globalShortcutKeyCode.peek(), 40);
    EXPECT_EQ(settings.globalShortcutModifiers.peek(), 6144);
    EXPECT_TRUE(settings.globalShortcutEnabled.peek()) << "saving switches the shortcut on";
    EXPECT_EQ(recorder.phase.peek(), RecorderPhase::idle());
    EXPECT_EQ(recorder.saves.peek(), 1);
    EXPECT_EQ(recorder.held.peek(), Caps{});
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(registrar.current, (Registration{40, 6144}));
    EXPECT_EQ(status.hotKeyKeycaps.peek(), (Caps{"Super", "Alt", "K"}));
    EXPECT_EQ(log.take(), (Lines{"shortcut recorder saved Super+Alt+K", "hotkey Super+Alt+K registered: true"}));
    EXPECT_FALSE(keys.keyDown(35, M::command)) << "the monitor is gone";
}

TEST_F(RecorderFixture, RefusalsKeepRecording)
{
    using R = HotKeyReservation;
    const struct {
        std::optional<std::uint32_t> key;
        std::uint32_t flags;
        RecorderPhase phase;
        Caps held;
        const char* hint;
        const char* line;
    } cases[] = {
        {8,
         M::command,
         RecorderPhase::reserved(R::appShortcut),
         {"Ctrl", "C"},
         "Add Alt or Super too",
         "shortcut recorder refused Ctrl+C (appShortcut)"},
        {35,
         M::option,
         RecorderPhase::reserved(R::typing),
         {"Alt", "P"},
         "Used for typing",
         "shortcut recorder refused Alt+P (typing)"},
        {0,
         M::control,
         RecorderPhase::reserved(R::typing),
         {"Super", "A"},
         "Used for typing",
         "shortcut recorder refused Super+A (typing)"},
        {6,
         M::shift | M::command,
         RecorderPhase::reserved(R::standard),
         {"Ctrl", "Shift", "Z"},
         "Used by the desktop",
         "shortcut recorder refused Ctrl+Shift+Z (standard)"},
        {31,
         M::option | M::command,
         RecorderPhase::reserved(R::system),
         {"Ctrl", "Alt", "O"},
         "Used by the desktop",
         "shortcut recorder refused Ctrl+Alt+O (system)"},
        {35, 0, RecorderPhase::rejected(), {"Ctrl", "Alt"}, "Add Ctrl, Alt or Super", nullptr},
        {35, M::shift, RecorderPhase::rejected(), {"Ctrl", "Alt"}, "Add Ctrl, Alt or Super", nullptr},
        {53, M::command, RecorderPhase::rejected(), {"Ctrl", "Alt"}, "Add Ctrl, Alt or Super", nullptr}, // Ctrl+Escape
        {std::nullopt,
         M::command | M::option,
         RecorderPhase::rejected(),
         {"Ctrl", "Alt"},
         "Add Ctrl, Alt or Super",
         nullptr},
    };
    system.entries = std::vector<SymbolicHotKey>{{true, 31, 2304}};
    int expectedRejections = 0;
    for (const auto& c : cases) {
        recorder.click();
        keys.modifiers(M::option | M::command);
        EXPECT_TRUE(keys.keyDown(c.key, c.flags));
        ++expectedRejections;
        EXPECT_EQ(recorder.phase.peek(), c.phase) << c.hint;
        EXPECT_EQ(recorder.held.peek(), c.held) << c.hint;
        EXPECT_EQ(ShortcutRecorder::statusText(recorder.phase.peek(), recorder.held.peek()), c.hint);
        EXPECT_EQ(recorder.rejections.peek(), expectedRejections);
        EXPECT_EQ(beeps, expectedRejections);
        EXPECT_EQ(log.take(), c.line ? Lines{c.line} : Lines{});
        EXPECT_EQ(stored(), HotKeyCombo::defaultCombo()) << "nothing written";
        EXPECT_TRUE(status.recordingShortcut.peek()) << "recording goes on";
        // A modifier change clears the refusal.
        keys.modifiers(0);
        EXPECT_EQ(recorder.phase.peek(), RecorderPhase::recording());
        EXPECT_EQ(ShortcutRecorder::statusText(recorder.phase.peek(), recorder.held.peek()), "Type shortcut");
        recorder.click();
    }
}

TEST_F(RecorderFixture, AfterARefusalTheNextPressIsJudgedAfresh)
{
    recorder.click();
    keys.keyDown(8, M::command);
    EXPECT_EQ(recorder.phase.peek(), RecorderPhase::reserved(HotKeyReservation::appShortcut));
    keys.keyDown(8, M::command | M::option);
    EXPECT_EQ(stored(), (HotKeyCombo{8, 0x900}));
    EXPECT_EQ(recorder.phase.peek(), RecorderPhase::idle());
}

TEST_F(RecorderFixture, DeleteRestoresTheDefaultAndEscapeCancels)
{
    const struct {
        std::uint32_t key;
        std::uint32_t flags;
        HotKeyCombo expected;
        int saves;
        Lines lines;
    } cases[] = {
        {51, 0, HotKeyCombo::defaultCombo(), 1, {"shortcut recorder saved Ctrl+Alt+P"}},
        {117, M::capsLock | M::function, HotKeyCombo::defaultCombo(), 1, {"shortcut recorder saved Ctrl+Alt+P"}},
        {51, M::option | M::command, {51, 0x900}, 1, {"shortcut recorder saved Ctrl+Alt+Backspace"}},
        {53, 0, {40, 6144}, 0, {}},
    };
    for (const auto& c : cases) {
        settings.globalShortcutKeyCode.set(40);
        settings.globalShortcutModifiers.set(6144);
        settings.globalShortcutEnabled.set(false);
        const int savesBefore = recorder.saves.peek();
        recorder.click();
        log.take();
        EXPECT_TRUE(keys.keyDown(c.key, c.flags));
        EXPECT_EQ(stored(), c.expected) << c.key;
        EXPECT_EQ(recorder.saves.peek() - savesBefore, c.saves) << c.key;
        EXPECT_EQ(settings.globalShortcutEnabled.peek(), c.saves > 0) << c.key;
        EXPECT_EQ(recorder.phase.peek(), RecorderPhase::idle());
        EXPECT_FALSE(status.recordingShortcut.peek());
        EXPECT_EQ(log.take(), c.lines);
        EXPECT_EQ(beeps, 0);
    }
}

TEST_F(RecorderFixture, RecordingEndsTenSecondsAfterItStarted)
{
    recorder.click();
    loop.advanceBy(4s);
    keys.keyDown(35, 0); // a rejection does not extend it
    keys.modifiers(M::control);
    loop.advanceBy(5s + 999ms);
    EXPECT_TRUE(status.recordingShortcut.peek());
    loop.advanceBy(1ms);
    EXPECT_EQ(recorder.phase.peek(), RecorderPhase::idle());
    EXPECT_FALSE(status.recordingShortcut.peek());
    EXPECT_FALSE(keys.handler);
    settle();
    EXPECT_EQ(registrar.current, (Registration{35, 2304}));

    // A second attempt gets its own ten seconds; the first one's timer is gone.
    recorder.click();
    loop.advanceBy(9s);
    recorder.click();
    recorder.click();
    loop.advanceBy(2s);
    EXPECT_TRUE(status.recordingShortcut.peek());
    loop.advanceBy(8s);
    EXPECT_FALSE(status.recordingShortcut.peek());
}

TEST_F(RecorderFixture, OtherEventsPassAndDestructionHandsTheShortcutBack)
{
    auto local = std::make_unique<ShortcutRecorder>(settings, status,
                                                    ShortcutRecorder::Services{loop, keys, system, {}});
    local->start();
    EXPECT_FALSE(keys.handler({ShortcutKeyEvent::Kind::other, std::nullopt, 0}));
    local.reset();
    EXPECT_FALSE(status.recordingShortcut.peek());
    EXPECT_FALSE(keys.handler);
    loop.advanceBy(20s); // the timer died with it
}

TEST(ShortcutRecorderTexts, HelpHintsAndSpokenNames)
{
    using R = HotKeyReservation;
    EXPECT_EQ(ShortcutRecorder::help(RecorderPhase::idle(), false, false),
              "Toggles the Qelvane panel. Click to change.");
    EXPECT_EQ(ShortcutRecorder::help(RecorderPhase::idle(), true, true),
              "A desktop keyboard shortcut already uses this combination. Click to record a different one.");
    EXPECT_EQ(ShortcutRecorder::help(RecorderPhase::idle(), true, false),
              "The desktop didn't accept this shortcut. Click to record a different one.");
    EXPECT_EQ(ShortcutRecorder::help(RecorderPhase::reserved(R::typing), true, true),
              "Type the new shortcut. Esc cancels, Backspace restores Ctrl+Alt+P.");
    EXPECT_EQ(ShortcutRecorder::rejectionHint(RecorderPhase::idle()), std::nullopt);
    EXPECT_EQ(ShortcutRecorder::rejectionHint(RecorderPhase::recording()), std::nullopt);
    EXPECT_EQ(ShortcutRecorder::spoken({"Ctrl", "Alt", "P"}), "Control Alt P");
    EXPECT_EQ(ShortcutRecorder::spoken({"Super", "Ctrl", "Alt", "Shift", "Del", "PgUp", "F5", "Space"}),
              "Super Control Alt Shift Delete Page Up F5 Space");
    EXPECT_EQ(ShortcutRecorder::spoken({"Backspace", "Enter", "Tab", "Home", "End", "PgDn", "←", "→", "↑", "↓"}),
              "Backspace Enter Tab Home End Page Down Left Arrow Right Arrow Up Arrow Down Arrow");
    EXPECT_EQ(ShortcutRecorder::spoken({}), "");
    EXPECT_EQ(ShortcutRecorder::accessibilityValue(RecorderPhase::idle(), {"Ctrl", "Alt", "P"}), "Control Alt P");
    EXPECT_NE(RecorderPhase::reserved(R::typing), RecorderPhase::reserved(R::standard));
    EXPECT_EQ(RecorderPhase::rejected(), (RecorderPhase{RecorderPhase::Kind::rejected, R::system}));
}

TEST_F(RecorderFixture, IdleHelpTellsWhyTheShortcutConflicts)
{
    EXPECT_EQ(recorder.help(), "Toggles the Qelvane panel. Click to change.");
    registrar.refuse = true;
    settings.globalShortcutKeyCode.set(31);
    settle();
    EXPECT_EQ(recorder.help(), "The desktop didn't accept this shortcut. Click to record a different one.");
    registrar.refuse = false;
    system.entries = std::vector<SymbolicHotKey>{{true, 31, 2304}};
    settings.globalShortcutKeyCode.set(35);
    settings.globalShortcutKeyCode.set(31);
    settle();
    EXPECT_EQ(recorder.help(),
              "A desktop keyboard shortcut already uses this combination. Click to record a different one.");
}
