#pragma once

#include "Core/Identifiers/MascotID.h"
#include "Core/Mascot/MascotMood.h"
#include "Mascot/Render/MascotFrameList.h"
#include "Toolkit/Graphics/Color.h"
#include "Toolkit/Layers/Layer.h"
#include "Toolkit/Layers/LayerHost.h"
#include "Toolkit/Views/View.h"
#include "UI/DesignSystem/RarityStyle.h"
#include "UI/Screens/Common/ShopStageGeometry.h"
#include "UI/Screens/Common/ShopStageMotionModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {

// The moving parts of a live mascot stage drawn with layers: twinkling stars, the belt's stripes under a
// pill mask, the lip, the rollers, the mascot's flip-book and the holo foil, each moved by a repeating
// layer animation ("loop", "twinkle"; a lift springs under "lift") whose time offset carries the stage
// clock. The main loop only touches the layers when the configuration or the size changes: frames reload
// on a new frames key, paths on a new geometry key or size, animations on a new signature. Main thread only.
class ShopStageMotionLayerDrawing {
public:
    struct Props {
        MascotID id;
        MascotMood mood = MascotMood::running;
        double mascotHeight = 42;
        bool sparkles = false;
        bool holo = false;
        gfx::Color stripeColor, rollerColor, sparkleColor;
        double cyclesPerSecond = 1.2; // at least 0.05
        bool animating = false;
        double restTime = 0;
        double lift = 0;
        bool springLift = false;
        double cornerRadius = 8;
        // The colour frames (fetched by the wrapper) and the key they were made for; props compare by key.
        MascotFrameList frames;
        std::string framesKey;

        bool operator==(const Props& o) const;
    };

    explicit ShopStageMotionLayerDrawing(layers::LayerHost& host);
    void update(const Props& props);
    void layout(gfx::Size size);

    const ShopStageMotionModel& clock() const { return m_clock; }
    const std::vector<ShopStageGeometry::Sparkle>& sparkles() const { return m_sparkles; }
    const layers::Layer& sprite() const { return *m_sprite; }
    const layers::Layer& stripes() const { return *m_stripes; }
    const layers::Layer& foil() const { return *m_foil; }
    const layers::Layer& sparkleLayer() const { return *m_sparkleLayer; }
    int geometryBuilds() const { return m_geometryBuilds; }
    int animationInstalls() const { return m_installs; }

private:
    void rebuild(bool force);
    void sync();
    void placeClip();

    layers::LayerHost& m_host;
    std::shared_ptr<layers::Layer> m_sparkleLayer, m_beltClip, m_stripes, m_lip, m_rollers, m_rollerHubs, m_sprite,
        m_foilClip, m_foil;
    std::optional<Props> m_config;
    gfx::Size m_size{}, m_builtSize{};
    std::string m_builtKey, m_framesKey, m_runningSignature;
    std::vector<gfx::Image> m_frames;
    gfx::Size m_spritePointSize{};
    std::vector<ShopStageGeometry::Sparkle> m_sparkles;
    ShopStageMotionModel m_clock;
    int m_geometryBuilds = 0, m_installs = 0;
};

// The wrapper: resolves the colours in the view's appearance, fetches the colour frames from the model's
// renderer and hands both to the layer drawing while on screen. Takes no clicks.
struct ShopStageMotionView {
    MascotID id;
    MascotMood mood = MascotMood::running;
    RarityStyle rarity;
    double mascotHeight = 42;
    double cyclesPerSecond = 1.2;
    bool animating = false;
    double restTime = 0;
    double lift = 0;
    double cornerRadius = 8;
    bool springLift = false;

    bool operator==(const ShopStageMotionView&) const = default;
    views::View body(views::Ctx& cx) const;
};

} // namespace qelvane
