#include "App/Shell/ShortcutKeyMap.h"

#include "App/Shell/HotKeyCombo.h"

#include <unordered_map>

namespace qelvane {

std::optional<std::uint32_t> keyCodeForQtKey(int qtKey)
{
    static const std::unordered_map<int, std::uint32_t> table = [] {
        std::unordered_map<int, std::uint32_t> t{
            // Digits and their US shifted symbols.
            {'0', 29}, {'1', 18}, {'2', 19}, {'3', 20}, {'4', 21}, {'5', 23}, {'6', 22}, {'7', 26}, {'8', 28}, {'9', 25},
            {')', 29}, {'!', 18}, {'@', 19}, {'#', 20}, {'$', 21}, {'%', 23}, {'^', 22}, {'&', 26}, {'*', 28}, {'(', 25},
            // Punctuation and its shifted symbols.
            {'-', 27}, {'_', 27}, {'=', 24}, {'+', 24}, {'[', 33}, {'{', 33}, {']', 30}, {'}', 30}, {';', 41},
            {':', 41}, {'\'', 39}, {'"', 39}, {',', 43}, {'<', 43}, {'.', 47}, {'>', 47}, {'/', 44}, {'?', 44},
            {'\\', 42}, {'|', 42}, {'`', 50}, {'~', 50}, {' ', 49},
            // Qt's special keys.
            {0x01000000, 53},  // Escape
            {0x01000001, 48},  // Tab
            {0x01000002, 48},  // Backtab (Shift+Tab)
            {0x01000003, 51},  // Backspace
            {0x01000004, 36},  // Return
            {0x01000005, 76},  // Enter on the keypad
            {0x01000007, 117}, // Delete
            {0x01000010, 115}, // Home
            {0x01000011, 119}, // End
            {0x01000012, 123}, // Left
            {0x01000013, 126}, // Up
            {0x01000014, 124}, // Right
            {0x01000015, 125}, // Down
            {0x01000016, 116}, // Page Up
            {0x01000017, 121}, // Page Down
        };
        // Letters: Qt reports the capital whatever Shift says.
        const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        const std::uint32_t codes[] = {0, 11, 8, 2, 14, 3, 5, 4, 34, 38, 40, 37, 46, 45, 31, 35, 12, 15, 1, 17, 32, 9, 13, 7, 16, 6};
        for (int i = 0; i < 26; ++i)
            t[letters[i]] = codes[i];
        // F1 to F12.
        const std::uint32_t functionKeys[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
        for (int i = 0; i < 12; ++i)
            t[0x01000030 + i] = functionKeys[i];
        return t;
    }();
    const auto found = table.find(qtKey);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

std::uint32_t eventModifiersForViewModifiers(int viewModifiers)
{
    std::uint32_t flags = 0;
    if (viewModifiers & 1)
        flags |= EventModifier::shift;
    if (viewModifiers & 2)
        flags |= EventModifier::command;
    if (viewModifiers & 4)
        flags |= EventModifier::option;
    if (viewModifiers & 8)
        flags |= EventModifier::control;
    return flags;
}

} // namespace qelvane
