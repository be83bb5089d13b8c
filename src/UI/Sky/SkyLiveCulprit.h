#pragma once

#include "Core/Runtime/MainLoop.h"
#include "Toolkit/Graphics/Image.h"
#include "Toolkit/Layers/Layer.h"
#include "UI/Sky/SkyPainter.h"
#include "UI/Sky/SkyScene.h"

#include <functional>
#include <memory>
#include <optional>

namespace qelvane {

class ProcessIconCache;

// The busiest app's icon on the ground just ahead of the running mascot: it runs in from beyond the right
// edge, hops, sways and rocks while that app stays the culprit, and dashes out to the right when another
// takes its place or none is left. Main thread only.
class SkyLiveCulprit {
public:
    // `icons`: where a program's own icon comes from (none: every culprit shows the generic glyph).
    SkyLiveCulprit(MainLoop& loop, std::function<double()> mediaNow, ProcessIconCache* icons);

    // Does nothing for the culprit already shown (none included); else the shown icon leaves and the new
    // one (if any) arrives in `host`, standing still at home under reduce motion.
    void update(const std::optional<SkyCulprit>& culprit, const std::shared_ptr<layers::Layer>& host,
                const SkyPainter& painter, bool reduceMotion);
    // The icon's tap target where it is seen now; none without an icon (a leaving one has none).
    std::optional<gfx::Rect> hitRect() const;
    // Drops the icon at once and forgets the culprit, so the next update brings it in anew.
    void reset();
    // Where the busiest app's own icon comes from.
    void setIcons(ProcessIconCache* icons) { m_icons = icons; }

    // Where the icon's bottom centre stands in a sky of `size`.
    static gfx::Point home(gfx::Size size);
    // The culprit's icon: the program's own from the cache, else the bundled generic glyph.
    static gfx::Image icon(const SkyCulprit& culprit, ProcessIconCache* icons);

    const std::shared_ptr<layers::Layer>& layer() const { return m_layer; }
    const std::optional<SkyCulprit>& shown() const { return m_shown; }

private:
    MainLoop& m_loop;
    std::function<double()> m_now;
    ProcessIconCache* m_icons;
    std::shared_ptr<layers::Layer> m_layer;
    std::optional<SkyCulprit> m_shown;
};

} // namespace qelvane
