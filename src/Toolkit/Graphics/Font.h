#pragma once

namespace qelvane::gfx {

// The three faces the interface uses: the system face (Inter), a rounded face (Comfortaa) and a
// monospaced face (JetBrains Mono), all from Debian's font packages; emoji fall back to Noto Color Emoji.
enum class FontDesign { system, rounded, monospaced };

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// Proportional digits, or tabular digits (every digit takes the same advance).
enum class DigitSpacing { proportional, tabular };

struct Font {
    double size = 13.0; // points (user units)
    FontWeight weight = FontWeight::regular;
    FontDesign design = FontDesign::system;
    DigitSpacing digits = DigitSpacing::proportional;
    double tracking = 0; // points added after every character, the last one included
    int stretch = 100; // glyph width in percent of the face's own; below 100 condenses the face

    static Font system(double size, FontWeight weight = FontWeight::regular)
    {
        return {size, weight, FontDesign::system, DigitSpacing::proportional};
    }
    static Font rounded(double size, FontWeight weight = FontWeight::regular)
    {
        return {size, weight, FontDesign::rounded, DigitSpacing::proportional};
    }
    static Font monospaced(double size, FontWeight weight = FontWeight::regular)
    {
        return {size, weight, FontDesign::monospaced, DigitSpacing::proportional};
    }
    Font withSize(double points) const
    {
        Font f = *this;
        f.size = points;
        return f;
    }
    Font withWeight(FontWeight w) const
    {
        Font f = *this;
        f.weight = w;
        return f;
    }
    Font withTabularDigits() const
    {
        Font f = *this;
        f.digits = DigitSpacing::tabular;
        return f;
    }
    Font withTracking(double points) const
    {
        Font f = *this;
        f.tracking = points;
        return f;
    }
    Font withStretch(int percent) const
    {
        Font f = *this;
        f.stretch = percent;
        return f;
    }

    friend bool operator==(const Font&, const Font&) = default;
};

} // namespace qelvane::gfx
