#include "Platform/Graphics/Text.h"

#include "Platform/Graphics/HeadlessGui.h"
#include "Platform/Graphics/TextEngine.h"

#include <QFontInfo>
#include <QTextBoundaryFinder>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace qelvane::gfx::Text {

namespace {

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}  // namespace

TextMetrics measure(std::string_view utf8, const Font& font) {
    if (!ensureGuiApplication()) return {};
    // Layout measures the same labels again on every pass and every time a page comes back; shaping
    // them costs far more than looking them up. Per thread, as the metrics are.
    using Key = std::tuple<std::string, double, int, int, int, double, int>;
    thread_local std::map<Key, TextMetrics> cache;
    const bool keyed = std::isfinite(font.size) && std::isfinite(font.tracking);  // NaN keys would match anything
    Key key{keyed ? std::string(utf8) : std::string(), font.size, int(font.weight), int(font.design), int(font.digits), font.tracking,
            font.stretch};
    if (keyed)
        if (const auto it = cache.find(key); it != cache.end()) return it->second;
    const QFontMetricsF m = text::metricsFor(font);
    const TextMetrics metrics{text::advance(toQString(utf8), font), m.ascent(), m.descent(), m.leading()};
    if (keyed) {
        if (cache.size() >= 4096) cache.clear();
        cache.emplace(std::move(key), metrics);
    }
    return metrics;
}

std::string truncated(std::string_view utf8, const Font& font, double maxWidth) {
    if (!ensureGuiApplication()) return std::string(utf8);
    const QString s = toQString(utf8);
    if (text::advance(s, font) <= maxWidth) return std::string(utf8);
    const QString ellipsis = QStringLiteral("\u2026");
    if (text::advance(ellipsis, font) > maxWidth) return {};
    // Cut only between grapheme clusters, so that emoji and combining marks stay whole.
    std::vector<qsizetype> cuts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    for (qsizetype p = finder.toNextBoundary(); p > 0 && p < s.size(); p = finder.toNextBoundary()) cuts.push_back(p);
    const auto candidate = [&](std::size_t i) { return s.left(cuts[i]).trimmed() + ellipsis; };
    // The longest prefix that still fits.
    std::size_t lo = 0, hi = cuts.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (text::advance(candidate(mid), font) <= maxWidth) lo = mid + 1; else hi = mid;
    }
    return (lo == 0 ? ellipsis : candidate(lo - 1)).toStdString();
}

double digitCellWidth(const Font& font) {
    if (!ensureGuiApplication()) return 0;
    return text::digitCellWidth(font);
}

std::string familyName(FontDesign design) {
    if (!ensureGuiApplication()) return {};
    return QFontInfo(text::qfontFor(Font{13, FontWeight::regular, design, DigitSpacing::proportional}, 72))
        .family()
        .toStdString();
}

}  // namespace qelvane::gfx::Text
