#include "Platform/Graphics/Blur.h"

#include "Platform/Graphics/PixelBufferPool.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// One box pass of a given radius: each channel becomes the rounded mean of the window around it, pixels
// beyond the edges counting as transparent. The means come from a table of every possible sum.
class BoxPass {
public:
    explicit BoxPass(int radius) : m_radius(radius), m_window(2 * radius + 1) {
        m_mean.resize(std::size_t(255 * m_window + 1));
        for (std::size_t s = 0; s < m_mean.size(); ++s) m_mean[s] = std::uint8_t((int(s) + m_window / 2) / m_window);
    }

    // Along every row, in place.
    void rows(std::uint32_t* pixels, int w, int h, std::ptrdiff_t stride) {
        m_padded.assign(std::size_t(w + 2 * m_radius + 1), 0u);
        std::uint32_t* padded = m_padded.data() + m_radius;  // padded[-radius .. w + radius] readable
        for (int y = 0; y < h; ++y) {
            std::uint32_t* line = pixels + y * stride;
            std::memcpy(padded, line, std::size_t(w) * 4);
            int sum[4] = {0, 0, 0, 0};
            for (int i = -m_radius; i <= m_radius; ++i) add(sum, padded[i]);
            for (int i = 0; i < w; ++i) {
                line[i] = meanOf(sum);
                add(sum, padded[i + m_radius + 1]);
                subtract(sum, padded[i - m_radius]);
            }
        }
    }

    // Along every column, in place, a row at a time: the sums of all columns move down together, and
    // the rows already written keep their former pixels in a ring for the window's trailing edge.
    void columns(std::uint32_t* pixels, int w, int h, std::ptrdiff_t stride) {
        const auto row = [&](int y) { return pixels + y * stride; };
        m_sums.assign(std::size_t(w) * 4, 0);
        int* sums = m_sums.data();
        for (int y = 0; y <= std::min(m_radius, h - 1); ++y) {
            const std::uint32_t* r = row(y);
            for (int x = 0; x < w; ++x) add(sums + 4 * x, r[x]);
        }
        const int ringRows = m_radius + 1;
        m_ring.resize(std::size_t(ringRows) * std::size_t(w));
        for (int y = 0; y < h; ++y) {
            std::uint32_t* r = row(y);
            std::uint32_t* saved = m_ring.data() + std::size_t(y % ringRows) * std::size_t(w);
            std::memcpy(saved, r, std::size_t(w) * 4);
            for (int x = 0; x < w; ++x) r[x] = meanOf(sums + 4 * x);
            if (const int in = y + m_radius + 1; in < h) {
                const std::uint32_t* incoming = row(in);
                for (int x = 0; x < w; ++x) add(sums + 4 * x, incoming[x]);
            }
            if (const int out = y - m_radius; out >= 0) {
                const std::uint32_t* outgoing = m_ring.data() + std::size_t(out % ringRows) * std::size_t(w);
                for (int x = 0; x < w; ++x) subtract(sums + 4 * x, outgoing[x]);
            }
        }
    }

private:
    static void add(int* sum, std::uint32_t p) {
        sum[0] += int(p & 0xFF);
        sum[1] += int((p >> 8) & 0xFF);
        sum[2] += int((p >> 16) & 0xFF);
        sum[3] += int(p >> 24);
    }
    static void subtract(int* sum, std::uint32_t p) {
        sum[0] -= int(p & 0xFF);
        sum[1] -= int((p >> 8) & 0xFF);
        sum[2] -= int((p >> 16) & 0xFF);
        sum[3] -= int(p >> 24);
    }
    std::uint32_t meanOf(const int* sum) const {
        return std::uint32_t(m_mean[std::size_t(sum[0])]) | std::uint32_t(m_mean[std::size_t(sum[1])]) << 8 |
               std::uint32_t(m_mean[std::size_t(sum[2])]) << 16 | std::uint32_t(m_mean[std::size_t(sum[3])]) << 24;
    }

    int m_radius;
    int m_window;
    std::vector<std::uint8_t> m_mean;
    std::vector<std::uint32_t> m_padded;
    std::vector<int> m_sums;
    std::vector<std::uint32_t> m_ring;
};

// Qt's byte multiply: each channel of `x` times `a` / 255, rounded as its source-in fill rounds.
std::uint32_t byteMul(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xFF00FF) * a;
    t = (t + ((t >> 8) & 0xFF00FF) + 0x800080) >> 8;
    t &= 0xFF00FF;
    x = ((x >> 8) & 0xFF00FF) * a;
    x = x + ((x >> 8) & 0xFF00FF) + 0x800080;
    x &= 0xFF00FF00;
    return x | t;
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
    const std::ptrdiff_t stride = image.bytesPerLine() / 4;
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    for (int box : boxSizes(sigma)) {
        const int radius = (box - 1) / 2;
        if (radius <= 0) continue;
        BoxPass pass(radius);
        if (w > 1) pass.rows(pixels, w, h, stride);
        if (h > 1) pass.columns(pixels, w, h, stride);
    }
}

QImage shadow(const QImage& layer, const QColor& color, double sigma) {
    if (layer.isNull()) return {};
    const QImage source = layer.format() == QImage::Format_ARGB32_Premultiplied
                              ? layer
                              : layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage image = PixelBufferPool::shared().image(source.width(), source.height());
    if (image.isNull()) return {};
    image.setDevicePixelRatio(source.devicePixelRatio());
    // The colour exactly as Qt fills it: source-in over an opaque pixel leaves the colour itself.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    probe.fill(0xFF000000u);
    {
        QPainter p(&probe);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(probe.rect(), color);
    }
    const std::uint32_t fill = *reinterpret_cast<const std::uint32_t*>(probe.constScanLine(0));
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < source.width(); ++x) out[x] = byteMul(fill, in[x] >> 24);
    }
    gaussian(image, sigma);
    return image;
}

}  // namespace qelvane::gfx::blur
