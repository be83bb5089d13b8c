#include "Platform/Shell/DesktopContrast.h"

#include "Platform/Shell/PrivateBus.h"
#include "Platform/Shell/QtMainLoop.h"
#include "Platform/Shell/QtPanelDesktop.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <vector>

namespace qelvane {
namespace {

using testing::FakeDesktopPortal;
using Readings = DesktopContrast::Readings;
using Notice = PanelDesktop::Notice;

const QString kA11y = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kHighContrast = QStringLiteral("high-contrast");
const QString kContrast = QStringLiteral("contrast");

QVariant portalUint(unsigned value) { return QVariant::fromValue(uint(value)); }

TEST(DesktopContrastTest, TheFirstPlaceThatSaysDecides)
{
    struct Case {
        const char* name;
        Readings readings;
        bool expected;
    };
    const Case cases[] = {
        {"nothing said", {}, false},
        {"the portal asks for higher contrast", {1u, std::nullopt, std::nullopt}, true},
        {"the portal asks for none", {0u, std::nullopt, std::nullopt}, false},
        {"a value the portal does not define", {2u, std::nullopt, std::nullopt}, false},
        {"the portal's contrast before GNOME's switch", {0u, true, true}, false},
        {"the portal's contrast before GNOME's switch, on", {1u, false, false}, true},
        {"GNOME's switch through the portal", {std::nullopt, true, std::nullopt}, true},
        {"GNOME's switch through the portal before GSettings", {std::nullopt, false, true}, false},
        {"GSettings alone, on", {std::nullopt, std::nullopt, true}, true},
        {"GSettings alone, off", {std::nullopt, std::nullopt, false}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopContrast::increased(c.readings), c.expected) << c.name;
}

// GNOME's switch as the test sets it; opened through `opener`, which counts.
struct SwitchState {
    bool installed = true;
    bool on = false;
    int opened = 0;
    std::function<void()> changed;

    DesktopContrast::SwitchOpener opener();
    // Flips the switch, as another program does, and tells.
    void set(bool value)
    {
        on = value;
        if (changed)
            changed();
    }
};

class FakeSwitch final : public DesktopSwitch {
public:
    explicit FakeSwitch(SwitchState& state) : m_state(state) {}
    ~FakeSwitch() override { m_state.changed = nullptr; }
    bool isOn() override { return m_state.on; }
    void watch(std::function<void()> changed) override { m_state.changed = std::move(changed); }

private:
    SwitchState& m_state;
};

DesktopContrast::SwitchOpener SwitchState::opener()
{
    return [this]() -> std::unique_ptr<DesktopSwitch> {
        ++opened;
        return installed ? std::make_unique<FakeSwitch>(*this) : nullptr;
    };
}

class DesktopContrastBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_bus.isRunning())
            GTEST_SKIP() << "needs dbus-daemon";
    }

    bool spinUntil(const std::function<bool()>& done)
    {
        return testing::waitUntil(done, std::chrono::seconds(10),
                                  [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
    }
    // Lets every notice already sent arrive and be handled.
    void settle()
    {
        testing::waitUntil([] { return false; }, std::chrono::milliseconds(300),
                           [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
    }

    int m_argc = 1;
    char m_name[8] = "tests";
    char* m_argv[2] = {m_name, nullptr};
    QGuiApplication m_app{m_argc, m_argv};
    testing::PrivateBus m_bus;
    SwitchState m_switch;
};

// The desktop turns higher contrast on and off while the app runs: each flip is one accessibility notice,
// and the panel's desktop answers the new state. Other settings changing send none.
TEST_F(DesktopContrastBusTest, ThePortalFlippingContrastReachesThePanelsDesktop)
{
    FakeDesktopPortal portal(m_bus.connect("portal"));
    portal.put(FakeDesktopPortal::kAppearance, kContrast, portalUint(0));
    portal.put(FakeDesktopPortal::kAppearance, QStringLiteral("color-scheme"), portalUint(1));
    ASSERT_TRUE(portal.start());

    DesktopContrast contrast(m_bus.connect("app"), m_switch.opener());
    QtMainLoop loop;
    QtPanelDesktop desktop(loop, nullptr, nullptr, nullptr, &contrast);
    std::vector<Notice> notices;
    desktop.watch([&notices](Notice notice) { notices.push_back(notice); });
    EXPECT_FALSE(desktop.increaseContrast());
    EXPECT_FALSE(desktop.reduceTransparency());

    portal.change(FakeDesktopPortal::kAppearance, kContrast, portalUint(1));
    ASSERT_TRUE(spinUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices, std::vector<Notice>{Notice::accessibilityChanged});
    EXPECT_TRUE(desktop.increaseContrast());
    EXPECT_FALSE(desktop.reduceTransparency()); // no Linux desktop has that switch

    portal.setColorScheme(2);
    settle();
    EXPECT_EQ(notices.size(), 1u) << "the answer did not change";
    EXPECT_TRUE(desktop.increaseContrast());

    portal.change(FakeDesktopPortal::kAppearance, kContrast, portalUint(0));
    ASSERT_TRUE(spinUntil([&] { return notices.size() == 2; }));
    EXPECT_EQ(notices.back(), Notice::accessibilityChanged);
    EXPECT_FALSE(desktop.increaseContrast());
    EXPECT_EQ(m_switch.opened, 0) << "the portal said: GSettings is not asked";
}

// A portal without the appearance's contrast still passes GNOME's own switch on.
TEST_F(DesktopContrastBusTest, GnomesSwitchThroughThePortal)
{
    FakeDesktopPortal portal(m_bus.connect("portal"));
    portal.put(kA11y, kHighContrast, true);
    ASSERT_TRUE(portal.start());

    DesktopContrast contrast(m_bus.connect("app"), m_switch.opener());
    int changes = 0;
    contrast.setOnChange([&changes] { ++changes; });
    EXPECT_TRUE(contrast.increaseContrast());

    portal.change(kA11y, kHighContrast, false);
    ASSERT_TRUE(spinUntil([&] { return changes == 1; }));
    EXPECT_FALSE(contrast.increaseContrast());
    EXPECT_EQ(m_switch.opened, 0);
}

// No portal on the bus: GSettings says, opened once, and its notices are followed.
TEST_F(DesktopContrastBusTest, WithoutAPortalGSettingsSays)
{
    m_switch.on = true;
    DesktopContrast contrast(m_bus.connect("app"), m_switch.opener());
    int changes = 0;
    contrast.setOnChange([&changes] { ++changes; });
    EXPECT_TRUE(contrast.increaseContrast());
    EXPECT_EQ(m_switch.opened, 1);

    m_switch.set(false);
    ASSERT_TRUE(spinUntil([&] { return changes == 1; }));
    EXPECT_FALSE(contrast.increaseContrast());
    m_switch.set(true);
    ASSERT_TRUE(spinUntil([&] { return changes == 2; }));
    EXPECT_TRUE(contrast.increaseContrast());
    EXPECT_EQ(m_switch.opened, 1);
}

// Neither a portal nor GNOME's switch (nor a bus at all): normal contrast, as without the reader.
TEST_F(DesktopContrastBusTest, NothingToAskIsNormalContrast)
{
    m_switch.installed = false;
    EXPECT_FALSE(DesktopContrast(m_bus.connect("app"), m_switch.opener()).increaseContrast());
    EXPECT_EQ(m_switch.opened, 1);
    EXPECT_FALSE(DesktopContrast(QDBusConnection(QStringLiteral("no-such-connection")), {}).increaseContrast());

    QtMainLoop loop;
    EXPECT_FALSE(QtPanelDesktop(loop, nullptr, nullptr, nullptr).increaseContrast());
}

} // namespace
} // namespace qelvane
