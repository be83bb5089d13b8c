#pragma once

#include <cstdint>
#include <optional>

namespace qelvane {

// The stored key code (ANSI layout) of a Qt key code as the view layer reports it. Shifted symbols of the
// US layout ("!", "@", "{", ...) name their unshifted key; keys outside the table have none.
std::optional<std::uint32_t> keyCodeForQtKey(int qtKey);

// EventModifier flags of the view layer's modifiers (shift 1, control 2, alt 4, meta 8): Control is
// Command, Alt is Option and Meta (Super) is Control.
std::uint32_t eventModifiersForViewModifiers(int viewModifiers);

} // namespace qelvane
