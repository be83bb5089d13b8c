#include "Core/Runtime/Observable.h"
#include "Toolkit/Views/HostWidget.h"
#include "Toolkit/Views/Shape.h"
#include "Toolkit/Views/Stack.h"
#include "Toolkit/Views/TooltipLines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QToolTip>
#include <QMouseEvent>
#include <QPaintEvent>

#include <gtest/gtest.h>

namespace host_widget_test {

using namespace qelvane;
using namespace qelvane::views;

namespace {

// Widgets need a QApplication, made before any test can make a plain GUI application.
class WidgetApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    // Before exit: a QApplication must not outlive what it uses.
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[8] = "views";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};
const auto* const kApplication = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

// Counts paint events and remembers the last painted area.
class PaintCounter : public QObject {
public:
    int paints = 0;
    QRect lastRect;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            lastRect = static_cast<QPaintEvent*>(e)->rect();
        }
        return false;
    }
};

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Swatch {
    const Observable<int>* height;
    bool operator==(const Swatch&) const = default;
    View body(Ctx&) const
    {
        return Shape::rect()
            .fill(ColorPair(gfx::Color::rgb8(255, 0, 0), gfx::Color::rgb8(0, 0, 255)))
            .frame(40, static_cast<double>(height->get()));
    }
};

} // namespace

TEST(HostWidget, RepaintsOnlyTheDamageOnChangesAndNothingWhileIdle)
{
    ASSERT_TRUE(qobject_cast<QApplication*>(QCoreApplication::instance())) << "another test made a GUI app first";
    Observable<int> height{20};
    HostWidget widget(
        VStack(HAlign::leading, 0, {Shape::rect().fill(gfx::Color::white()).frame(100, 100), View(Swatch{&height})}));
    PaintCounter counter;
    widget.installEventFilter(&counter);
    widget.resize(120, 160);
    widget.show();
    spin(50);
    ASSERT_GE(counter.paints, 1);

    const int settled = counter.paints;
    spin(100);
    EXPECT_EQ(counter.paints, settled) << "idle: no repaint";

    height.set(30);
    height.set(40); // two changes in one turn: one refresh
    spin(50);
    EXPECT_EQ(counter.paints, settled + 1);
    EXPECT_LT(counter.lastRect.height(), 160) << "only the swatch's area: " << counter.lastRect.height();
    EXPECT_GE(counter.lastRect.bottom(), 139);

    const QImage shot = widget.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(20, 135)), QColor(255, 0, 0));
}

TEST(HostWidget, HandsPointerInputOnInPoints)
{
    HostWidget widget(Shape::rect().fill(gfx::Color::white()).frame(50, 50));
    std::vector<InputEvent> seen;
    widget.setInputHandler([&](const InputEvent& e) {
        seen.push_back(e);
        return true;
    });
    widget.resize(50, 50);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12.5, 20), QPointF(12.5, 20), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QCoreApplication::sendEvent(&widget, &press);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, InputEvent::Kind::pointerDown);
    EXPECT_EQ(seen[0].position, (Point{12.5, 20}));
    EXPECT_EQ(seen[0].button, InputEvent::Button::primary);
    EXPECT_EQ(seen[0].modifiers, InputEvent::shift);
}

TEST(HostWidget, ALongHelpShowsAsATooltipOfReadableWidth)
{
    const std::string longHelp =
        "No telemetry, no accounts. Qelvane only goes online for the weather in the city you pick and the public IP "
        "lookup you click. Opens the privacy page.";
    HostWidget widget(Shape::rect().fill(gfx::Color::white()).frame(80, 40).help(longHelp));
    widget.resize(80, 40);
    widget.show();
    (void)widget.grab(); // lays the views out
    QHelpEvent ask(QEvent::ToolTip, QPoint(40, 20), widget.mapToGlobal(QPoint(40, 20)));
    QCoreApplication::sendEvent(&widget, &ask);
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            tip = w;
    ASSERT_NE(tip, nullptr);
    EXPECT_LE(tip->width(), kTooltipLineWidth + 40) << "one line would be " << tip->width() << " px";
    EXPECT_GT(tip->height(), 2 * QFontMetrics(QToolTip::font()).height()) << "the text goes on over lines";
    const QString shown = HostWidget::tooltipText(longHelp);
    const QFontMetricsF metrics(QToolTip::font());
    for (const QString& line : shown.split(u'\n'))
        EXPECT_LE(metrics.horizontalAdvance(line), kTooltipLineWidth) << line.toStdString();
    EXPECT_EQ(shown.simplified(), QString::fromStdString(longHelp)) << "every word, in order";
    QToolTip::hideText();
}

TEST(TooltipLines, BreaksBetweenWordsOnlyWhereTheLineIsFull)
{
    const auto chars = [](const std::string& s) { return static_cast<double>(s.size()); };
    struct Case {
        std::string text;
        double width;
        std::string expected;
    };
    const Case cases[] = {
        {"short help", 20, "short help"},
        {"one two three four five", 9, "one two\nthree\nfour five"},
        {"keeps\nits own breaks here", 10, "keeps\nits own\nbreaks\nhere"},
        {"a unbreakableword b", 5, "a\nunbreakableword\nb"},
        {"", 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tooltipLines(c.text, c.width, chars), c.expected) << c.text;
}

} // namespace host_widget_test
