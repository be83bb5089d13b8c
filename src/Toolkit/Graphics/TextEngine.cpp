#include "Toolkit/Graphics/TextEngine.h"

#include "Toolkit/Graphics/HeadlessGui.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <tuple>
#include <vector>

#include <algorithm>
#include <array>

namespace qelvane::gfx::text {

namespace {

QStringList familiesFor(FontDesign design)
{
    // The emoji face comes second so that emoji and flags resolve to colour glyphs before any other
    // fallback; DejaVu covers what the chosen face lacks.
    switch (design) {
    case FontDesign::rounded: return {"Comfortaa", "Noto Color Emoji", "DejaVu Sans"};
    case FontDesign::monospaced: return {"JetBrains Mono", "Noto Color Emoji", "DejaVu Sans Mono"};
    case FontDesign::system: break;
    }
    return {"Inter", "Noto Color Emoji", "DejaVu Sans"};
}

int qtWeight(FontWeight w)
{
    switch (w) {
    case FontWeight::ultraLight: return QFont::ExtraLight;
    case FontWeight::thin: return QFont::Thin;
    case FontWeight::light: return QFont::Light;
    case FontWeight::regular: return QFont::Normal;
    case FontWeight::medium: return QFont::Medium;
    case FontWeight::semibold: return QFont::DemiBold;
    case FontWeight::bold: return QFont::Bold;
    case FontWeight::heavy: return QFont::ExtraBold;
    case FontWeight::black: return QFont::Black;
    }
    return QFont::Normal;
}

// A paint device at 72 dpi, so that font points and user units agree when measuring.
const QPaintDevice& device72()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32_Premultiplied);
        i.setDotsPerMeterX(2835); // 72.009 dpi, which Qt rounds to 72
        i.setDotsPerMeterY(2835);
        return i;
    }();
    return image;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A grapheme cluster shown as an emoji: it asks for emoji presentation, joins emoji, or starts outside
// the Basic Multilingual Plane's symbol blocks (pictographs, flags). The text faces carry plain glyphs for
// a few of these (Inter draws a black heart), so emoji go straight to the colour face.
bool isEmojiCluster(QStringView cluster)
{
    if (cluster.contains(QChar(0xFE0F)) || cluster.contains(QChar(0x200D)))
        return true;
    const char32_t first = cluster.toUcs4().value(0);
    return first >= 0x1F000 && first <= 0x1FAFF;
}

enum class RunKind { plain, digits, emoji };

struct Run {
    QString text;
    RunKind kind = RunKind::plain;
};

// The line cut into runs drawn alike: emoji, digits (tabular digits only) and everything else.
std::vector<Run> runsOf(const QString& text, bool tabular)
{
    std::vector<Run> runs;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const QStringView cluster = QStringView(text).mid(start, end - start);
        const RunKind kind = isEmojiCluster(cluster)                  ? RunKind::emoji
            : (tabular && cluster.size() == 1 && isDigit(cluster[0])) ? RunKind::digits
                                                                      : RunKind::plain;
        if (runs.empty() || runs.back().kind != kind)
            runs.push_back({QString(), kind});
        runs.back().text += cluster;
        start = end;
    }
    return runs;
}

QFont emojiFont(const QFont& base)
{
    QFont f = base;
    f.setFamilies({"Noto Color Emoji"});
    return f;
}

double emojiAdvance(const QString& run, const Font& font);

// The advance of each digit and the widest of them, for one font. Qt shapes a character to measure it, so
// each font's ten are measured once: changing figures are cut into digit cells on every new value.
struct DigitAdvances {
    std::array<double, 10> advance{};
    double cell = 0;
    double of(QChar d) const { return advance[std::size_t(d.unicode() - u'0')]; }
};

const DigitAdvances& digitAdvancesFor(const Font& font, const QFontMetricsF& m)
{
    using Key = std::tuple<double, int, int, int>;
    thread_local std::map<Key, DigitAdvances> cache;
    const Key key{font.size, int(font.weight), int(font.design), font.stretch};
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    if (cache.size() >= 64)
        cache.clear();
    DigitAdvances d;
    for (char16_t c = u'0'; c <= u'9'; ++c) {
        d.advance[std::size_t(c - u'0')] = m.horizontalAdvance(QChar(c));
        d.cell = std::max(d.cell, d.advance[std::size_t(c - u'0')]);
    }
    return cache.emplace(key, d).first->second;
}

} // namespace

double digitCellWidth(const Font& font) { return digitAdvancesFor(font, metricsFor(font)).cell; }

namespace {

double emojiAdvance(const QString& run, const Font& font)
{
    return QFontMetricsF(emojiFont(qfontFor(font, 72)), &device72()).horizontalAdvance(run);
}

} // namespace

QFont qfontFor(const Font& font, int logicalDpi)
{
    QFont f;
    f.setFamilies(familiesFor(font.design));
    f.setWeight(QFont::Weight(qtWeight(font.weight)));
    f.setPointSizeF(std::max(0.01, font.size) * 72.0 / std::max(1, logicalDpi));
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting); // keep advances proportional under any scale
    f.setKerning(true);
    if (font.stretch != 100)
        f.setStretch(std::clamp(font.stretch, 1, 4000));
    return f;
}

namespace {

// Interfaces measure the same few fonts over and over while laying out; building the font and its metrics
// costs more than the measuring itself. Each metrics object holds Qt's face for its font.
using MetricsKey = std::tuple<double, int, int, int, int>;
std::map<MetricsKey, QFontMetricsF>& metricsCache()
{
    thread_local std::map<MetricsKey, QFontMetricsF> cache;
    return cache;
}

} // namespace

QFontMetricsF metricsFor(const Font& font)
{
    ensureGuiApplication();
    auto& cache = metricsCache();
    const MetricsKey key{font.size, int(font.weight), int(font.design), int(font.digits), font.stretch};
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    if (cache.size() >= 64)
        cache.clear();
    return cache.emplace(key, QFontMetricsF(qfontFor(font, 72), &device72())).first->second;
}

std::vector<Piece> pieces(const QString& text, const Font& font)
{
    const QFontMetricsF m = metricsFor(font);
    const QFont qf = qfontFor(font, 72);
    const bool tabular = font.digits == DigitSpacing::tabular;
    const DigitAdvances* digits = tabular ? &digitAdvancesFor(font, m) : nullptr;
    const double cell = digits ? digits->cell : 0;
    const double tracking = font.tracking;
    std::vector<Piece> out;
    double x = 0;
    for (const Run& run : runsOf(text, tabular)) {
        switch (run.kind) {
        case RunKind::digits:
            // Each digit centred in the widest digit's cell.
            for (QChar d : run.text) {
                out.push_back({QString(d), qf, x + (cell - digits->of(d)) / 2, false});
                x += cell + tracking;
            }
            break;
        case RunKind::emoji:
        case RunKind::plain: {
            const QFont f = run.kind == RunKind::emoji ? emojiFont(qf) : qf;
            const double width = run.kind == RunKind::emoji ? emojiAdvance(run.text, font)
                                                            : m.horizontalAdvance(run.text);
            if (tracking == 0) {
                out.push_back({run.text, f, x, run.kind == RunKind::emoji});
                x += width;
                break;
            }
            // Tracking spaces every grapheme cluster apart, the last one included; each cluster keeps the
            // place shaping gave it in the whole run (kerning included).
            QTextLayout layout(run.text, f, const_cast<QPaintDevice*>(&device72()));
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, run.text);
            qsizetype start = 0;
            int index = 0;
            for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
                const double at = line.isValid() ? line.cursorToX(int(start)) : 0;
                out.push_back(
                    {run.text.mid(start, end - start), f, x + at + tracking * index, run.kind == RunKind::emoji});
                ++index;
                start = end;
            }
            x += width + tracking * index;
            break;
        }
        }
    }
    out.push_back({QString(), qf, x, false}); // the pen's end: the line's advance
    return out;
}

double advance(const QString& text, const Font& font)
{
    if (font.tracking != 0)
        return pieces(text, font).back().x;
    // Measuring runs often (truncation searches): the same sums as pieces(), without making the pieces.
    const QFontMetricsF m = metricsFor(font);
    const bool tabular = font.digits == DigitSpacing::tabular;
    const double cell = tabular ? digitAdvancesFor(font, m).cell : 0;
    double width = 0;
    for (const Run& run : runsOf(text, tabular)) {
        switch (run.kind) {
        case RunKind::digits: width += cell * double(run.text.size()); break;
        case RunKind::emoji: width += emojiAdvance(run.text, font); break;
        case RunKind::plain: width += m.horizontalAdvance(run.text); break;
        }
    }
    return width;
}

namespace {

struct PiecesKey {
    QString text;
    Font font;
    bool operator==(const PiecesKey&) const = default;
};
struct PiecesHash {
    std::size_t operator()(const PiecesKey& k) const
    {
        std::size_t h = qHash(k.text);
        const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<double>{}(k.font.size));
        mix(static_cast<std::size_t>(k.font.weight) | static_cast<std::size_t>(k.font.design) << 8 |
            static_cast<std::size_t>(k.font.digits) << 16 | static_cast<std::size_t>(k.font.stretch) << 24);
        mix(std::hash<double>{}(k.font.tracking));
        return h;
    }
};

std::unordered_map<PiecesKey, std::vector<Piece>, PiecesHash>& piecesCache()
{
    thread_local std::unordered_map<PiecesKey, std::vector<Piece>, PiecesHash> cache;
    return cache;
}

// The pieces of a line, cut once per text and font: labels are drawn again on every repaint of their
// area, and cutting them (clusters, digit cells, measured tracking) costs a third of drawing them. Per
// thread, as the fonts are; bounded.
const std::vector<Piece>& keptPieces(const QString& text, const Font& font, std::vector<Piece>& scratch)
{
    if (!std::isfinite(font.size) || !std::isfinite(font.tracking))
        return scratch = pieces(text, font);
    auto& cache = piecesCache();
    PiecesKey key{text, font};
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    if (cache.size() >= 2048)
        cache.clear();
    return cache.emplace(std::move(key), pieces(text, font)).first->second;
}

} // namespace

namespace {

struct ShapedKey {
    QString text;
    Font font;
    int dpi = 72;
    bool operator==(const ShapedKey&) const = default;
};
struct ShapedHash {
    std::size_t operator()(const ShapedKey& k) const
    {
        return PiecesHash{}(PiecesKey{k.text, k.font}) ^ (std::size_t(k.dpi) * 0x9e3779b97f4a7c15ULL);
    }
};

// A piece shaped as drawText shapes it on a device of `dpi`: its glyph runs, placed from the pen at the
// baseline. Null when it cannot be shaped ahead (the painter then draws the text itself).
struct ShapedPiece {
    QList<QGlyphRun> runs;
    double ascent = 0; // the line's baseline below the runs' origin
    bool valid = false;
};

ShapedPiece shapePiece(const QString& text, const QFont& font, QPaintDevice* device)
{
    ShapedPiece shaped;
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    if (!line.isValid() || layout.lineCount() != 1)
        return shaped;
    shaped.runs = line.glyphRuns();
    shaped.ascent = line.y() + line.ascent();
    shaped.valid = true;
    return shaped;
}

std::unordered_map<ShapedKey, ShapedPiece, ShapedHash>& shapedCache()
{
    thread_local std::unordered_map<ShapedKey, ShapedPiece, ShapedHash> cache;
    return cache;
}

// Labels are drawn again and again with the same few pieces (above all the ten digits in their cells);
// shaping a piece (script items, font engines, HarfBuzz) cost more than blending its glyphs. Per thread, as
// Qt's font engines are; bounded.
const ShapedPiece& keptShape(const Piece& piece, const Font& font, const QFont& deviceFont, QPaintDevice* device,
                             int dpi)
{
    auto& cache = shapedCache();
    ShapedKey key{piece.text, font, dpi};
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    if (cache.size() >= 4096)
        cache.clear();
    return cache.emplace(std::move(key), shapePiece(piece.text, deviceFont, device)).first->second;
}

} // namespace

double penX(double x) { return double(static_cast<int>(x * 64)) / 64; }

void releaseThreadCaches()
{
    // Swapped with empty ones: clear() keeps the buckets.
    std::unordered_map<PiecesKey, std::vector<Piece>, PiecesHash>().swap(piecesCache());
    std::unordered_map<ShapedKey, ShapedPiece, ShapedHash>().swap(shapedCache());
    // The metrics last: they let Qt's font faces go once nothing else holds them.
    metricsCache().clear();
}

std::size_t fontMetricsKept() { return metricsCache().size(); }

std::size_t threadCacheEntries() { return piecesCache().size() + shapedCache().size(); }

void drawLine(QPainter& painter, const QString& text, const Font& font)
{
    // The pieces' fonts are for 72 dpi; the device's are made when a piece is drawn by Qt's own shaping, and
    // set only on a change.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    std::optional<QFont> plain, emoji;
    // Plain pieces are drawn from their kept shapes when the whole font can be told by its design alone.
    const bool keepShapes = painter.device() && std::isfinite(font.size) && std::isfinite(font.tracking);
    // The glyphs of pieces in a row that share a face go to the painter as one run, in the order they come.
    QGlyphRun batch;
    QList<quint32> indexes;
    QList<QPointF> positions;
    const auto flush = [&] {
        if (indexes.isEmpty())
            return;
        batch.setGlyphIndexes(indexes);
        batch.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), batch);
        indexes.clear();
        positions.clear();
    };
    int current = -1;
    std::vector<Piece> scratch;
    for (const Piece& piece : keptPieces(text, font, scratch)) {
        if (piece.text.isEmpty())
            continue;
        if (keepShapes && !piece.emoji) {
            if (!plain)
                plain = qfontFor(font, dpi);
            const ShapedPiece& shaped = keptShape(piece, font, *plain, painter.device(), dpi);
            if (shaped.valid) {
                const QPointF pen(penX(piece.x), -shaped.ascent);
                for (const QGlyphRun& run : shaped.runs) {
                    const QRawFont face = run.rawFont();
                    if (!(face == batch.rawFont())) {
                        flush();
                        batch = QGlyphRun();
                        batch.setRawFont(face);
                    }
                    const QList<quint32> glyphs = run.glyphIndexes();
                    const QList<QPointF> at = run.positions();
                    for (qsizetype i = 0; i < glyphs.size() && i < at.size(); ++i) {
                        indexes.push_back(glyphs[i]);
                        positions.push_back(pen + at[i]); // where the painter would place it from the pen
                    }
                }
                continue;
            }
        }
        flush();
        if (int(piece.emoji) != current) {
            current = int(piece.emoji);
            if (!plain)
                plain = qfontFor(font, dpi);
            if (piece.emoji && !emoji)
                emoji = emojiFont(*plain);
            painter.setFont(piece.emoji ? *emoji : *plain);
        }
        painter.drawText(QPointF(piece.x, 0), piece.text);
    }
    flush();
}

} // namespace qelvane::gfx::text
