#pragma once

// Included at the end of View.h: what views tell assistive technology.

#include <functional>

namespace qelvane::views {

// What an element is and how it stands; several may hold at once.
namespace AccessibilityTraits {
inline constexpr int isButton = 1;
inline constexpr int isSelected = 2; // selected, or switched on for a switch
inline constexpr int isHeader = 4;
inline constexpr int isImage = 8;
inline constexpr int isStaticText = 16;
inline constexpr int isToggle = 32; // a switch: on while selected
inline constexpr int isAdjustable = 64; // a slider: raised and lowered by its adjustable action
inline constexpr int isTab = 128; // one page tab of a tab bar: shown while selected
inline constexpr int isTextField = 256; // text the user types: its value is the text
inline constexpr int isRadio = 512; // one choice of several in a named group: checked while selected
inline constexpr int isExpandable = 1024; // opens and closes what follows it: its value is told as the state
inline constexpr int isExpanded = 2048; // with isExpandable: open now
inline constexpr int isComboBox = 4096; // a drop-down of choices: its value is the chosen one
inline constexpr int isProgress = 8192; // a measure toward a whole: its value a count ("3 of 13") or a percent
} // namespace AccessibilityTraits

// How an element made of a view with children speaks for them: as one element whose label
// joins theirs, as one element that leaves them out, or as a group that holds them.
enum class AccessibilityChildren { combine, ignore, contain };

enum class AdjustDirection { increment, decrement };

} // namespace qelvane::views
