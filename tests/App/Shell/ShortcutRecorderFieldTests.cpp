#include "UI/Shortcuts/ShortcutRecorderField.h"

#include "Model/ShellStatus.h"
#include "App/Shell/ShellTestSupport.h"
#include "Ports/ShortcutKeyMap.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Core/Settings/GeneralSettings.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Views/Host.h"
#include "Toolkit/Views/ImageRenderer.h"
#include "Toolkit/Views/ManualAnimationClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace shortcut_recorder_field_test {

using namespace qelvane;
using namespace qelvane::views;

namespace {

using R = HotKeyReservation;

struct Look {
    const char* name;
    RecorderPhase phase;
    std::vector<std::string> held;
};

const Look kLooks[] = {
    {"idle", RecorderPhase::idle(), {}},
    {"recording-empty", RecorderPhase::recording(), {}},
    {"recording-held", RecorderPhase::recording(), {"Super", "Alt"}},
    {"rejected", RecorderPhase::rejected(), {"Shift"}},
    {"reserved-app", RecorderPhase::reserved(R::appShortcut), {"Ctrl", "C"}},
    {"reserved-typing", RecorderPhase::reserved(R::typing), {"Alt", "P"}},
    {"reserved-desktop", RecorderPhase::reserved(R::standard), {"Ctrl", "Shift", "Z"}},
    // The widest keycaps: every modifier and a named key.
    {"reserved-widest", RecorderPhase::reserved(R::system), {"Super", "Ctrl", "Alt", "Shift", "Backspace"}},
};

// The average colour of the pixels whose alpha is at least `alpha`.
gfx::Color averageOpaque(const gfx::Image& image, double alpha)
{
    double r = 0, g = 0, b = 0;
    int count = 0;
    for (int y = 0; y < image.heightPx(); ++y) {
        for (int x = 0; x < image.widthPx(); ++x) {
            const auto p = image.pixel(x, y);
            if (p.a >= alpha) {
                r += p.r, g += p.g, b += p.b;
                ++count;
            }
        }
    }
    return count ? gfx::Color{r / count, g / count, b / count, 1} : gfx::Color{0, 0, 0, 0};
}

class RecorderFieldTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gfx::ensureGuiApplication()); }

    std::optional<gfx::Image> render(const ShortcutRecorderField& field, ColorScheme scheme = ColorScheme::light)
    {
        return ImageRenderer(View(field)).colorScheme(scheme).scale(2).render();
    }

    GeneralSettings settings{DefaultsStore::ephemeral({})};
    ShellStatus status;
};

} // namespace

TEST_F(RecorderFieldTest, EveryLookRenders)
{
    const char* folder = std::getenv("QELVANE_RECORDER_PNG_DIR");
    std::optional<double> idleWidth;
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const auto& look : kLooks) {
            const auto image = render({&settings, &status, nullptr, ShortcutRecorderPreview{look.phase, look.held}},
                                      scheme);
            ASSERT_TRUE(image) << look.name;
            EXPECT_GE(image->heightPx(), 44) << look.name << ": at least 22 points high";
            if (look.phase == RecorderPhase::idle())
                idleWidth = image->widthPx();
            else
                EXPECT_GT(image->widthPx(), *idleWidth) << look.name << ": a text follows the keycaps";
            if (folder) {
                const auto file = std::filesystem::path(folder) /
                    (std::string(look.name) + (scheme == ColorScheme::dark ? "-dark" : "-light") + ".png");
                EXPECT_TRUE(image->writePng(file));
            }
        }
    }
}

TEST_F(RecorderFieldTest, PhasesTakeTheirColours)
{
    const auto recording = render(
        {&settings, &status, nullptr, ShortcutRecorderPreview{RecorderPhase::recording(), {}}});
    const auto refused = render({&settings, &status, nullptr, ShortcutRecorderPreview{RecorderPhase::rejected(), {}}});
    ASSERT_TRUE(recording && refused);
    // Accent blue while recording, warning amber after a refusal.
    const auto blue = averageOpaque(*recording, 0.5);
    const auto amber = averageOpaque(*refused, 0.5);
    EXPECT_GT(blue.b, blue.r);
    EXPECT_GT(amber.r, amber.b);
}

TEST_F(RecorderFieldTest, ConflictAndSwitchedOffShowAtRest)
{
    const ShortcutRecorderField field{&settings, &status, nullptr, std::nullopt};
    const auto plain = render(field);
    status.hotKeyConflict.set(true);
    const auto conflict = render(field);
    status.hotKeyConflict.set(false);
    settings.globalShortcutEnabled.set(false);
    const auto off = render(field);
    ASSERT_TRUE(plain && conflict && off);
    // The warning dot and ink make the conflict amber; switched off, everything is fainter.
    EXPECT_GT(averageOpaque(*conflict, 0.3).r, averageOpaque(*plain, 0.3).r + 0.1);
    int strongPlain = 0, strongOff = 0;
    for (int y = 0; y < plain->heightPx(); ++y)
        for (int x = 0; x < plain->widthPx(); ++x)
            strongPlain += plain->pixel(x, y).a > 0.5;
    for (int y = 0; y < off->heightPx(); ++y)
        for (int x = 0; x < off->widthPx(); ++x)
            strongOff += off->pixel(x, y).a > 0.5;
    EXPECT_LT(strongOff, strongPlain / 2);
}

TEST(ShortcutKeyMap, QtKeysAndModifiers)
{
    const std::pair<int, std::optional<std::uint32_t>> keys[] = {
        {'P', 35},
        {'A', 0},
        {'1', 18},
        {'!', 18},
        {'?', 44},
        {'~', 50},
        {' ', 49},
        {0x01000000, 53},
        {0x01000003, 51},
        {0x01000007, 117},
        {0x01000002, 48},
        {0x01000030, 122},
        {0x0100003b, 111},
        {0x01000016, 116},
        {0x01000021, std::nullopt},
        {0x01000024, std::nullopt},
        {0xE9, std::nullopt},
    };
    for (const auto& [qt, code] : keys)
        EXPECT_EQ(keyCodeForQtKey(qt), code) << std::hex << qt;
    namespace M = EventModifier;
    EXPECT_EQ(eventModifiersForViewModifiers(2 | 4), M::command | M::option);
    EXPECT_EQ(eventModifiersForViewModifiers(1 | 8), M::shift | M::control);
    EXPECT_EQ(eventModifiersForViewModifiers(0), 0u);
}

TEST_F(RecorderFieldTest, LiveControlFollowsItsRecorderThroughShakesAndPops)
{
    VirtualMainLoop loop;
    test::FakeSystemShortcuts system;
    struct Keys final : ShortcutKeyMonitor {
        Handler handler;
        void start(Handler h) override { handler = std::move(h); }
        void stop() override { handler = nullptr; }
    } keys;
    int beeps = 0;
    ShortcutRecorder recorder(settings, status, {loop, keys, system, [&] { ++beeps; }});
    const ShortcutRecorderField field{&settings, &status, &recorder, std::nullopt, &loop};
    Host host{View(field)};
    auto clock = std::make_shared<ManualAnimationClock>();
    host.setClock(clock);
    host.update(Proposal{});
    // Loop time and animation time move together.
    const auto advance = [&](double seconds) {
        for (int step = 0; step < int(seconds * 100); ++step) {
            loop.advanceBy(std::chrono::milliseconds(10));
            clock->advanceBy(0.01);
            host.update(Proposal{});
        }
    };

    recorder.click();
    host.update(Proposal{});
    keys.handler({ShortcutKeyEvent::Kind::keyDown, 8, EventModifier::command}); // Ctrl+C: refused, shakes
    host.update(Proposal{});
    advance(1);
    EXPECT_EQ(beeps, 1);
    const auto refused = ImageRenderer::render(host, Proposal{}, 2);
    ASSERT_TRUE(refused);
    EXPECT_GT(averageOpaque(*refused, 0.5).r, averageOpaque(*refused, 0.5).b) << "warning colours";

    keys.handler({ShortcutKeyEvent::Kind::keyDown, 40, EventModifier::control | EventModifier::option}); // saved, pops
    host.update(Proposal{});
    advance(1);
    EXPECT_EQ(recorder.phase.peek(), RecorderPhase::idle());
    EXPECT_EQ(loop.pendingTimerCount(), 0u) << "the keyframes have all run";
    EXPECT_TRUE(ImageRenderer::render(host, Proposal{}, 2));
}

} // namespace shortcut_recorder_field_test
