#include "Platform/Graphics/TextEngine.h"

#include "Platform/Graphics/HeadlessGui.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace qelvane::gfx::text {

namespace {

QStringList familiesFor(FontDesign design) {
    // The emoji face comes second so that emoji and flags resolve to colour glyphs before any other
    // fallback; DejaVu covers what the chosen face lacks.
    switch (design) {
    case FontDesign::rounded: return {"Comfortaa", "Noto Color Emoji", "DejaVu Sans"};
    case FontDesign::monospaced: return {"JetBrains Mono", "Noto Color Emoji", "DejaVu Sans Mono"};
    case FontDesign::system: break;
    }
    return {"Inter", "Noto Color Emoji", "DejaVu Sans"};
}

int qtWeight(FontWeight w) {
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
const QPaintDevice& device72() {
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32_Premultiplied);
        i.setDotsPerMeterX(2835);  // 72.009 dpi, which Qt rounds to 72
        i.setDotsPerMeterY(2835);
        return i;
    }();
    return image;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Calls `run(text, isDigits)` for each stretch of digits and of other text, in order.
template<class F>
void forEachRun(const QString& text, F&& run) {
    qsizetype start = 0;
    while (start < text.size()) {
        const bool digits = isDigit(text[start]);
        qsizetype end = start + 1;
        while (end < text.size() && isDigit(text[end]) == digits) ++end;
        run(QStringView(text).mid(start, end - start), digits);
        start = end;
    }
}

double digitCell(const QFontMetricsF& m) {
    double cell = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d) cell = std::max(cell, m.horizontalAdvance(QChar(d)));
    return cell;
}

}  // namespace

double digitCellWidth(const Font& font) {
    return digitCell(metricsFor(font));
}

QFont qfontFor(const Font& font, int logicalDpi) {
    QFont f;
    f.setFamilies(familiesFor(font.design));
    f.setWeight(QFont::Weight(qtWeight(font.weight)));
    f.setPointSizeF(std::max(0.01, font.size) * 72.0 / std::max(1, logicalDpi));
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);  // keep advances proportional under any scale
    f.setKerning(true);
    return f;
}

QFontMetricsF metricsFor(const Font& font) {
    ensureGuiApplication();
    return QFontMetricsF(qfontFor(font, 72), &device72());
}

double advance(const QString& text, const Font& font) {
    const QFontMetricsF m = metricsFor(font);
    if (font.digits == DigitSpacing::proportional) return m.horizontalAdvance(text);
    const double cell = digitCell(m);
    double width = 0;
    forEachRun(text, [&](QStringView run, bool digits) {
        width += digits ? cell * double(run.size()) : m.horizontalAdvance(run.toString());
    });
    return width;
}

void drawLine(QPainter& painter, const QString& text, const Font& font) {
    const QFont qf = qfontFor(font, painter.device() ? painter.device()->logicalDpiY() : 72);
    painter.setFont(qf);
    if (font.digits == DigitSpacing::proportional) {
        painter.drawText(QPointF(0, 0), text);
        return;
    }
    const QFontMetricsF m = metricsFor(font);
    const double cell = digitCell(m);
    double x = 0;
    forEachRun(text, [&](QStringView run, bool digits) {
        if (!digits) {
            const QString s = run.toString();
            painter.drawText(QPointF(x, 0), s);
            x += m.horizontalAdvance(s);
            return;
        }
        for (QChar d : run) {
            const double w = m.horizontalAdvance(d);
            painter.drawText(QPointF(x + (cell - w) / 2, 0), QString(d));
            x += cell;
        }
    });
}

}  // namespace qelvane::gfx::text
