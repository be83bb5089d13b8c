#pragma once

#include <string>

namespace qelvane {

// A displayed number split into its digits and its unit, so views can style the unit apart and roll the
// numerals to `value`.
struct FormatParts {
    std::string text; // the number as displayed, without grouping
    std::string unit; // "MB", "Kbps", "%", "°C"; may be empty
    double value = 0; // `text` read back as a number, so it equals what the user sees

    // The text, one space and the unit; the text alone when there is no unit.
    std::string joined() const { return unit.empty() ? text : text + " " + unit; }

    bool operator==(const FormatParts&) const = default;
};

// Parts of a size scaled by powers of a base, and how many times it was divided.
struct FormatScaledParts {
    FormatParts parts;
    int exponent = 0;

    bool operator==(const FormatScaledParts&) const = default;
};

} // namespace qelvane
