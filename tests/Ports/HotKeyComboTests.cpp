#include "Ports/HotKeyCombo.h"

#include "App/Shell/ShellTestSupport.h"
#include "Core/Settings/GeneralSettings.h"

#include <gtest/gtest.h>

#include <set>

using namespace qelvane;

namespace {

using Caps = std::vector<std::string>;
constexpr std::uint32_t cmd = HotKeyCombo::cmdKey;
constexpr std::uint32_t shift = HotKeyCombo::shiftKey;
constexpr std::uint32_t opt = HotKeyCombo::optionKey;
constexpr std::uint32_t ctrl = HotKeyCombo::controlKey;

} // namespace

TEST(HotKeyCombo, KeyNameTableHoldsEveryUsableKey)
{
    const auto& names = HotKeyCombo::keyNames();
    EXPECT_EQ(names.size(), 72u);
    std::set<std::string> labels;
    for (const auto& [code, name] : names)
        labels.insert(name);
    EXPECT_EQ(labels.size(), names.size()) << "two keys share a label";
    const std::pair<std::uint32_t, const char*> spotChecks[] = {
        {0, "A"},   {35, "P"},  {6, "Z"},   {29, "0"},  {25, "9"},     {122, "F1"},  {111, "F12"},      {49, "Space"},
        {27, "-"},  {42, "\\"}, {50, "`"},  {39, "'"},  {36, "Enter"}, {48, "Tab"},  {51, "Backspace"}, {117, "Del"},
        {123, "←"}, {124, "→"}, {126, "↑"}, {125, "↓"}, {115, "Home"}, {119, "End"}, {116, "PgUp"},     {121, "PgDn"},
    };
    for (const auto& [code, label] : spotChecks)
        EXPECT_EQ(HotKeyCombo::label(code), label) << code;
    EXPECT_EQ(HotKeyCombo::label(53), std::nullopt) << "Escape cannot be part of a shortcut";
}

TEST(HotKeyCombo, StoredValuesFallBackToTheDefault)
{
    const HotKeyCombo fallback{35, 2304};
    const struct {
        std::int64_t key, modifiers;
        HotKeyCombo expected;
    } cases[] = {
        {35, 2304, fallback},
        {40, 6144, {40, 6144}}, // Super+Alt+K
        {35, 512, fallback}, // Shift alone
        {35, 0, fallback},
        {35, -1, fallback},
        {53, 2304, fallback}, // Escape has no label
        {999, 2304, fallback},
        {-5, 2304, {0, 2304}}, // a negative key counts as A
        {8, 256, fallback}, // Ctrl+C is an application shortcut
        {6, 0x300, fallback}, // Ctrl+Shift+Z is standard
        {35, 2304 | 0x10000, {35, 2304 | 0x10000}}, // unknown bits stay
        {35, 0x1'0000'0000LL, {35, 0xFFFFFFFFu}}, // above 32 bits: every bit
        {4'294'967'296LL + 35, 2304, fallback}, // key clamped to the largest code, which has no label
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotKeyCombo::fromStored(c.key, c.modifiers), c.expected) << c.key << " " << c.modifiers;
}

TEST(HotKeyCombo, ReadsTheGeneralSettings)
{
    GeneralSettings settings(DefaultsStore::ephemeral({}));
    EXPECT_EQ(HotKeyCombo::fromSettings(settings), HotKeyCombo::defaultCombo());
    settings.globalShortcutKeyCode.set(40);
    settings.globalShortcutModifiers.set(6144);
    EXPECT_EQ(HotKeyCombo::fromSettings(settings), (HotKeyCombo{40, 6144}));
    // A value of another type reads as the default.
    auto store = DefaultsStore::ephemeral({});
    store->set("general.globalShortcutModifiers", DefaultsValue("2304"));
    GeneralSettings typed(store);
    EXPECT_EQ(HotKeyCombo::fromSettings(typed), HotKeyCombo::defaultCombo());
}

TEST(HotKeyCombo, StandardReservations)
{
    using R = HotKeyReservation;
    const struct {
        std::uint32_t key, modifiers;
        std::optional<R> expected;
    } cases[] = {
        {8, cmd, R::appShortcut}, // Ctrl+C
        {8, cmd | 0x10000, R::appShortcut}, // other bits do not count
        {35, opt, R::typing}, // Alt+P
        {35, opt | shift, R::typing}, // Alt+Shift+P
        {96, opt, std::nullopt}, // Alt+F5
        {96, opt | shift, std::nullopt}, // Alt+Shift+F5
        {0, ctrl, R::typing}, // Super+A
        {18, ctrl, std::nullopt}, // Super+1
        {49, ctrl, std::nullopt}, // Super+Space
        {6, shift | cmd, R::standard}, // Ctrl+Shift+Z
        {12, shift | cmd, R::standard}, // Ctrl+Shift+Q
        {12, opt | shift | cmd, R::standard}, // Ctrl+Alt+Shift+Q
        {12, ctrl | cmd, R::standard}, // Super+Ctrl+Q
        {3, ctrl | cmd, R::standard}, // Super+Ctrl+F
        {49, ctrl | cmd, R::standard}, // Super+Ctrl+Space
        {4, opt | cmd, R::standard}, // Ctrl+Alt+H
        {44, shift | cmd, R::standard}, // Ctrl+Shift+/
        {35, shift | cmd, std::nullopt}, // Ctrl+Shift+P
        {35, opt | cmd, std::nullopt}, // Ctrl+Alt+P
        {40, ctrl | opt, std::nullopt}, // Super+Alt+K
    };
    for (const auto& c : cases)
        EXPECT_EQ((HotKeyCombo{c.key, c.modifiers}.standardReservation()), c.expected) << c.key << " " << c.modifiers;
}

TEST(HotKeyCombo, KeycapsAndDescription)
{
    const struct {
        HotKeyCombo combo;
        Caps caps;
        std::string description;
    } cases[] = {
        {{35, 2304}, {"Ctrl", "Alt", "P"}, "Ctrl+Alt+P"},
        {{117, ctrl | opt | shift | cmd}, {"Super", "Ctrl", "Alt", "Shift", "Del"}, "Super+Ctrl+Alt+Shift+Del"},
        {{53, cmd}, {"Ctrl", "#53"}, "Ctrl+#53"},
        {{49, ctrl | cmd}, {"Super", "Ctrl", "Space"}, "Super+Ctrl+Space"},
        {{96, opt | 0x10000}, {"Alt", "F5"}, "Alt+F5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.combo.keycaps(), c.caps);
        EXPECT_EQ(c.combo.description(), c.description);
    }
    EXPECT_EQ(HotKeyCombo::modifierCaps(0xFFFFFFFF), (Caps{"Super", "Ctrl", "Alt", "Shift"}));
    EXPECT_EQ(HotKeyCombo::modifierCaps(0), Caps{});
}

TEST(HotKeyCombo, KeycapsFollowTheMenusModifierOrder)
{
    // The menu's text is in QKeySequence's order (Meta, Ctrl, Alt, Shift); the keycaps must name the same
    // keys in the same order, with Meta shown as Super.
    for (std::uint32_t bits = 0; bits < 16; ++bits) {
        const std::uint32_t modifiers = (bits & 1 ? cmd : 0) | (bits & 2 ? opt : 0) | (bits & 4 ? shift : 0) |
            (bits & 8 ? ctrl : 0);
        if ((modifiers & HotKeyCombo::requiredMask) == 0)
            continue;
        const HotKeyCombo combo{35, modifiers};
        std::string portable = combo.portableShortcutText();
        if (portable.starts_with("Meta+"))
            portable.replace(0, 4, "Super");
        EXPECT_EQ(combo.description(), portable) << modifiers;
    }
}

TEST(HotKeyCombo, CarbonMaskDropsLockFunctionAndKeypadFlags)
{
    namespace M = EventModifier;
    EXPECT_EQ(HotKeyCombo::carbonMask(M::command), cmd);
    EXPECT_EQ(HotKeyCombo::carbonMask(M::option | M::control | M::shift), opt | ctrl | shift);
    EXPECT_EQ(HotKeyCombo::carbonMask(M::capsLock | M::function | M::numericPad | M::help), 0u);
    EXPECT_EQ(HotKeyCombo::carbonMask(M::command | M::option | M::capsLock), cmd | opt);
}

TEST(HotKeyCombo, MenuKeyEquivalent)
{
    namespace M = EventModifier;
    const struct {
        HotKeyCombo combo;
        std::optional<MenuKeyEquivalent> expected;
        std::string portable;
    } cases[] = {
        {{35, opt | cmd}, MenuKeyEquivalent{"p", M::option | M::command}, "Ctrl+Alt+P"},
        {{36, ctrl | cmd}, MenuKeyEquivalent{"\r", M::control | M::command}, "Meta+Ctrl+Return"},
        {{35, shift}, std::nullopt, ""},
        {{53, cmd | opt}, std::nullopt, ""},
        {{48, opt | cmd}, MenuKeyEquivalent{"\t", M::option | M::command}, "Ctrl+Alt+Tab"},
        {{49, ctrl | opt}, MenuKeyEquivalent{" ", M::control | M::option}, "Meta+Alt+Space"},
        {{51, opt | cmd}, MenuKeyEquivalent{"\b", M::option | M::command}, "Ctrl+Alt+Backspace"},
        {{117, cmd | opt}, MenuKeyEquivalent{"\uF728", M::option | M::command}, "Ctrl+Alt+Del"},
        {{123, cmd | opt}, MenuKeyEquivalent{"\uF702", M::option | M::command}, "Ctrl+Alt+Left"},
        {{121, cmd | opt}, MenuKeyEquivalent{"\uF72D", M::option | M::command}, "Ctrl+Alt+PgDown"},
        {{122, opt}, MenuKeyEquivalent{"\uF704", M::option}, "Alt+F1"},
        {{111, opt | shift}, MenuKeyEquivalent{"\uF70F", M::option | M::shift}, "Alt+Shift+F12"},
        {{18, shift | cmd}, MenuKeyEquivalent{"1", M::shift | M::command}, "Ctrl+Shift+1"},
        {{44, opt | cmd}, MenuKeyEquivalent{"/", M::option | M::command}, "Ctrl+Alt+/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.combo.menuKeyEquivalent(), c.expected) << c.combo.description();
        EXPECT_EQ(c.combo.portableShortcutText(), c.portable) << c.combo.description();
    }
}

TEST(HotKeyCombo, SystemShortcutMatchesEnabledEntriesOnTheFourModifierBits)
{
    test::FakeSystemShortcuts system;
    const HotKeyCombo combo{35, opt | cmd};
    const struct {
        const char* name;
        std::optional<std::vector<SymbolicHotKey>> entries;
        bool expected;
    } cases[] = {
        {"unreadable", std::nullopt, false},
        {"none", std::vector<SymbolicHotKey>{}, false},
        {"enabled match", std::vector<SymbolicHotKey>{{true, 35, opt | cmd}}, true},
        {"extra bits ignored", std::vector<SymbolicHotKey>{{true, 35, opt | cmd | 0x10000}}, true},
        {"disabled", std::vector<SymbolicHotKey>{{false, 35, opt | cmd}}, false},
        {"enabled missing", std::vector<SymbolicHotKey>{{std::nullopt, 35, opt | cmd}}, false},
        {"code missing", std::vector<SymbolicHotKey>{{true, std::nullopt, opt | cmd}}, false},
        {"other modifiers", std::vector<SymbolicHotKey>{{true, 35, cmd}}, false},
        {"other key", std::vector<SymbolicHotKey>{{true, 31, opt | cmd}}, false},
        {"second entry", std::vector<SymbolicHotKey>{{true, 31, opt | cmd}, {true, 35, opt | cmd}}, true},
    };
    for (const auto& c : cases) {
        system.entries = c.entries;
        EXPECT_EQ(combo.isSystemShortcut(system), c.expected) << c.name;
    }
    EXPECT_EQ(system.calls, int(std::size(cases))) << "the list is asked for afresh each time";
    EXPECT_FALSE(combo.isSystemShortcut(NoSystemShortcuts()));
}
