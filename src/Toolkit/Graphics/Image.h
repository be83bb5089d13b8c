#pragma once

#include "Toolkit/Graphics/Color.h"
#include "Toolkit/Graphics/Geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace qelvane::gfx {

// An sRGB bitmap with 8 bits per component and premultiplied alpha, at a scale of pixels per point
// (2 for mascot frames). Copies share pixels until one is drawn into (copy on write). A default Image is
// null. Pixel coordinates used by this API count rows from the BOTTOM (y up), like the canvas.
class Image {
public:
    Image();
    ~Image();
    Image(const Image&);
    Image& operator=(const Image&);
    Image(Image&&) noexcept;
    Image& operator=(Image&&) noexcept;

    // A transparent image; nullopt when either size is not positive or the bitmap cannot be allocated.
    static std::optional<Image> create(int widthPx, int heightPx, double scale = 1.0);
    // An image of premultiplied RGBA bytes, 4 per pixel, rows top first; none when the sizes do not match.
    static std::optional<Image> fromPremultipliedRGBA(int widthPx, int heightPx, std::span<const std::uint8_t> bytes,
                                                      double scale = 1.0);
    // A transparent image for a size in points at a scale: ceil(points × scale) pixels each way.
    static std::optional<Image> createForPoints(Size points, double scale);

    bool isNull() const;
    int widthPx() const;
    int heightPx() const;
    double scale() const;
    void setScale(double scale);
    Size sizePoints() const;
    // Bytes of pixel storage (4 per pixel).
    std::size_t byteCount() const;

    // A template image is meant as a mask: only its alpha matters, and the consumer tints it.
    bool isTemplate() const;
    void setTemplate(bool isTemplate);

    Rgba8 premultipliedPixel(int x, int yFromBottom) const;
    // The pixel with alpha divided out; transparent black outside the image.
    Color pixel(int x, int yFromBottom) const;

    // Every pixel set to one colour (transparent clears).
    void fill(const Color& color);
    // The image painted in `color` where it has alpha (source-in): the tinted form of a template.
    Image tinted(const Color& color) const;
    // Columns [fromColumn, toColumn) of this image, in rows [fromRow, toRow) counted from the top, take the
    // pixels of `from` moved right by dx and up by dyUp pixels; pixels with nothing of `from` moved onto them
    // are left as they are.
    void copyShifted(const Image& from, int dx, int dyUp, int fromColumn, int toColumn, int fromRow = 0,
                     int toRow = std::numeric_limits<int>::max());
    // The smallest pixel rectangle (x, y from the top, width, height) holding every pixel that is not fully
    // transparent; none when the image is clear.
    std::optional<std::array<int, 4>> drawnPixels() const;
    // A pixel rectangle (y from the bottom), clipped to the image; null when nothing is left.
    Image cropped(int x, int yFromBottom, int widthPx, int heightPx) const;

    std::vector<std::uint8_t> encodePng() const; // empty on failure
    // The same pixels deflated at `zlibLevel` (0 stores, 1 is fastest, 9 smallest; -1 is zlib's default):
    // a low level encodes several times faster for a slightly larger file.
    std::vector<std::uint8_t> encodePng(int zlibLevel) const;
    bool writePng(const std::filesystem::path& file) const;
    static std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, double scale = 1.0);
    static std::optional<Image> readPng(const std::filesystem::path& file, double scale = 1.0);

    // Same size, scale and premultiplied pixels.
    bool pixelsEqual(const Image& other) const;
    // Names these pixels without reading them: copies share the name, and a change to the pixels gives a new one.
    std::int64_t pixelsKey() const;

    struct Impl;
    Impl& impl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace qelvane::gfx
