#include "Platform/Shell/PanelContent.h"
#include "Platform/Shell/QtPanelWidget.h"
#include "Platform/Shell/QtPanelWindow.h"
#include "Platform/Shell/PrivateDisplay.h"
#include "Toolkit/Views/Graphic.h"
#include "Toolkit/Views/HostWidget.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include <gtest/gtest.h>

namespace qelvane {
namespace {

TEST(QtPanelWindowKeys, ControlIsCommandAndKeysBecomeTheirCharacters)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int key;
        std::uint32_t expectedModifiers;
        const char* expectedCharacters;
    };
    const Case cases[] = {
        {Qt::ControlModifier, Qt::Key_1, panelCommand, "1"},
        {Qt::ControlModifier, Qt::Key_W, panelCommand, "w"},
        {Qt::ControlModifier, Qt::Key_Comma, panelCommand, ","},
        {Qt::ControlModifier, Qt::Key_BracketLeft, panelCommand, "["},
        {Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_2, panelCommand | panelNumericPad, "2"},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Q, panelCommand | panelShift, "q"},
        {Qt::ControlModifier | Qt::AltModifier, Qt::Key_1, panelCommand | panelOption, "1"},
        {Qt::MetaModifier, Qt::Key_1, panelControl, "1"},
        {Qt::NoModifier, Qt::Key_F5, 0, ""},
    };
    for (const Case& c : cases) {
        const PanelKeyPress press = QtPanelWindow::keyPress(c.modifiers, c.key);
        EXPECT_EQ(press.modifiers, c.expectedModifiers) << c.expectedCharacters;
        EXPECT_EQ(press.characters, c.expectedCharacters);
    }
}

class QtPanelWindowTest : public ::testing::Test {
protected:
    int m_argc = 1;
    char m_name[8] = "tests";
    char* m_argv[2] = {m_name, nullptr};
    QApplication m_app{m_argc, m_argv};
};

TEST_F(QtPanelWindowTest, HostsAFreshContentAndHandsKeysThatNobodyTookToTheCallbacks)
{
    QtPanelWindow window(520);
    int escapes = 0;
    std::vector<std::string> shortcuts;
    PanelWindow::Callbacks callbacks;
    callbacks.escape = [&] { ++escapes; };
    callbacks.keyEquivalent = [&](const PanelKeyPress& key) {
        shortcuts.push_back(key.characters);
        return key.characters == "w";
    };
    window.setCallbacks(callbacks);

    window.setFrame({100, 30, 376, 480});
    EXPECT_EQ(window.frame(), (PanelRect{100, 30, 376, 480}));
    window.installContent(true);
    ASSERT_TRUE(window.hasContent());
    views::HostWidget* first = window.widget().content();
    EXPECT_EQ(first->geometry(), window.widget().rect());
    EXPECT_TRUE(window.widget().hasBorder());
    window.teardownContent();
    window.installContent(false);
    EXPECT_FALSE(window.widget().hasBorder());
    window.setFrame({100, 30, 376, 300});
    EXPECT_EQ(window.widget().content()->height(), 300);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window.widget(), &escape);
    QKeyEvent close(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
    QApplication::sendEvent(&window.widget(), &close);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(shortcuts, std::vector<std::string>{"w"});
    EXPECT_TRUE(close.isAccepted());
}

TEST_F(QtPanelWindowTest, ClosingAnimationLiftsTheBackgroundAndRemovingAnimationsPutsItBack)
{
    QtPanelWindow window(520);
    window.setAlpha(0);
    EXPECT_EQ(window.widget().opacity(), 0);
    window.animateClose(false);
    window.removeAnimations();
    EXPECT_EQ(window.widget().backgroundOffset(), 0);
    window.animateOpen(true); // reduced: a fade only, no drop
    EXPECT_EQ(window.widget().backgroundOffset(), 0);
}

TEST_F(QtPanelWindowTest, WithoutACompositorTheWindowIsCutToItsRoundedShape)
{
    QtPanelWindow window(520);
    QtPanelWidget& widget = window.widget();
    EXPECT_TRUE(widget.isComposited()); // no X11 here: windows count as composited
    EXPECT_TRUE(widget.mask().isEmpty());

    widget.setComposited(false);
    window.setFrame({100, 30, 376, 300});
    const QRegion mask = widget.mask();
    EXPECT_EQ(mask, widget.roundedShape());
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 376, 300));
    for (const QPoint corner : {QPoint(0, 0), QPoint(375, 0), QPoint(0, 299), QPoint(375, 299), QPoint(3, 3)})
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint inside :
         {QPoint(188, 150), QPoint(188, 0), QPoint(0, 150), QPoint(375, 150), QPoint(188, 299), QPoint(8, 8)})
        EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();

    // The shape follows the size and the background's drop into place.
    window.setFrame({100, 30, 376, 480});
    EXPECT_TRUE(widget.mask().contains(QPoint(188, 479)));
    widget.setBackgroundOffset(-8);
    EXPECT_FALSE(widget.mask().contains(QPoint(188, 475)));
    EXPECT_TRUE(widget.mask().contains(QPoint(188, 470)));
    window.removeAnimations();
    EXPECT_TRUE(widget.mask().contains(QPoint(188, 479)));

    widget.setComposited(true);
    EXPECT_TRUE(widget.mask().isEmpty());
}

// The background is painted on a pool thread (where Qt fills in place): the same translucent rounded fill.
TEST_F(QtPanelWindowTest, PaintsItsRoundedTranslucentBackground)
{
    const struct {
        bool dark;
        bool opaque;
        QColor fill;
    } cases[] = {
        {false, false, QColor(246, 246, 248, 236)},
        {true, false, QColor(36, 36, 40, 236)},
        {true, true, QColor(36, 36, 40, 255)},
    };
    for (const auto& c : cases) {
        QtPanelWindow window(520);
        QtPanelWidget& widget = window.widget();
        window.setFrame({100, 30, 376, 300});
        widget.setDark(c.dark);
        widget.setOpaqueBackground(c.opaque);
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        for (const QPoint inside :
             {QPoint(188, 150), QPoint(188, 1), QPoint(1, 150), QPoint(374, 150), QPoint(188, 298)}) {
            const QColor got = image.pixelColor(inside);
            EXPECT_EQ(got.alpha(), c.fill.alpha()) << inside.x() << "," << inside.y();
            EXPECT_NEAR(got.red(), c.fill.red(), 1) << inside.x() << "," << inside.y();
            EXPECT_NEAR(got.blue(), c.fill.blue(), 1) << inside.x() << "," << inside.y();
        }
        for (const QPoint corner : {QPoint(0, 0), QPoint(375, 0), QPoint(0, 299), QPoint(375, 299)})
            EXPECT_EQ(image.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
    }
}

// The border lies above the content: where the views paint up to the edges (the header's sky, the footer)
// it still shows, in both appearances, and nothing else changes.
TEST_F(QtPanelWindowTest, TheBorderLiesAboveContentThatReachesTheEdges)
{
    PanelContent::setFactory([](bool) {
        return views::CanvasView([](gfx::Canvas& canvas, views::Size size) {
            canvas.fillRect({0, 0, size.width, size.height}, gfx::Color::rgb8(90, 160, 230));
        });
    });
    for (const bool dark : {false, true}) {
        QImage images[2];
        for (const bool border : {false, true}) {
            QtPanelWindow window(520);
            window.setFrame({100, 30, 376, 300});
            window.widget().setDark(dark);
            window.installContent(border);
            QImage& image = images[border];
            image = QImage(window.widget().size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            window.widget().render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
        const QColor plain = images[false].pixelColor(188, 150);
        EXPECT_EQ(plain, QColor(90, 160, 230)) << "the content fills the window";
        for (const QPoint edge : {QPoint(0, 150), QPoint(188, 0), QPoint(375, 150), QPoint(188, 299)}) {
            const QColor without = images[false].pixelColor(edge);
            const QColor with = images[true].pixelColor(edge);
            EXPECT_EQ(without, plain) << edge.x() << "," << edge.y();
            // The label colour at 0.45 over the content: darker in the light appearance, lighter in the dark.
            if (dark)
                EXPECT_GT(with.lightness(), without.lightness() + 40) << edge.x() << "," << edge.y();
            else
                EXPECT_LT(with.lightness(), without.lightness() - 40) << edge.x() << "," << edge.y();
        }
        for (const QPoint inside : {QPoint(188, 150), QPoint(2, 150), QPoint(188, 2)})
            EXPECT_EQ(images[true].pixelColor(inside), images[false].pixelColor(inside))
                << inside.x() << "," << inside.y();
    }
    PanelContent::setFactory(nullptr);
}

QImage backgroundAt(QtPanelWidget& widget, double offset)
{
    widget.setBackgroundOffset(offset);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // With its content, which paints the background under its views.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

QImage backgroundOf(QtPanelWidget& widget, double scale, const QRegion& region)
{
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    // Rendered where it lies: render() puts the region's bounding rectangle at the offset given.
    widget.render(&image, region.boundingRect().topLeft(), region,
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// A repaint fills each of its rectangles from the shape cut to a band around it (Qt rasterizes a path over all
// its rows whatever the clip): inside them the pixels are those of the whole shape, border and drop included.
TEST_F(QtPanelWindowTest, APartOfTheBackgroundRepaintedIsTheWholeShapesPixelsThere)
{
    const QSize size(376, 640);
    const struct {
        const char* what;
        QRegion region;
        std::size_t pieces;
    } regions[] = {
        {"a gauge inside", QRegion(40, 300, 52, 64), 1},
        {"the header, both top corners", QRegion(0, 0, 376, 128), 1},
        {"the footer, both bottom corners", QRegion(0, 600, 376, 40), 1},
        {"a band just below a corner", QRegion(0, 17, 376, 3), 1},
        {"three apart", QRegion(300, 5, 20, 10) | QRegion(10, 620, 30, 15) | QRegion(100, 200, 50, 50), 3},
        {"bands reaching as far as the whole", QRegion(0, 60, 376, 250) | QRegion(0, 330, 376, 250), 1},
    };
    for (const double offset : {0.0, -6.5}) {
        for (const bool border : {false, true}) {
            QtPanelWindow window(520);
            QtPanelWidget& widget = window.widget();
            window.setFrame({100, 30, 376, 640});
            if (border)
                window.installContent(true);
            widget.setDark(border);
            widget.setBackgroundOffset(offset);
            for (const double scale : {1.0, 2.0}) {
                const QImage whole = backgroundOf(widget, scale, QRegion());
                if (!border) {
                    // The whole shape blended onto a clear window, as a painter fills it.
                    QImage blended(size * scale, QImage::Format_ARGB32_Premultiplied);
                    blended.setDevicePixelRatio(scale);
                    blended.fill(Qt::transparent);
                    QPainter painter(&blended);
                    painter.setRenderHint(QPainter::Antialiasing);
                    QPainterPath shape;
                    shape.addRoundedRect(QRectF(QRect(QPoint(), size)).translated(0, offset), 18, 18);
                    painter.fillPath(shape, QColor(246, 246, 248, 236));
                    painter.end();
                    EXPECT_EQ(whole, blended) << scale << "x, drop " << offset;
                }
                for (const auto& r : regions) {
                    const QRectF bounds = QRectF(QRect(QPoint(), size)).translated(0, offset);
                    EXPECT_EQ(QtPanelWidget::backgroundPieces(bounds, r.region).size(), r.pieces) << r.what;
                    const QImage part = backgroundOf(widget, scale, r.region);
                    int differing = 0;
                    for (int y = 0; y < part.height(); ++y)
                        for (int x = 0; x < part.width(); ++x) {
                            const bool inside = r.region.contains(QPoint(int(x / scale), int(y / scale)));
                            if (part.pixel(x, y) != (inside ? whole.pixel(x, y) : 0u))
                                ++differing;
                        }
                    EXPECT_EQ(differing, 0)
                        << r.what << " at " << scale << "x, drop " << offset << ", border " << border;
                }
            }
        }
    }
}

// A frame of the drop into place changes only the rows at the moving edges, and only those are repainted.
TEST_F(QtPanelWindowTest, ADropFrameRepaintsOnlyTheMovingEdges)
{
    const struct {
        double from;
        double to;
        bool border;
    } moves[] = {{-8, -7.3, false}, {-7.3, -5.1, true}, {-1.2, 0, false}, {0.4, -0.25, true}, {0, -4, false}};
    for (const auto& m : moves) {
        QtPanelWindow window(520);
        QtPanelWidget& widget = window.widget();
        window.setFrame({100, 30, 376, 640});
        if (m.border)
            window.installContent(true);
        const QImage before = backgroundAt(widget, m.from);
        const QImage after = backgroundAt(widget, m.to);
        const QRegion edges = QtPanelWidget::movedEdges(widget.size(), m.from, m.to);
        int changed = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y)) {
                    ++changed;
                    EXPECT_TRUE(edges.contains(QPoint(x, y))) << x << "," << y << " from " << m.from;
                }
        EXPECT_GT(changed, 0);
        // Two bands of the move, the corner radius and the antialiasing margin, against 640 rows.
        int rows = 0;
        for (const QRect& r : edges)
            rows += r.height();
        EXPECT_LE(rows, 2 * (static_cast<int>(std::ceil(std::abs(m.to - m.from))) + 18 + 3)) << m.from;
    }

    // Through the window: after the first full paint, a drop frame asks for those bands alone.
    QtPanelWindow window(520);
    QtPanelWidget& widget = window.widget();
    window.setFrame({100, 30, 376, 640});
    window.installContent(false);
    widget.setBackgroundOffset(-8);
    window.makeKeyAndOrderFront();
    QCoreApplication::processEvents();
    struct PaintRegions : QObject {
        QRegion background;
        QRegion content;
        QWidget* panel = nullptr;
        bool eventFilter(QObject* target, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                (target == panel ? background : content) += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } regions;
    regions.panel = &widget;
    widget.installEventFilter(&regions);
    widget.content()->installEventFilter(&regions);
    widget.setBackgroundOffset(-6.5);
    QCoreApplication::processEvents();
    const QRegion edges = QtPanelWidget::movedEdges(widget.size(), -8, -6.5);
    EXPECT_FALSE(regions.background.isEmpty());
    EXPECT_TRUE((regions.background - edges).isEmpty());
    EXPECT_TRUE((regions.content - edges).isEmpty());
    EXPECT_FALSE(regions.background.contains(QPoint(188, 320)));
}

// The panel on a private X server, where the test plays a compositing manager coming and going.
TEST(QtPanelWindowX11Test, TheMaskFollowsTheCompositorComingAndGoing)
{
    testing::PrivateDisplay display;
    if (!display.isRunning())
        GTEST_SKIP() << "needs Xvfb";
    testing::ScopedEnvironment environment{{"DISPLAY", display.name()}, {"QT_QPA_PLATFORM", "xcb"}};
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const auto spinUntil = [](const std::function<bool()>& done) {
        return testing::waitUntil(done, std::chrono::seconds(10),
                                  [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
    };

    QtPanelWindow window(400);
    window.setFrame({10, 10, 376, 400});
    window.makeKeyAndOrderFront();
    QtPanelWidget& widget = window.widget();
    EXPECT_FALSE(widget.isComposited());
    EXPECT_EQ(widget.mask(), widget.roundedShape());

    // Compositors take the selection without announcing it: XFixes tells.
    const xcb_window_t compositor = display.createWindow();
    display.takeSelection("_NET_WM_CM_S0", compositor, false);
    ASSERT_TRUE(spinUntil([&] { return widget.isComposited(); }));
    EXPECT_TRUE(widget.mask().isEmpty());

    xcb_destroy_window(display.connection(), compositor); // the compositor quits
    xcb_flush(display.connection());
    ASSERT_TRUE(spinUntil([&] { return !widget.isComposited(); }));
    EXPECT_EQ(widget.mask(), widget.roundedShape());

    display.takeSelection("_NET_WM_CM_S0", display.createWindow(), true);
    EXPECT_TRUE(spinUntil([&] { return widget.isComposited() && widget.mask().isEmpty(); }));
}

} // namespace
} // namespace qelvane
