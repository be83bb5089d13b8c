#include "Toolkit/Graphics/GlyphRun.h"

#include "Core/Util/RasterLock.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/ImageImpl.h"
#include "Toolkit/Graphics/TextEngine.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qelvane::gfx {

struct GlyphFont::Impl {
    QRawFont raw;
    std::string id;
};

namespace {

// A paint device at 72 dpi, so that one pixel of the shaped line is one point.
const QPaintDevice& device72()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32_Premultiplied);
        i.setDotsPerMeterX(2835);
        i.setDotsPerMeterY(2835);
        return i;
    }();
    return image;
}

// The shortest text that reads back as `size`, with at least one decimal: 24 gives "24.0".
std::string sizeText(double size)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, size);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

GlyphFont makeFont(const QRawFont& raw)
{
    auto impl = std::make_shared<GlyphFont::Impl>();
    impl->raw = raw;
    impl->id = (raw.familyName() + " " + raw.styleName()).toStdString() + "@" + sizeText(raw.pixelSize());
    return GlyphFont(std::move(impl));
}

// Shaped pieces repeat (the same digit in the same face); faces are looked up by Qt's own identity.
GlyphFont fontFor(const QRawFont& raw, std::vector<GlyphFont>& seen)
{
    for (const GlyphFont& f : seen)
        if (f.impl().raw == raw)
            return f;
    seen.push_back(makeFont(raw));
    return seen.back();
}

} // namespace

GlyphFont::GlyphFont() = default;
GlyphFont::~GlyphFont() = default;
GlyphFont::GlyphFont(const GlyphFont&) = default;
GlyphFont& GlyphFont::operator=(const GlyphFont&) = default;
GlyphFont::GlyphFont(std::shared_ptr<const Impl> impl) : m_impl(std::move(impl)) {}

bool GlyphFont::isNull() const { return !m_impl || !m_impl->raw.isValid(); }

const std::string& GlyphFont::id() const
{
    static const std::string none;
    return m_impl ? m_impl->id : none;
}

double GlyphFont::size() const { return isNull() ? 0 : m_impl->raw.pixelSize(); }
double GlyphFont::ascender() const { return isNull() ? 0 : m_impl->raw.ascent(); }
double GlyphFont::descender() const { return isNull() ? 0 : -m_impl->raw.descent(); }

Rect GlyphFont::inkRect(std::uint16_t glyph) const
{
    if (isNull())
        return {};
    const QRectF r = m_impl->raw.boundingRect(glyph); // y down
    if (r.isEmpty())
        return {};
    return {r.x(), -r.bottom(), r.width(), r.height()};
}

namespace Glyphs {

GlyphLine shape(std::string_view utf8, const Font& font)
{
    GlyphLine line;
    if (!ensureGuiApplication())
        return line;
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    const std::vector<text::Piece> pieces = text::pieces(text, font);
    std::vector<GlyphFont> seen;
    struct Placed {
        double x;
        std::size_t font; // index in `seen`
        std::uint16_t glyph;
    };
    std::vector<Placed> placed;
    for (const text::Piece& piece : pieces) {
        if (piece.text.isEmpty())
            continue;
        QTextLayout layout(piece.text, piece.font, const_cast<QPaintDevice*>(&device72()));
        layout.beginLayout();
        QTextLine l = layout.createLine();
        if (l.isValid())
            l.setLineWidth(1e6);
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QList<quint32> indexes = run.glyphIndexes();
            if (indexes.isEmpty() || !run.rawFont().isValid())
                continue;
            fontFor(run.rawFont(), seen);
            const std::size_t font = std::size_t(
                std::find_if(seen.begin(), seen.end(),
                             [&](const GlyphFont& f) { return f.impl().raw == run.rawFont(); }) -
                seen.begin());
            const QList<QPointF> positions = run.positions();
            // From the pen drawLine starts the piece at, so that each glyph falls where the drawn line's does.
            const double pen = text::penX(piece.x);
            for (qsizetype i = 0; i < indexes.size(); ++i)
                placed.push_back({pen + (i < positions.size() ? positions[i].x() : 0), font, std::uint16_t(indexes[i])});
        }
    }
    // Qt hands a piece's runs grouped by face, not in line order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.x < b.x; });
    for (const Placed& p : placed) {
        if (line.runs.empty() || line.runs.back().font.id() != seen[p.font].id())
            line.runs.push_back({seen[p.font], {}, {}});
        line.runs.back().glyphs.push_back(p.glyph);
        line.runs.back().xs.push_back(p.x);
    }
    line.width = pieces.back().x;
    return line;
}

GlyphFont primaryFont(const Font& font)
{
    if (!ensureGuiApplication())
        return {};
    QFont qf = text::qfontFor(font, 72);
    QTextLayout layout(QStringLiteral("0"), qf, const_cast<QPaintDevice*>(&device72()));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (!runs.isEmpty() && runs.front().rawFont().isValid())
        return makeFont(runs.front().rawFont());
    return makeFont(QRawFont::fromFont(qf));
}

bool draw(Image& image, const GlyphFont& font, std::uint16_t glyph, Point originPx, double scale, const Color& color)
{
    if (font.isNull() || image.isNull() || !(scale > 0))
        return false;
    return RasterLock::run([&] {
        QImage& target = image.impl().image;
        QPainter painter(&target);
        if (!painter.isActive())
            return false;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(originPx.x, originPx.y);
        painter.scale(scale, scale);
        painter.setPen(QColor::fromRgbF(float(color.r), float(color.g), float(color.b), float(color.a)));
        QGlyphRun run;
        run.setRawFont(font.impl().raw);
        run.setGlyphIndexes({glyph});
        run.setPositions({QPointF(0, 0)});
        painter.drawGlyphRun(QPointF(0, 0), run);
        return true;
    });
}

} // namespace Glyphs

} // namespace qelvane::gfx
