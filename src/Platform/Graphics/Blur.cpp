#include "Platform/Graphics/Blur.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qelvane::gfx::blur {

namespace {

// Box widths whose three passes approximate a Gaussian of `sigma` (the usual construction from the
// variance of a uniform distribution).
std::array<int, 3> boxSizes(double sigma) {
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i) sizes[i] = i < m ? lower : upper;
    return sizes;
}

// One box pass along a line of `count` pixels spaced `stride` apart, all four channels at once.
void boxLine(std::uint32_t* line, int count, int stride, int radius, std::vector<std::uint32_t>& scratch) {
    if (radius <= 0 || count <= 1) return;
    scratch.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) scratch[std::size_t(i)] = line[std::ptrdiff_t(i) * stride];
    const int window = 2 * radius + 1;
    std::array<std::int64_t, 4> sum{};
    const auto channel = [](std::uint32_t p, int c) { return std::int64_t((p >> (8 * c)) & 0xFF); };
    const auto at = [&](int i) { return (i < 0 || i >= count) ? 0u : scratch[std::size_t(i)]; };
    for (int i = -radius; i <= radius; ++i)
        for (int c = 0; c < 4; ++c) sum[std::size_t(c)] += channel(at(i), c);
    for (int i = 0; i < count; ++i) {
        std::uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            const std::int64_t v = (sum[std::size_t(c)] + window / 2) / window;
            out |= std::uint32_t(std::clamp<std::int64_t>(v, 0, 255)) << (8 * c);
        }
        line[std::ptrdiff_t(i) * stride] = out;
        for (int c = 0; c < 4; ++c)
            sum[std::size_t(c)] += channel(at(i + radius + 1), c) - channel(at(i - radius), c);
    }
}

}  // namespace

int reach(double sigma) {
    if (!(sigma >= 0.1)) return 0;
    int pixels = 0;
    for (int box : boxSizes(sigma)) pixels += (box - 1) / 2;
    return pixels;
}

void gaussian(QImage& image, double sigma) {
    if (!(sigma >= 0.1) || image.isNull()) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    std::vector<std::uint32_t> scratch;
    for (int box : boxSizes(sigma)) {
        const int radius = (box - 1) / 2;
        for (int y = 0; y < h; ++y) boxLine(pixels + std::ptrdiff_t(y) * stride, w, 1, radius, scratch);
        for (int x = 0; x < w; ++x) boxLine(pixels + x, h, stride, radius, scratch);
    }
}

}  // namespace qelvane::gfx::blur
