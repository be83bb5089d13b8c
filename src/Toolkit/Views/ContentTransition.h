#pragma once

namespace qelvane::views {

// How a text view changes its content under an animated change, or a symbol when it becomes another one.
struct ContentTransition {
    // interpolate: the old text fades out where it stood while the new one fades in.
    // symbolReplace: the old symbol shrinks and fades out while the new one grows and fades in (down-up, see
    // SymbolReplace in Graphic.h), on timing of its own whether or not the change animates; texts just change.
    enum class Kind { identity, numericText, interpolate, symbolReplace };
    Kind kind = Kind::identity;
    // Digits roll downwards (a falling count) rather than upwards.
    bool countsDown = false;

    static constexpr ContentTransition identity() { return {}; }
    static constexpr ContentTransition numericText(bool countsDown = false) { return {Kind::numericText, countsDown}; }
    static constexpr ContentTransition interpolate() { return {Kind::interpolate}; }
    static constexpr ContentTransition symbolReplace() { return {Kind::symbolReplace}; }
    bool operator==(const ContentTransition&) const = default;
};

struct ContentTransitionKey {
    using Value = ContentTransition;
    static Value defaultValue() { return {}; }
};

} // namespace qelvane::views
