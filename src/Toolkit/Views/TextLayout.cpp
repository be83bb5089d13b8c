#include "Toolkit/Views/TextLayout.h"

#include "Toolkit/Graphics/Text.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace qelvane::views {

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";

// gfx::Text::measure remembers what it shaped, so laying out the same labels again is a lookup.
double lineWidthOf(const std::string& s, const gfx::Font& f) { return gfx::Text::measure(s, f).width; }

// Byte offsets of every code point start, plus the end.
std::vector<std::size_t> codePointStarts(const std::string& s)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            out.push_back(i);
    out.push_back(s.size());
    return out;
}

// Largest n in [0, count] for which fits(n) holds (fits is monotone, fits(0) assumed).
template<class F>
std::size_t largestFitting(std::size_t count, F fits)
{
    std::size_t lo = 0, hi = count;
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == sep) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// Greedy wrapping of one paragraph.
void wrapParagraph(const std::string& para, const gfx::Font& font, double maxWidth, std::vector<std::string>& out)
{
    std::string line;
    for (const auto& word : split(para, ' ')) {
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (lineWidthOf(candidate, font) <= maxWidth || line.empty()) {
            line = candidate;
        } else {
            out.push_back(line);
            line = word;
        }
        // A word wider than the line breaks between characters.
        while (lineWidthOf(line, font) > maxWidth) {
            const auto cps = codePointStarts(line);
            std::size_t n = largestFitting(
                cps.size() - 1, [&](std::size_t k) { return lineWidthOf(line.substr(0, cps[k]), font) <= maxWidth; });
            n = std::max<std::size_t>(n, 1);
            if (n >= cps.size() - 1)
                break;
            out.push_back(line.substr(0, cps[n]));
            line = line.substr(cps[n]);
        }
    }
    out.push_back(line);
}

// Line metrics per font, measured once: shaping a probe string is not free.
gfx::TextMetrics lineMetrics(const gfx::Font& font)
{
    thread_local std::vector<std::pair<gfx::Font, gfx::TextMetrics>> known;
    for (const auto& [f, m] : known)
        if (f == font)
            return m;
    known.emplace_back(font, gfx::Text::measure("Hg", font));
    return known.back().second;
}

} // namespace

namespace {

// Truncations are kept by text, font, width and mode: a page lays the same long label out at the same
// few widths on every pass, and each cut is a search that shapes the text several times.
struct TruncatedLineKey {
    std::string text;
    gfx::Font font;
    double width;
    Truncation mode;
};
struct TruncatedLineProbe {
    std::string_view text;
    const gfx::Font& font;
    double width;
    Truncation mode;
};
struct TruncatedLineHash {
    using is_transparent = void;
    static std::size_t of(std::string_view text, const gfx::Font& f, double width, Truncation mode)
    {
        std::size_t h = std::hash<std::string_view>{}(text);
        const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<double>{}(f.size));
        mix(static_cast<std::size_t>(f.weight) | static_cast<std::size_t>(f.design) << 8 |
            static_cast<std::size_t>(f.digits) << 16 | static_cast<std::size_t>(f.stretch) << 24 |
            static_cast<std::size_t>(mode) << 40);
        mix(std::hash<double>{}(f.tracking));
        mix(std::hash<double>{}(width));
        return h;
    }
    std::size_t operator()(const TruncatedLineKey& k) const { return of(k.text, k.font, k.width, k.mode); }
    std::size_t operator()(const TruncatedLineProbe& k) const { return of(k.text, k.font, k.width, k.mode); }
};
struct TruncatedLineEqual {
    using is_transparent = void;
    template<class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        return a.width == b.width && a.mode == b.mode && a.font == b.font &&
            std::string_view(a.text) == std::string_view(b.text);
    }
};

std::string truncateTextUncached(const std::string& text, const gfx::Font& font, double maxWidth, Truncation mode);

} // namespace

std::string truncateText(const std::string& text, const gfx::Font& font, double maxWidth, Truncation mode)
{
    // Per thread, as the measures it rests on are.
    thread_local std::unordered_map<TruncatedLineKey, std::string, TruncatedLineHash, TruncatedLineEqual> cache;
    const bool keyed = std::isfinite(maxWidth) && std::isfinite(font.size) && std::isfinite(font.tracking);
    if (keyed)
        if (const auto it = cache.find(TruncatedLineProbe{text, font, maxWidth, mode}); it != cache.end())
            return it->second;
    std::string cut = truncateTextUncached(text, font, maxWidth, mode);
    if (keyed) {
        // Bounded: changing readings start it over rather than growing it.
        if (cache.size() >= 1024)
            cache.clear();
        cache.emplace(TruncatedLineKey{text, font, maxWidth, mode}, cut);
    }
    return cut;
}

namespace {

std::string truncateTextUncached(const std::string& text, const gfx::Font& font, double maxWidth, Truncation mode)
{
    if (lineWidthOf(kEllipsis, font) > maxWidth)
        return {};
    if (lineWidthOf(text, font) <= maxWidth)
        return text;
    if (mode == Truncation::tail)
        return gfx::Text::truncated(text, font, maxWidth);
    const auto cps = codePointStarts(text);
    const std::size_t count = cps.size() - 1;
    auto build = [&](std::size_t keep) {
        if (mode == Truncation::head)
            return kEllipsis + text.substr(cps[count - keep]);
        const std::size_t front = (keep + 1) / 2, back = keep / 2;
        return text.substr(0, cps[front]) + kEllipsis + text.substr(cps[count - back]);
    };
    return build(largestFitting(count, [&](std::size_t k) { return lineWidthOf(build(k), font) <= maxWidth; }));
}

} // namespace

std::size_t TextLayout::lineLimit(const TextParams& params, std::optional<double> maxHeight)
{
    std::size_t limit = params.lineLimit ? static_cast<std::size_t>(std::max(1, *params.lineLimit)) : SIZE_MAX;
    const double lineHeight = lineMetrics(params.font).lineHeight();
    if (!maxHeight || !(lineHeight > 0))
        return limit;
    const double lines = *maxHeight / lineHeight + 1e-9;
    // No bound (infinity, NaN) caps nothing; the cast is only defined within range.
    if (!(lines < 1e18))
        return limit;
    return std::min(limit, lines >= 1 ? static_cast<std::size_t>(lines) : std::size_t{1});
}

TextLayout TextLayout::make(const std::string& text, const TextParams& params, std::optional<double> maxWidth,
                            std::optional<double> maxHeight)
{
    TextLayout out;
    out.font = params.font;
    auto metrics = lineMetrics(out.font);
    out.lineHeight = metrics.lineHeight();
    out.ascent = metrics.ascent;
    // An offer of no width (a minimum probe) shows nothing rather than a column of letters.
    if (maxWidth && *maxWidth <= 0) {
        out.size = {0, out.lineHeight};
        return out;
    }

    const std::size_t limit = lineLimit(params, maxHeight);

    const auto paragraphs = split(text, '\n');
    // The text may shrink (down to its minimum scale) until `widthAt` fits the offered width: one line that
    // does not fit, or, where lines may wrap, a word wider than the line, which would otherwise break between
    // letters.
    const auto shrinkUntil = [&](const auto& widthAt) {
        const double full = widthAt(out.font);
        if (!(full > *maxWidth) || !(full > 0))
            return;
        const double base = params.font.size;
        double scale = std::max(params.minimumScaleFactor, *maxWidth / full);
        out.font.size = base * scale;
        while (widthAt(out.font) > *maxWidth && scale > params.minimumScaleFactor) {
            scale = std::max(params.minimumScaleFactor, scale - 0.02);
            out.font.size = base * scale;
        }
        metrics = lineMetrics(out.font);
        out.lineHeight = metrics.lineHeight();
    };
    if (maxWidth && params.minimumScaleFactor < 1) {
        if (limit == 1 && paragraphs.size() == 1) {
            shrinkUntil([&](const gfx::Font& f) { return lineWidthOf(text, f); });
        } else if (limit > 1) {
            shrinkUntil([&](const gfx::Font& f) {
                double widest = 0;
                for (const auto& para : paragraphs)
                    for (const auto& word : split(para, ' '))
                        widest = std::max(widest, lineWidthOf(word, f));
                return widest;
            });
        }
    }
    out.ascent = metrics.ascent;

    std::vector<std::string> lines;
    for (const auto& para : paragraphs) {
        if (maxWidth)
            wrapParagraph(para, out.font, *maxWidth, lines);
        else
            lines.push_back(para);
    }
    if (lines.size() > limit) {
        // The last allowed line takes the rest of the text, truncated.
        std::string rest = lines[limit - 1];
        for (std::size_t i = limit; i < lines.size(); ++i)
            rest += " " + lines[i];
        lines.resize(limit);
        lines.back() = maxWidth ? truncateText(rest, out.font, *maxWidth, params.truncation) : rest;
    } else if (maxWidth) {
        for (auto& l : lines)
            l = truncateText(l, out.font, *maxWidth, params.truncation);
    }
    for (auto& l : lines) {
        const double w = lineWidthOf(l, out.font);
        out.size.width = std::max(out.size.width, w);
        out.lines.push_back({std::move(l), w});
    }
    out.size.height = out.lineHeight * static_cast<double>(out.lines.size());
    return out;
}

} // namespace qelvane::views
