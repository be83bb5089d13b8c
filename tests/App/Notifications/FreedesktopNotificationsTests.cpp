#include "Model/Notifications/NotificationController.h"
#include "Platform/Linux/FreedesktopNotifications.h"

#include "Model/AppModel.h"
#include "Core/Runtime/LoopExecutor.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "Metrics/Providers/MockMetricsProvider.h"
#include "Toolkit/Graphics/HeadlessGui.h"
#include "Toolkit/Graphics/Image.h"
#include "Platform/Shell/PrivateBus.h"
#include "Shop/Persistence/InMemoryShopPersistence.h"
#include "Shop/State/MonotonicSource.h"
#include "Support/TempFolder.h"

#include <QCoreApplication>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusVirtualObject>

#include <gtest/gtest.h>

namespace qelvane {
namespace {

using namespace std::chrono_literals;
using testing::PrivateBus;

// Runs Qt's events until `done()` or `milliseconds` passed; whether it is done.
bool spinUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    return testing::waitUntil(done, std::chrono::milliseconds(milliseconds),
                              [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
}

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// A notification server on the private bus that keeps every Notify it is sent.
class FakeServer final : public QDBusVirtualObject {
public:
    struct Notify {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
        uint id = 0;
    };

    explicit FakeServer(QDBusConnection bus) : m_bus(std::move(bus))
    {
        m_bus.registerVirtualObject(kPath, this);
        m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~FakeServer() override { m_bus.unregisterObject(kPath); }

    std::vector<Notify> received;

    void emitSignal(const QString& name, const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
        signal.setArguments(arguments);
        m_bus.send(signal);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.member() == QLatin1String("GetServerInformation")) {
            m_bus.send(message.createReply(
                {QStringLiteral("fake"), QStringLiteral("qelvane"), QStringLiteral("1"), QStringLiteral("1.2")}));
            return true;
        }
        if (message.member() == QLatin1String("Notify")) {
            const QVariantList a = message.arguments();
            Notify notify{a.value(0).toString(),
                          a.value(1).toUInt(),
                          a.value(2).toString(),
                          a.value(3).toString(),
                          a.value(4).toString(),
                          a.value(5).toStringList(),
                          qdbus_cast<QVariantMap>(a.value(6)),
                          a.value(7).toInt(),
                          0};
            notify.id = notify.replacesId != 0 ? notify.replacesId : ++m_lastId;
            received.push_back(notify);
            m_bus.send(message.createReply(QVariant::fromValue(notify.id)));
            return true;
        }
        return false;
    }

private:
    QDBusConnection m_bus;
    uint m_lastId = 40;
};

class FreedesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gfx::ensureGuiApplication());
        if (!m_bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon for a private session bus";
        model = std::make_unique<AppModel>(AppModel::Parts{
            .loop = loop,
            .store = DefaultsStore::ephemeral({}),
            .clock = std::make_unique<FixedClock>(Date::fromUnixSeconds(1'800'000'000)),
            .samplingWorker = std::make_unique<LoopExecutor>(loop),
            .makeProvider =
                [](Executor& worker, MainLoop& l, const AppClock& c) {
                    return std::make_unique<MockMetricsProvider>(MetricsFixture::normal, worker, l, c);
                },
            .shopPersistence = std::make_unique<InMemoryShopPersistence>(),
            .monotonic = std::make_unique<FixedMonotonicSource>(),
        });
    }

    void withServer() { server = std::make_unique<FakeServer>(m_bus.connect(QStringLiteral("server"))); }

    void makeController()
    {
        center = std::make_unique<FreedesktopNotifications>(loop, m_bus.connect(QStringLiteral("app")),
                                                            [this] { return wallClock; });
        controller = std::make_unique<NotificationController>(
            *model, loop, *center, NotificationController::Options{.pictureDirectory = pictures / "notify" / "57"});
        controller->onOpen = [this](PanelTab tab) { opened.push_back(tab); };
        controller->start();
    }

    // Runs Qt's events and the model's loop until `done`, for at most five seconds.
    template<class Done>
    bool until(Done done)
    {
        return spinUntil([&] {
            loop.runUntilIdle();
            return static_cast<bool>(done());
        });
    }

    PrivateBus m_bus;
    VirtualMainLoop loop;
    Date wallClock = Date::fromUnixSeconds(1'800'000'000);
    std::unique_ptr<AppModel> model;
    std::unique_ptr<FakeServer> server;
    test::TempFolder pictures{"qelvane-dbus-notify"};
    std::unique_ptr<FreedesktopNotifications> center;
    std::unique_ptr<NotificationController> controller;
    std::vector<PanelTab> opened;
};

TEST_F(FreedesktopNotificationsTest, NotifyCarriesTheAppNameTheReplacedIdThePictureAndTheDefaultAction)
{
    withServer();
    makeController();
    ASSERT_TRUE(until([&] { return model->shell().notifications.get() == NotificationPermission::authorized; }));

    const Alert alert{AlertKind::highCPU, "CPU at 94% for 2 min", "Vadiz has the zoomies."};
    controller->post(alert);
    ASSERT_TRUE(until([&] { return server->received.size() == 1; }));
    const FakeServer::Notify first = server->received[0];
    EXPECT_EQ(first.appName, "Qelvane");
    // Desktops group and badge notices by their desktop entry, and show the app's icon beside them (a
    // system-monitor icon of the theme where no theme holds the app's own).
    EXPECT_EQ(first.appIcon, FreedesktopNotifications::appIcon(FreedesktopNotifications::appIconInstalled()));
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(), "dev.qelvane.app");
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_EQ(first.summary, "CPU at 94% for 2 min");
    EXPECT_EQ(first.body, "Vadiz has the zoomies.");
    EXPECT_TRUE(first.actions.contains(QStringLiteral("default")));
    EXPECT_EQ(first.timeout, -1);
    // The picture as a plain path, and as its pixels.
    const std::string picture = first.hints.value(QStringLiteral("image-path")).toString().toStdString();
    EXPECT_EQ(picture, (pictures / "notify" / "57" / "cat-panic.png").string());
    EXPECT_TRUE(first.hints.contains(QStringLiteral("image-data")));
    const auto decoded = gfx::Image::readPng(picture);
    ASSERT_TRUE(decoded);
    EXPECT_GT(decoded->widthPx(), 0);

    // The same identifier replaces the notification the server numbered; another one does not.
    controller->post(alert);
    controller->post(Alert{AlertKind::batteryLow, "Battery low: 7%", "Plug in."});
    ASSERT_TRUE(until([&] { return server->received.size() == 3; }));
    EXPECT_EQ(server->received[1].replacesId, first.id);
    EXPECT_EQ(server->received[2].replacesId, 0u);

    // Closed, it is forgotten: the next one starts afresh.
    server->emitSignal(QStringLiteral("NotificationClosed"), {QVariant::fromValue(first.id), QVariant::fromValue(2u)});
    spinUntil([] { return false; }, 200);
    controller->post(alert);
    ASSERT_TRUE(until([&] { return server->received.size() == 4; }));
    EXPECT_EQ(server->received[3].replacesId, 0u);
}

TEST_F(FreedesktopNotificationsTest, AClickedNotificationOpensTheTabOfItsKindAndOthersClicksAreIgnored)
{
    withServer();
    makeController();
    controller->post(Alert{AlertKind::achievement, "Achievement unlocked: Collector", "Own 5 mascots."});
    controller->post(Alert{AlertKind::memoryCritical, "Memory pressure is critical", "Swapping."});
    ASSERT_TRUE(until([&] { return server->received.size() == 2; }));
    const uint achievement = server->received[0].id;
    const uint memory = server->received[1].id;

    server->emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(999u), QStringLiteral("default")});
    server->emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(memory), QStringLiteral("other")});
    server->emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(achievement), QStringLiteral("default")});
    ASSERT_TRUE(until([&] { return !opened.empty(); }));
    server->emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(memory), QStringLiteral("default")});
    ASSERT_TRUE(until([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (std::vector<PanelTab>{PanelTab::shop, PanelTab::processes}));
}

// A click on the body that the server reports after it has closed the notification for it (the order
// xfce4-notifyd may use): the click still opens the panel on the notice's tab.
TEST_F(FreedesktopNotificationsTest, AClickToldAfterTheNotificationClosedStillOpensThePanel)
{
    withServer();
    makeController();
    controller->post(Alert{AlertKind::memoryCritical, "Memory pressure is critical", "Swapping."});
    ASSERT_TRUE(until([&] { return server->received.size() == 1; }));
    const uint memory = server->received[0].id;
    server->emitSignal(QStringLiteral("NotificationClosed"), {QVariant::fromValue(memory), QVariant::fromValue(2u)});
    server->emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(memory), QStringLiteral("default")});
    ASSERT_TRUE(until([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, (std::vector<PanelTab>{PanelTab::processes}));
}

TEST_F(FreedesktopNotificationsTest, NobodyOwningTheNameIsADenialAndNothingIsSent)
{
    makeController();
    ASSERT_TRUE(until([&] { return model->shell().notifications.get() == NotificationPermission::denied; }));
    bool answered = false;
    bool granted = true;
    controller->requestPermissionIfNeeded([&](bool allowed) {
        answered = true;
        granted = allowed;
    });
    ASSERT_TRUE(until([&] { return answered; }));
    EXPECT_FALSE(granted);
}

TEST_F(FreedesktopNotificationsTest, APendingRequestIsShownWhenItsTimePassesEvenInSleepAndCanBeRemoved)
{
    withServer();
    center = std::make_unique<FreedesktopNotifications>(loop, m_bus.connect(QStringLiteral("app")),
                                                        [this] { return wallClock; });
    NotificationRequest reminder{.identifier = "qelvane.checkin",
                                 .title = "Your Fish are waiting",
                                 .body = "Open Qelvane to collect 10 Fish and keep your streak.",
                                 .threadIdentifier = "qelvane.fun",
                                 .kind = "checkIn",
                                 .picture = std::nullopt,
                                 .fireDate = wallClock.addingSeconds(3600)};
    center->add(reminder);
    loop.advanceBy(3599s);
    spinUntil([] { return false; }, 200);
    EXPECT_TRUE(server->received.empty());
    wallClock = wallClock.addingSeconds(3609);
    loop.sleepMachine(10s); // 20:00 passes with the lid shut: it shows on wake
    ASSERT_TRUE(until([&] { return server->received.size() == 1; }));
    EXPECT_EQ(server->received[0].summary, "Your Fish are waiting");
    EXPECT_FALSE(server->received[0].hints.contains(QStringLiteral("image-path")));

    // The wall clock set back an hour while it waited: it waits for the time it names.
    const Date due = wallClock.addingSeconds(4000);
    reminder.fireDate = due;
    center->add(reminder);
    wallClock = due.addingSeconds(-3600); // 4000 s later by the machine, an hour early by the wall
    loop.advanceBy(4000s);
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(server->received.size(), 1u);
    wallClock = due;
    loop.advanceBy(3600s);
    ASSERT_TRUE(until([&] { return server->received.size() == 2; }));

    reminder.fireDate = wallClock.addingSeconds(60);
    center->add(reminder);
    center->removePending({"qelvane.checkin"});
    loop.sleepMachine(120s);
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(server->received.size(), 2u);
}

} // namespace
} // namespace qelvane
