#include "Platform/Linux/LogindSession.h"
#include "PrivateBus.h"
#include "TestApplication.h"

#include <QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>
#include <QtDBus/QDBusVirtualObject>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace qelvane {
namespace {

using testing::application;
using testing::PrivateBus;
using testing::spinUntil;

const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_37");

// Logind on the private bus: the manager and one session. It answers on a thread of its own, so that the
// blocking property reads of the code under test get their answers; the session lookup is held back until
// the test lets it go.
class FakeLogind final : public QDBusVirtualObject {
public:
    explicit FakeLogind(QDBusConnection bus) : m_bus(std::move(bus))
    {
        m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), this, QDBusConnection::SubPath);
        moveToThread(&m_thread);
        m_thread.start();
        m_bus.registerService(QStringLiteral("org.freedesktop.login1"));
    }
    ~FakeLogind() override
    {
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"), QDBusConnection::UnregisterTree);
        m_thread.quit();
        m_thread.wait();
    }

    std::atomic<bool> locked = false;

    // Answers the session lookups asked so far, and every later one at once.
    void answerLookups()
    {
        std::lock_guard lock(m_mutex);
        m_answering = true;
        for (const QDBusMessage& question : m_held)
            m_bus.send(question.createReply(QVariant::fromValue(QDBusObjectPath(kSessionPath))));
        m_held.clear();
    }
    int lookups() const
    {
        std::lock_guard lock(m_mutex);
        return m_lookups;
    }

    void sessionSignal(const QString& name)
    {
        m_bus.send(QDBusMessage::createSignal(kSessionPath, QStringLiteral("org.freedesktop.login1.Session"), name));
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        const QString member = message.member();
        if (member == QLatin1String("GetSession") || member == QLatin1String("GetSessionByPID")) {
            std::lock_guard lock(m_mutex);
            ++m_lookups;
            message.setDelayedReply(true);
            if (m_answering)
                m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(kSessionPath))));
            else
                m_held.push_back(message);
            return true;
        }
        if (member == QLatin1String("Get")) {
            const QString name = message.arguments().value(1).toString();
            QVariant value = false; // PreparingForSleep, IdleHint
            if (name == QLatin1String("LockedHint"))
                value = locked.load();
            m_bus.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        return false;
    }

private:
    QDBusConnection m_bus;
    QThread m_thread;
    mutable std::mutex m_mutex;
    bool m_answering = false;
    int m_lookups = 0;
    std::vector<QDBusMessage> m_held;
};

class LogindSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        if (!m_bus.isRunning())
            GTEST_SKIP() << "no dbus-daemon to stand in for the system bus";
        m_logind.emplace(m_bus.connect(QStringLiteral("logind")));
    }

    PrivateBus m_bus;
    std::optional<FakeLogind> m_logind;
};

TEST_F(LogindSessionTest, StartsWithoutWaitingForLogindAndLearnsTheSessionFromItsAnswer)
{
    LogindSession session(m_bus.connect(QStringLiteral("app")));
    EXPECT_TRUE(session.sessionPath().isEmpty());
    EXPECT_EQ(session.locked(), std::nullopt) << "no session known yet";
    ASSERT_TRUE(spinUntil([&] { return m_logind->lookups() == 1; }));
    // Logind answers late: a lookup that blocked would have given up by now.
    QThread::msleep(300);
    m_logind->answerLookups();
    ASSERT_TRUE(spinUntil([&] { return !session.sessionPath().isEmpty(); }));
    EXPECT_EQ(session.sessionPath(), kSessionPath);
    m_logind->locked = true;
    EXPECT_EQ(session.locked(), true);
}

TEST_F(LogindSessionTest, EveryWatcherHearsLockAndUnlockOverTheOneSession)
{
    LogindSession session(m_bus.connect(QStringLiteral("app")));
    std::vector<bool> mascot, panel;
    // One watcher before logind answered, one after.
    session.watch([&](bool paused) { mascot.push_back(paused); });
    m_logind->answerLookups();
    ASSERT_TRUE(spinUntil([&] { return !session.sessionPath().isEmpty(); }));
    session.watch([&](bool paused) { panel.push_back(paused); });

    m_logind->locked = true;
    m_logind->sessionSignal(QStringLiteral("Lock"));
    ASSERT_TRUE(spinUntil([&] { return !panel.empty(); }));
    m_logind->locked = false;
    m_logind->sessionSignal(QStringLiteral("Unlock"));
    ASSERT_TRUE(spinUntil([&] { return panel.size() == 2; }));
    EXPECT_EQ(mascot, (std::vector<bool>{true, false}));
    EXPECT_EQ(panel, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_logind->lookups(), 1) << "one session for every watcher";
}

} // namespace
} // namespace qelvane
