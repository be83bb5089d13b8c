#include "Platform/Shell/TrayIconSquare.h"

#include <algorithm>
#include <cmath>

#include "Ports/StatusIconFit.h"

#include <QPainter>

#include <algorithm>

namespace qelvane {

std::optional<std::pair<int, int>> TrayIconSquare::inkColumns(const QImage& frame)
{
    const QImage argb = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int left = argb.width();
    int right = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
    }
    if (right <= left)
        return std::nullopt;
    return std::make_pair(left, right);
}

void TrayIconSquare::setFrame(const QImage& frame)
{
    m_frame = frame;
    if (frame.size() != m_inkFrameSize) {
        m_inkFrameSize = frame.size();
        m_ink.reset();
        m_scanned.clear();
    }
    const qint64 key = frame.cacheKey();
    if (std::find(m_scanned.begin(), m_scanned.end(), key) != m_scanned.end())
        return; // its ink is in m_ink already
    ++m_scans;
    if (m_scanned.size() >= kSquareLimit)
        m_scanned.clear();
    m_scanned.push_back(key);
    if (const auto columns = inkColumns(frame))
        m_ink = m_ink ? std::make_pair(std::min(m_ink->first, columns->first), std::max(m_ink->second, columns->second))
                      : *columns;
}

int TrayIconSquare::shownSide(QSize logical, double dpr)
{
    const int side = std::min(logical.width(), logical.height());
    if (side <= 0 || !(dpr > 0))
        return 0;
    return static_cast<int>(std::lround(side * dpr));
}

QImage TrayIconSquare::square(int side) const
{
    if (m_frame.isNull() || side <= 0)
        return makeSquare(side);
    const std::pair<int, int> ink = m_ink.value_or(std::make_pair(0, m_frame.width()));
    const qint64 key = m_frame.cacheKey();
    for (const Square& kept : m_squares->kept)
        if (kept.frame == key && kept.ink == ink && kept.side == side)
            return kept.image;
    QImage made = makeSquare(side);
    if (m_squares->kept.size() >= kSquareLimit)
        m_squares->kept.clear();
    m_squares->kept.push_back(Square{key, ink, side, made});
    ++m_squares->made;
    return made;
}

QImage TrayIconSquare::makeSquare(int side) const
{
    QImage square(std::max(side, 0), std::max(side, 0), QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    if (m_frame.isNull() || side <= 0)
        return square;
    const std::pair<int, int> ink = m_ink.value_or(std::make_pair(0, m_frame.width()));
    const IconPixelRect place = placeIconFrame(m_frame.width(), m_frame.height(), ink.first, ink.second, side);
    if (place.width <= 0)
        return square;
    QImage source = m_frame;
    source.setDevicePixelRatio(1);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(place.x, place.y, place.width, place.height), source);
    return square;
}

} // namespace qelvane
