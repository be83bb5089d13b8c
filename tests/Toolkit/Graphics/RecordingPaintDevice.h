#pragma once

// A paint device that draws nothing and keeps each image a painter hands its engine, with the painter's state
// at that moment: what Qt's raster engine would be asked to do, so a test can tell a copy from a resampling.

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <vector>

namespace paint_recording {

struct RecordedImage {
    QRectF target; // in the painter's units, before `matrix`
    QRectF source; // in the image's pixels
    QSize imageSize;
    QTransform matrix; // the painter's units to device pixels (world, window and pixel ratio)
    bool smooth = false; // the smooth pixmap hint

    // What the raster engine copies (its blit, or its blend of a bitmap with alpha) rather than resamples: the
    // whole image, one pixel for one, on whole device pixels, by a painter that only moves, without the smooth
    // hint (under which it resamples even a moved image).
    bool isPlainCopy() const
    {
        const QPointF at = matrix.map(target.topLeft());
        return !smooth && matrix.type() <= QTransform::TxTranslate && source == QRectF(QPointF(0, 0), imageSize) &&
            target.size() == QSizeF(imageSize) && at.x() == std::round(at.x()) && at.y() == std::round(at.y());
    }
};

class RecordingPaintEngine final : public QPaintEngine {
public:
    RecordingPaintEngine() : QPaintEngine(AllFeatures) {}
    std::vector<RecordedImage> images;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& s) override
    {
        if (s.state() & DirtyTransform)
            m_matrix = s.transform();
        if (s.state() & DirtyHints)
            m_smooth = s.renderHints().testFlag(QPainter::SmoothPixmapTransform);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        images.push_back({r, sr, image.size(), m_matrix, m_smooth});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}

private:
    QTransform m_matrix;
    bool m_smooth = false;
};

// `width` x `height` in its own units, at `ratio` device pixels each (a widget's window at that pixel ratio).
class RecordingPaintDevice final : public QPaintDevice {
public:
    RecordingPaintDevice(int width, int height, int ratio) : m_width(width), m_height(height), m_ratio(ratio) {}
    ~RecordingPaintDevice() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<RecordedImage>& images() const { return m_engine.images; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_width;
        case PdmHeight: return m_height;
        case PdmDevicePixelRatio: return m_ratio;
        case PdmDevicePixelRatioScaled: return int(m_ratio * devicePixelRatioFScale());
        case PdmDepth: return 32;
        case PdmNumColors: return 0;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        default: return 0;
        }
    }

private:
    int m_width, m_height, m_ratio;
    mutable RecordingPaintEngine m_engine;
};

} // namespace paint_recording
