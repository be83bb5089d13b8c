#include "Platform/Linux/FreedesktopNotifications.h"
#include "Core/Runtime/VirtualMainLoop.h"
#include "PrivateBus.h"
#include "TestApplication.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace qelvane {
namespace {

using testing::application;
using testing::PrivateBus;
using testing::spinUntil;

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// A notification server on the private bus, on the test's own thread (the center only calls it
// asynchronously): it answers by `name`, gives ids from 1 and keeps every Notify it was sent.
class FakeServer final : public QDBusVirtualObject {
public:
    struct Notice {
        QString appIcon;
        QStringList actions;
        QVariantMap hints;
    };

    FakeServer(QDBusConnection bus, QString name) : m_bus(std::move(bus)), m_name(std::move(name))
    {
        m_bus.registerVirtualObject(kPath, this);
        m_bus.registerService(kInterface);
    }
    ~FakeServer() override { m_bus.unregisterObject(kPath); }

    std::vector<Notice> notices;

    // What the server sends every listener when a notification's action is used.
    void actionInvoked(uint id, const QString& action)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
        signal << id << action;
        m_bus.send(signal);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        const QString member = message.member();
        if (member == QLatin1String("GetServerInformation")) {
            m_bus.send(message.createReply(
                {m_name, QStringLiteral("test"), QStringLiteral("1.0"), QStringLiteral("1.2")}));
            return true;
        }
        if (member == QLatin1String("Notify")) {
            const QList<QVariant> args = message.arguments();
            Notice notice{args.value(2).toString(), args.value(5).toStringList(), {}};
            const QDBusArgument hints = args.value(6).value<QDBusArgument>();
            hints >> notice.hints;
            notices.push_back(std::move(notice));
            m_bus.send(message.createReply(QVariant::fromValue(uint(notices.size()))));
            return true;
        }
        return false;
    }

private:
    QDBusConnection m_bus;
    QString m_name;
};

struct ImageData {
    int width = 0, height = 0, rowstride = 0;
    bool alpha = false;
    int bits = 0, channels = 0;
    QByteArray bytes;
};

ImageData imageData(const QVariant& hint)
{
    ImageData d;
    const QDBusArgument arg = hint.value<QDBusArgument>();
    arg.beginStructure();
    arg >> d.width >> d.height >> d.rowstride >> d.alpha >> d.bits >> d.channels >> d.bytes;
    arg.endStructure();
    return d;
}

class FreedesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        if (!m_bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon for a session bus";
        ASSERT_TRUE(m_data.isValid());
        // No icon theme holds the app's icon: a copy run from its build tree.
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            const char* was = std::getenv(name);
            m_saved.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
            ::setenv(name, m_data.path().toLocal8Bit().constData(), 1);
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    // A 192 px mascot picture, as the controller writes it.
    std::filesystem::path picture()
    {
        QImage image(192, 160, QImage::Format_ARGB32);
        image.fill(QColor(200, 120, 40, 255));
        const QString path = m_data.filePath(QStringLiteral("cat-panic.png"));
        EXPECT_TRUE(image.save(path));
        return path.toStdString();
    }
    // Runs the bus and the center's loop until `done`.
    template<class Done>
    bool until(Done done)
    {
        return spinUntil([&] {
            m_loop.runUntilIdle();
            return done();
        });
    }

    PrivateBus m_bus;
    QTemporaryDir m_data;
    VirtualMainLoop m_loop;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// lxqt-notificationd reads neither a file: address in "image-path" nor an icon name no theme holds; it
// takes the pixels, and a sole action for the click on the body.
TEST_F(FreedesktopNotificationsTest, ThePictureGoesAsPixelsAndAPlainPathWithAnIconEveryThemeHas)
{
    FakeServer server(m_bus.connect(QStringLiteral("server")), QStringLiteral("lxqt-notificationd"));
    FreedesktopNotifications center(m_loop, m_bus.connect(QStringLiteral("client")));
    std::optional<NotificationAuthorization> allowed;
    center.authorization([&](NotificationAuthorization a) { allowed = a; });
    ASSERT_TRUE(until([&] { return allowed.has_value(); }));
    EXPECT_EQ(*allowed, NotificationAuthorization::authorized);

    const std::filesystem::path file = picture();
    NotificationRequest request;
    request.identifier = "qelvane.highCPU";
    request.title = "CPU busy";
    request.body = "Still above 90%";
    request.threadIdentifier = "qelvane.alerts";
    request.kind = "highCPU";
    request.picture = file;
    center.add(request);
    ASSERT_TRUE(until([&] { return !server.notices.empty(); }));
    const FakeServer::Notice& notice = server.notices.front();

    EXPECT_EQ(notice.hints.value(QStringLiteral("image-path")).toString().toStdString(), file.string())
        << "a plain path, not a file: address";
    ASSERT_TRUE(notice.hints.contains(QStringLiteral("image-data")));
    const ImageData pixels = imageData(notice.hints.value(QStringLiteral("image-data")));
    EXPECT_EQ(pixels.width, 192);
    EXPECT_EQ(pixels.height, 160);
    EXPECT_TRUE(pixels.alpha);
    EXPECT_EQ(pixels.bits, 8);
    EXPECT_EQ(pixels.channels, 4);
    EXPECT_GE(pixels.rowstride, 192 * 4);
    ASSERT_EQ(pixels.bytes.size(), pixels.rowstride * pixels.height);
    EXPECT_EQ(static_cast<unsigned char>(pixels.bytes[0]), 200) << "red first: RGBA";
    EXPECT_EQ(static_cast<unsigned char>(pixels.bytes[3]), 255);

    EXPECT_EQ(notice.appIcon, QStringLiteral("utilities-system-monitor")) << "no theme here holds dev.qelvane.app";
    EXPECT_EQ(notice.actions, (QStringList{QStringLiteral("qelvane.open.highCPU"), QStringLiteral("Open")}))
        << "a sole action, which this server takes for the click on the body";

    // Installed for the user, the app's own icon is found.
    EXPECT_FALSE(FreedesktopNotifications::appIconInstalled());
    // Beside a size that holds other icons only, and as an SVG.
    ASSERT_TRUE(QDir(m_data.path()).mkpath(QStringLiteral("icons/hicolor/48x48/apps")));
    ASSERT_TRUE(QDir(m_data.path()).mkpath(QStringLiteral("icons/hicolor/scalable/apps")));
    QFile icon(m_data.filePath(QStringLiteral("icons/hicolor/scalable/apps/dev.qelvane.app.svg")));
    ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
    icon.close();
    EXPECT_TRUE(FreedesktopNotifications::appIconInstalled());
}

// The server shows an unattended notification again from its history under a new id: a click on that copy
// opens the panel on the kind's tab, while another application's click under an unknown id does nothing.
TEST_F(FreedesktopNotificationsTest, AClickOnACopyShownAgainUnderANewIdOpensThePanel)
{
    FakeServer server(m_bus.connect(QStringLiteral("server")), QStringLiteral("lxqt-notificationd"));
    FreedesktopNotifications center(m_loop, m_bus.connect(QStringLiteral("client")));
    std::vector<std::optional<std::string>> opened;
    center.onActivate([&](const std::optional<std::string>& kind) { opened.push_back(kind); });
    bool asked = false;
    center.authorization([&](NotificationAuthorization) { asked = true; });
    ASSERT_TRUE(until([&] { return asked; }));
    NotificationRequest request;
    request.identifier = "qelvane.memoryCritical";
    request.title = "Memory";
    request.kind = "memoryCritical";
    center.add(request);
    ASSERT_TRUE(until([&] { return !server.notices.empty(); }));
    center.notificationClosed(1); // it timed out into the server's list

    server.actionInvoked(41, QStringLiteral("default")); // someone else's notification
    server.actionInvoked(42, server.notices.front().actions.front()); // our copy, shown again
    ASSERT_TRUE(until([&] { return !opened.empty(); }));
    spinUntil([&] {
        m_loop.runUntilIdle();
        return false;
    }, 200);
    EXPECT_EQ(opened, (std::vector<std::optional<std::string>>{std::string("memoryCritical")}));
}

TEST(FreedesktopNotificationActions, DefaultForTheBodyWhereTheServerWantsItByNameAndOurKeyForOpen)
{
    EXPECT_EQ(FreedesktopNotifications::actionsFor("battery", QStringLiteral("gnome-shell")),
              (QStringList{QStringLiteral("default"), QString(), QStringLiteral("qelvane.open.battery"),
                           QStringLiteral("Open")}));
    EXPECT_EQ(FreedesktopNotifications::actionsFor("battery", QStringLiteral("dunst")),
              (QStringList{QStringLiteral("qelvane.open.battery"), QStringLiteral("Open")}));
    EXPECT_EQ(FreedesktopNotifications::appIcon(true), QStringLiteral("dev.qelvane.app"));
}

} // namespace
} // namespace qelvane
