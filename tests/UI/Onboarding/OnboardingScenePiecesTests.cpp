#include "Metrics/Providers/MetricsFixture.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/RasterCanvas.h"
#include "UI/Sky/SkyPainter.h"
#include "UI/Screens/Onboarding/OnboardingDiorama.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {
namespace onboarding_scene_pieces_test {

// Forwards to another canvas, but sees the whole device as drawable (so nothing is skipped for lying
// outside the clip) and joins back-to-back fills of one paint into one fill: what the scene looks like
// when every layer is filled in one piece, for comparing with the scene filled in pieces.
class OnePieceCanvas final : public gfx::Canvas {
public:
    explicit OnePieceCanvas(gfx::Canvas& inner) : m_inner(inner) {}
    ~OnePieceCanvas() override { flush(); }

    int joined = 0; // fills folded into the one before

    gfx::CanvasOrientation orientation() const override { return m_inner.orientation(); }
    void save() override
    {
        flushThen([&] { m_inner.save(); });
    }
    void restore() override
    {
        flushThen([&] { m_inner.restore(); });
    }
    void concat(const gfx::AffineTransform& t) override
    {
        flushThen([&] { m_inner.concat(t); });
    }
    gfx::AffineTransform transform() const override { return m_inner.transform(); }
    gfx::AffineTransform userToDeviceTransform() const override { return m_inner.userToDeviceTransform(); }
    void setAlpha(double alpha) override
    {
        flushThen([&] { m_inner.setAlpha(alpha); });
    }
    double alpha() const override { return m_inner.alpha(); }
    void setBlendMode(gfx::BlendMode mode) override
    {
        flushThen([&] { m_inner.setBlendMode(mode); });
    }
    gfx::BlendMode blendMode() const override { return m_inner.blendMode(); }
    void setShadow(const gfx::Shadow& shadow) override
    {
        flushThen([&] { m_inner.setShadow(shadow); });
    }
    void setAntialias(bool on) override
    {
        flushThen([&] { m_inner.setAntialias(on); });
    }
    void setInterpolationQuality(gfx::InterpolationQuality q) override
    {
        flushThen([&] { m_inner.setInterpolationQuality(q); });
    }
    void clip(const gfx::Path& path, gfx::FillRule rule) override
    {
        flushThen([&] { m_inner.clip(path, rule); });
    }
    gfx::Rect clipBoundingBox() const override { return gfx::Rect::infinite(); }
    gfx::Rect deviceBounds() const override { return m_inner.deviceBounds(); }
    void fillPath(const gfx::Path& path, const gfx::Paint& paint, gfx::FillRule rule) override
    {
        if (m_pending && m_pending->paint == paint && m_pending->rule == rule) {
            m_pending->path.addPath(path);
            ++joined;
            return;
        }
        flush();
        m_pending = Pending{path, paint, rule};
    }
    void strokePath(const gfx::Path& path, const gfx::Paint& paint, const gfx::StrokeStyle& style) override
    {
        flushThen([&] { m_inner.strokePath(path, paint, style); });
    }
    void drawGradient(const gfx::LinearGradient& g) override
    {
        flushThen([&] { m_inner.drawGradient(g); });
    }
    void drawGradient(const gfx::RadialGradient& g) override
    {
        flushThen([&] { m_inner.drawGradient(g); });
    }
    void drawGradient(const gfx::ConicGradient& g) override
    {
        flushThen([&] { m_inner.drawGradient(g); });
    }
    void drawImage(const gfx::Image& image, const gfx::Rect& rect) override
    {
        flushThen([&] { m_inner.drawImage(image, rect); });
    }
    void drawText(std::string_view text, const gfx::Font& font, const gfx::Paint& paint, gfx::Point at) override
    {
        flushThen([&] { m_inner.drawText(text, font, paint, at); });
    }
    void beginTransparencyLayer() override
    {
        flushThen([&] { m_inner.beginTransparencyLayer(); });
    }
    void endTransparencyLayer() override
    {
        flushThen([&] { m_inner.endTransparencyLayer(); });
    }

private:
    struct Pending {
        gfx::Path path;
        gfx::Paint paint;
        gfx::FillRule rule;
    };
    void flush()
    {
        if (m_pending)
            m_inner.fillPath(m_pending->path, m_pending->paint, m_pending->rule);
        m_pending.reset();
    }
    template<class F>
    void flushThen(F&& then)
    {
        flush();
        then();
    }

    gfx::Canvas& m_inner;
    std::optional<Pending> m_pending;
};

struct Scene {
    std::string name;
    gfx::Size size;
    double scale;
    gfx::Point shift; // points, before everything
    double load;
    double distance;
    double hours; // after the reference date
    bool snowyNight;
};

SkyPainter painterFor(const Scene& s)
{
    SkyPainter p;
    p.size = s.size;
    p.t = 41.7;
    p.distance = s.distance;
    p.conditions = OnboardingDiorama::conditions(MetricsFixtures::referenceDate().addingSeconds(s.hours * 3600),
                                                 s.snowyNight, s.load, false, 2, false);
    if (s.snowyNight) {
        p.conditions.phase = SkyPhase::night;
        p.conditions.snow = 1;
        p.conditions.placeSky = true;
    }
    p.e = SkyEngine::target(p.conditions);
    return p;
}

// The layers drawn in pieces, each as the scene paints it.
struct Layer {
    std::string name;
    std::function<void(const SkyPainter&, gfx::Canvas&)> draw;
};
const std::vector<Layer>& layers()
{
    static const std::vector<Layer> list{
        {"grass",
         [](const SkyPainter& p, gfx::Canvas& c) { p.paintGrass(c, SkyPainter::colors(p.e), p.distance, 0.12); }},
        {"mountains",
         [](const SkyPainter& p, gfx::Canvas& c) { p.paintMountains(c, SkyPainter::colors(p.e), p.distance * 0.07); }},
        {"far hills",
         [](const SkyPainter& p, gfx::Canvas& c) { p.paintFarHills(c, SkyPainter::colors(p.e), p.distance * 0.15); }},
        {"near hills",
         [](const SkyPainter& p, gfx::Canvas& c) { p.paintNearHills(c, SkyPainter::colors(p.e), p.distance * 0.4); }},
        {"ground", [](const SkyPainter& p, gfx::Canvas& c) { p.paintGround(c, SkyPainter::colors(p.e)); }},
    };
    return list;
}

gfx::Image paint(const Scene& s, const Layer& layer, bool onePiece, int* joined = nullptr)
{
    gfx::Image image = *gfx::Image::createForPoints(s.size, s.scale);
    image.fill(gfx::Color{0.1, 0.2, 0.3, 1});
    gfx::RasterCanvas canvas(image, gfx::CanvasOrientation::yDown);
    canvas.translate(s.shift.x, s.shift.y);
    const SkyPainter painter = painterFor(s);
    if (onePiece) {
        OnePieceCanvas one(canvas);
        layer.draw(painter, one);
        if (joined)
            *joined = one.joined;
    } else {
        layer.draw(painter, canvas);
    }
    return image;
}

int differingPixels(const gfx::Image& a, const gfx::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.heightPx(); ++y)
        for (int x = 0; x < a.widthPx(); ++x)
            n += a.premultipliedPixel(x, y) == b.premultipliedPixel(x, y) ? 0 : 1;
    return n;
}

class OnboardingScenePiecesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gfx::ensureGuiApplication()); }
};

// The diorama's scene fills its wide layers (grass, the hills and their rims, the ground's marks) in pieces, and skips
// what lies outside the clip: every pixel must come out as the one-piece fill would have drawn it.
TEST_F(OnboardingScenePiecesTest, PiecesDrawTheSamePixelsAsOneFill)
{
    const Scene scenes[] = {
        {"diorama at 2x", {376, 196}, 2, {0, 0}, 0.35, 137.3, 0, false},
        {"diorama breezy, far along", {376, 196}, 2, {0, 0}, 0.95, 91377.9, 0, false},
        {"header height at 1x", {376, 128}, 1, {0, 0}, 0.5, 20, 0, false},
        {"odd width at 3x", {301, 90}, 3, {0, 0}, 0.8, 913.7, 0, false},
        {"snowy night", {376, 196}, 2, {0, 0}, 0.35, 455.5, 0, true},
        {"a whole-pixel shift", {376, 196}, 2, {-3.5, 1}, 0.35, 300.2, 0, false},
        {"off the pixel grid", {376, 196}, 2, {0.3, 0}, 0.7, 300.2, 0, false},
    };
    for (const Scene& s : scenes) {
        for (const Layer& layer : layers()) {
            int joined = 0;
            const gfx::Image onePiece = paint(s, layer, true, &joined);
            EXPECT_EQ(differingPixels(paint(s, layer, false), onePiece), 0) << s.name << ", " << layer.name;
            if (s.name == "diorama at 2x") {
                EXPECT_GT(joined, 2) << layer.name << " was drawn in one piece already";
            }
        }
    }
}

} // namespace onboarding_scene_pieces_test
} // namespace qelvane
