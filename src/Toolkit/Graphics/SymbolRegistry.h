#pragma once

#include "Toolkit/Graphics/Color.h"
#include "Toolkit/Graphics/Font.h"
#include "Toolkit/Graphics/Geometry.h"
#include "Toolkit/Graphics/Path.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qelvane::gfx {

class Canvas;

// Maps the symbol names the interface uses ("bolt.fill", "chevron.right", ...) to our own vector
// drawings. Each symbol is drawn in a unit square (0...1 both ways, y up) as one filled path (non-zero),
// built for a stroke weight; callers scale it to their point size.
class SymbolRegistry {
public:
    // Builds the symbol's outline for a weight: line widths grow from ultraLight to black.
    using Builder = std::function<Path(double lineWidth)>;

    // The registry of every built-in symbol; built once, thread-safe.
    static const SymbolRegistry& shared();

    bool contains(const std::string& name) const;
    std::vector<std::string> names() const; // sorted

    // The outline in the unit square; nullopt for an unknown name.
    std::optional<Path> unitPath(const std::string& name, FontWeight weight = FontWeight::regular) const;
    // The outline fitted to a square box of `pointSize` centred on `center`, upright in a y-up space
    // (or in a y-down one with `yDown`).
    std::optional<Path> path(const std::string& name, double pointSize, Point center,
                             FontWeight weight = FontWeight::regular, bool yDown = false) const;
    // Draws the symbol upright in the canvas's orientation; an unknown name draws a question-mark box so
    // that gaps are visible. Returns whether the name was known.
    bool draw(Canvas& canvas, const std::string& name, double pointSize, Point center, const Color& color,
              FontWeight weight = FontWeight::regular) const;

    // Line width in unit-square units for a weight.
    static double lineWidth(FontWeight weight);

    void add(const std::string& name, Builder builder); // used while building the shared registry

    // Symbols drawn in more than one colour also come as layers (primary, secondary, tertiary) that
    // together cover the one outline (a mark cut out of a filled shape comes back as a layer of its own); a
    // symbol without layers is drawn in one colour.
    using LayerBuilder = std::function<std::vector<Path>(double lineWidth)>;
    void addLayers(const std::string& name, LayerBuilder builder); // used while building the shared registry
    bool hasLayers(const std::string& name) const;
    // The layers fitted as path() fits the outline; nullopt for a name without layers.
    std::optional<std::vector<Path>> layerPaths(const std::string& name, double pointSize, Point center,
                                                FontWeight weight = FontWeight::regular, bool yDown = false) const;

private:
    std::map<std::string, Builder> m_builders;
    std::map<std::string, LayerBuilder> m_layers;
};

} // namespace qelvane::gfx
