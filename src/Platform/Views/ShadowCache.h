#pragma once

#include "Platform/Graphics/Canvas.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Views/Shape.h"

#include <list>

namespace qelvane::views {

class Node;

// Blurred shadows of plain shape fills, rendered once per shape, size, fill, shadow and
// scale, and then drawn as images: cards repaint without blurring again.
class ShadowCache {
public:
    // Draws the shadow of `node` (in its own space) when it is a plain shape fill; returns
    // false, drawing nothing, for any other content.
    bool drawShapeShadow(gfx::Canvas& canvas, const Node& node, const gfx::Color& color, double radius,
                         Point offset);
    std::size_t size() const { return m_entries.size(); }
    std::size_t misses() const { return m_misses; }

private:
    struct Key {
        Shape shape;
        Size size;
        gfx::Paint fill;
        gfx::Color color;
        double radius;
        double scale;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        gfx::Image image;
        double padding;
    };
    static constexpr std::size_t kCapacity = 64;
    // Shadows turned by less than this (radians, 2 degrees; a jiggling card turns up to 1.6) are drawn
    // upright about their centre.
    static constexpr double kUprightTurn = 0.035;
    std::list<Entry> m_entries; // most recently used first
    std::size_t m_misses = 0;
};

} // namespace qelvane::views
