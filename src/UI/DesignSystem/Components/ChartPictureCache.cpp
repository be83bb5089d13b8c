#include "UI/DesignSystem/Components/ChartPictureCache.h"

#include "Core/Util/RasterLock.h"
#include "Platform/Graphics/RasterCanvas.h"

#include <cmath>

namespace qelvane {

void ChartPictureCache::draw(gfx::Canvas& canvas, const gfx::Rect& rect, const std::string& fingerprint,
                             const std::function<void(gfx::Canvas&)>& paint, const Backdrop* backdrop)
{
    if (!(rect.width > 0) || !(rect.height > 0))
        return;
    const double scale = canvas.userToDeviceTransform().averageScale();
    const gfx::Size size{rect.width, rect.height};
    // A canvas that is rotated or skewed, or scales unevenly, gets the drawing itself.
    const gfx::AffineTransform t = canvas.userToDeviceTransform();
    if (t.b != 0 || t.c != 0 || std::abs(t.a) != std::abs(t.d) || !(scale > 0)) {
        gfx::CanvasStateSaver saver(canvas);
        canvas.translate(rect.x, rect.y);
        if (backdrop)
            backdrop->paint(canvas);
        paint(canvas);
        return;
    }
    if (!m_image || m_fingerprint != fingerprint || !(m_size == size) || m_scale != scale) {
        const bool sameFrame = m_image && m_size == size && m_scale == scale;
        if (backdrop && (!m_backdrop || !sameFrame || m_backdropFingerprint != backdrop->fingerprint)) {
            m_backdrop = gfx::Image::createForPoints(size, scale);
            if (m_backdrop) {
                RasterLock::draw([&] {
                    gfx::RasterCanvas picture(*m_backdrop, gfx::CanvasOrientation::yDown);
                    backdrop->paint(picture);
                });
                m_backdropFingerprint = backdrop->fingerprint;
                ++m_backdropRenders;
            }
        }
        if (!backdrop)
            m_backdrop.reset();
        // A copy of the backdrop (its pixels are copied when drawn into); without one the bitmap is reused
        // while its size holds, new data only clear it.
        if (m_backdrop)
            m_image = m_backdrop;
        else if (sameFrame)
            m_image->fill(gfx::Color::clear());
        else
            m_image = gfx::Image::createForPoints(size, scale);
        if (!m_image)
            return;
        // A whole picture into its own bitmap: drawn on the drawing thread, where fills run in place.
        RasterLock::draw([&] {
            gfx::RasterCanvas picture(*m_image, gfx::CanvasOrientation::yDown);
            paint(picture);
        });
        m_fingerprint = fingerprint;
        m_size = size;
        m_scale = scale;
        ++m_renders;
    }
    canvas.drawImage(*m_image, rect);
}

} // namespace qelvane
