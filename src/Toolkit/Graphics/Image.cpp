#include "Toolkit/Graphics/Image.h"

#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/ImageImpl.h"
#include "Toolkit/Graphics/ImageRows.h"
#include "Toolkit/Graphics/PixelBufferPool.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace qelvane::gfx {

namespace {

// Larger bitmaps are refused rather than risking an allocation failure deep inside Qt.
constexpr long long maxPixels = 16384LL * 16384LL;

} // namespace

Image::Image() : m_impl(std::make_unique<Impl>()) {}
Image::~Image() = default;
Image::Image(const Image& o) : m_impl(std::make_unique<Impl>(*o.m_impl)) {}
Image& Image::operator=(const Image& o)
{
    if (this != &o)
        *m_impl = *o.m_impl;
    return *this;
}
Image::Image(Image&& o) noexcept : m_impl(std::make_unique<Impl>()) { std::swap(m_impl, o.m_impl); }
Image& Image::operator=(Image&& o) noexcept
{
    std::swap(m_impl, o.m_impl);
    return *this;
}

std::optional<Image> Image::create(int widthPx, int heightPx, double scale)
{
    if (widthPx <= 0 || heightPx <= 0 || !(scale > 0))
        return std::nullopt;
    if (static_cast<long long>(widthPx) * heightPx > maxPixels)
        return std::nullopt;
    // Frames are made and dropped often: their pixels come from the pool.
    QImage q = PixelBufferPool::shared().transparentImage(widthPx, heightPx);
    if (q.isNull())
        return std::nullopt;
    Image img;
    img.m_impl->image = std::move(q);
    img.m_impl->scale = scale;
    return img;
}

std::optional<Image> Image::fromPremultipliedRGBA(int widthPx, int heightPx, std::span<const std::uint8_t> bytes,
                                                  double scale)
{
    if (widthPx <= 0 || heightPx <= 0 || bytes.size() != std::size_t(widthPx) * std::size_t(heightPx) * 4)
        return std::nullopt;
    if (!(scale > 0) || static_cast<long long>(widthPx) * heightPx > maxPixels)
        return std::nullopt;
    // Every pixel is written below, so the pooled bitmap is not cleared first.
    QImage q = PixelBufferPool::shared().image(widthPx, heightPx);
    if (q.isNull())
        return std::nullopt;
    for (int y = 0; y < heightPx; ++y) {
        auto* line = reinterpret_cast<QRgb*>(q.scanLine(y));
        const std::uint8_t* p = bytes.data() + std::size_t(y) * std::size_t(widthPx) * 4;
        if constexpr (std::endian::native == std::endian::little) {
            // RGBA in memory reads as 0xAABBGGRR: red and blue change places, a word at a time, four words
            // together (which the compiler turns into vector operations).
            const auto swapped = [](std::uint32_t v) {
                return (v & 0xff00ff00u) | (v & 0xffu) << 16 | (v >> 16 & 0xffu);
            };
            int x = 0;
            for (; x + 4 <= widthPx; x += 4) {
                std::uint32_t v[4];
                std::memcpy(v, p + 4 * x, sizeof v);
                for (int k = 0; k < 4; ++k)
                    line[x + k] = swapped(v[k]);
            }
            for (; x < widthPx; ++x) {
                std::uint32_t v;
                std::memcpy(&v, p + 4 * x, 4);
                line[x] = swapped(v);
            }
        } else {
            for (int x = 0; x < widthPx; ++x)
                line[x] = qRgba(p[4 * x], p[4 * x + 1], p[4 * x + 2], p[4 * x + 3]);
        }
    }
    Image img;
    img.m_impl->image = std::move(q);
    img.m_impl->scale = scale;
    return img;
}

std::optional<Image> imageFromPremultipliedARGBRows(int widthPx, int heightPx, double scale,
                                                    const std::function<void(int, std::span<std::uint32_t>)>& fill)
{
    if (widthPx <= 0 || heightPx <= 0 || !(scale > 0))
        return std::nullopt;
    if (static_cast<long long>(widthPx) * heightPx > maxPixels)
        return std::nullopt;
    QImage q = PixelBufferPool::shared().image(widthPx, heightPx);
    if (q.isNull())
        return std::nullopt;
    static_assert(sizeof(QRgb) == sizeof(std::uint32_t));
    for (int y = 0; y < heightPx; ++y)
        fill(y, std::span<std::uint32_t>(reinterpret_cast<std::uint32_t*>(q.scanLine(y)), std::size_t(widthPx)));
    Image img;
    img.impl().image = std::move(q);
    img.impl().scale = scale;
    return img;
}

std::optional<Image> Image::createForPoints(Size points, double scale)
{
    if (!(points.width > 0) || !(points.height > 0) || !(scale > 0))
        return std::nullopt;
    const double w = std::ceil(points.width * scale - 1e-9), h = std::ceil(points.height * scale - 1e-9);
    if (w > 1e6 || h > 1e6)
        return std::nullopt;
    return create(int(w), int(h), scale);
}

bool Image::isNull() const { return m_impl->image.isNull(); }
int Image::widthPx() const { return m_impl->image.width(); }
int Image::heightPx() const { return m_impl->image.height(); }
double Image::scale() const { return m_impl->scale; }
void Image::setScale(double scale)
{
    if (scale > 0)
        m_impl->scale = scale;
}
Size Image::sizePoints() const { return {widthPx() / scale(), heightPx() / scale()}; }
std::size_t Image::byteCount() const { return static_cast<std::size_t>(m_impl->image.sizeInBytes()); }
bool Image::isTemplate() const { return m_impl->isTemplate; }
void Image::setTemplate(bool isTemplate) { m_impl->isTemplate = isTemplate; }

Rgba8 Image::premultipliedPixel(int x, int yFromBottom) const
{
    const QImage& q = m_impl->image;
    const int row = q.height() - 1 - yFromBottom;
    if (q.isNull() || x < 0 || x >= q.width() || row < 0 || row >= q.height())
        return {};
    const QRgb p = reinterpret_cast<const QRgb*>(q.constScanLine(row))[x];
    return {std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)), std::uint8_t(qBlue(p)), std::uint8_t(qAlpha(p))};
}

Color Image::pixel(int x, int yFromBottom) const
{
    const Rgba8 p = premultipliedPixel(x, yFromBottom);
    if (p.a == 0)
        return Color::clear();
    const double a = p.a / 255.0;
    return {std::min(1.0, p.r / 255.0 / a), std::min(1.0, p.g / 255.0 / a), std::min(1.0, p.b / 255.0 / a), a};
}

void Image::fill(const Color& color)
{
    if (isNull())
        return;
    RasterLock::run(
        [&] { m_impl->image.fill(QColor::fromRgbF(float(color.r), float(color.g), float(color.b), float(color.a))); });
}

Image Image::tinted(const Color& color) const
{
    Image out = *this;
    if (isNull())
        return out;
    QImage& q = out.m_impl->image;
    RasterLock::run([&] {
        q.detach();
        QPainter p(&q);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(q.rect(), QColor::fromRgbF(float(color.r), float(color.g), float(color.b), float(color.a)));
    });
    out.m_impl->isTemplate = false;
    return out;
}

void Image::copyShifted(const Image& from, int dx, int dyUp, int fromColumn, int toColumn, int fromRow, int toRow)
{
    if (isNull() || from.isNull() || &from == this)
        return;
    const QImage& source = from.m_impl->image;
    QImage& target = m_impl->image;
    // Rows top first here: moved up is a smaller row index.
    const int dy = -dyUp;
    const int x0 = std::max({fromColumn, 0, dx}), x1 = std::min({toColumn, target.width(), source.width() + dx});
    const int y0 = std::max({fromRow, 0, dy}), y1 = std::min({toRow, target.height(), source.height() + dy});
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int y = y0; y < y1; ++y)
        std::memcpy(reinterpret_cast<QRgb*>(target.scanLine(y)) + x0,
                    reinterpret_cast<const QRgb*>(source.constScanLine(y - dy)) + (x0 - dx),
                    std::size_t(x1 - x0) * sizeof(QRgb));
}

std::optional<std::array<int, 4>> Image::drawnPixels() const
{
    const QImage& q = m_impl->image;
    const int w = q.width(), h = q.height();
    if (q.isNull() || q.format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    // Premultiplied: a clear pixel is all zero.
    const auto row = [&](int y) { return reinterpret_cast<const std::uint32_t*>(q.constScanLine(y)); };
    const auto clearRow = [&](int y) {
        return std::all_of(row(y), row(y) + w, [](std::uint32_t v) { return v == 0; });
    };
    int y0 = 0, y1 = h;
    while (y0 < h && clearRow(y0))
        ++y0;
    if (y0 == h)
        return std::nullopt;
    while (clearRow(y1 - 1))
        --y1;
    int x0 = w, x1 = 0;
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* p = row(y);
        int x = 0;
        while (x < x0 && p[x] == 0)
            ++x;
        x0 = std::min(x0, x);
        int r = w;
        while (r > x1 && p[r - 1] == 0)
            --r;
        x1 = std::max(x1, r);
    }
    return std::array<int, 4>{x0, y0, x1 - x0, y1 - y0};
}

Image Image::cropped(int x, int yFromBottom, int widthPx, int heightPx) const
{
    if (isNull())
        return {};
    const int top = this->heightPx() - (yFromBottom + heightPx);
    const QRect r = QRect(x, top, widthPx, heightPx).intersected(m_impl->image.rect());
    if (r.isEmpty())
        return {};
    Image out;
    out.m_impl->image = m_impl->image.copy(r);
    out.m_impl->scale = m_impl->scale;
    out.m_impl->isTemplate = m_impl->isTemplate;
    return out;
}

std::vector<std::uint8_t> Image::encodePng() const { return encodePng(-1); }

std::vector<std::uint8_t> Image::encodePng(int zlibLevel) const
{
    if (isNull())
        return {};
    // Qt takes a PNG's level as a quality: level = (100 - quality) * 9 / 91, rounded down.
    const int level = std::clamp(zlibLevel, -1, 9);
    const int quality = level < 0 ? -1 : 100 - (level * 91 + 8) / 9;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A new QImage takes the screen's density once an application exists (96 dpi before): the file says
    // 96 dpi whatever was made first, so the same pixels always give the same bytes.
    constexpr int dotsPerMeter = 3780;
    const QImage* image = &m_impl->image;
    QImage fixedDensity;
    if (image->dotsPerMeterX() != dotsPerMeter || image->dotsPerMeterY() != dotsPerMeter) {
        fixedDensity = *image; // shares the pixels; only the density is changed
        fixedDensity.setDotsPerMeterX(dotsPerMeter);
        fixedDensity.setDotsPerMeterY(dotsPerMeter);
        image = &fixedDensity;
    }
    if (!image->save(&buffer, "PNG", quality))
        return {};
    return {bytes.begin(), bytes.end()};
}

bool Image::writePng(const std::filesystem::path& file) const
{
    const std::vector<std::uint8_t> bytes = encodePng();
    if (bytes.empty())
        return false;
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 written = f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return written == qint64(bytes.size()) && f.flush();
}

std::optional<Image> Image::decodePng(std::span<const std::uint8_t> bytes, double scale)
{
    if (bytes.empty() || !(scale > 0))
        return std::nullopt;
    QImage q;
    if (!q.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), qsizetype(bytes.size()), "PNG"))
        return std::nullopt;
    if (static_cast<long long>(q.width()) * q.height() > maxPixels)
        return std::nullopt;
    // Qt converts to sRGB only when the file carries a colour profile; keep the pixel values otherwise.
    if (q.colorSpace().isValid() && q.colorSpace() != QColorSpace(QColorSpace::SRgb))
        q.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    Image img;
    img.m_impl->image = q.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    img.m_impl->image.setColorSpace(QColorSpace());
    img.m_impl->scale = scale;
    return img;
}

std::optional<Image> Image::readPng(const std::filesystem::path& file, double scale)
{
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    return decodePng({reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}, scale);
}

std::int64_t Image::pixelsKey() const { return m_impl->image.cacheKey(); }

bool Image::pixelsEqual(const Image& other) const
{
    return scale() == other.scale() && m_impl->image == other.m_impl->image;
}

} // namespace qelvane::gfx
