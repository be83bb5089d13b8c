#include "Platform/Shell/QtSessionEndWatch.h"

#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace qt_session_end_watch_test {

using namespace qelvane;

namespace {

class QtSessionEndWatchTest : public ::testing::Test {
protected:
    int m_argc = 1;
    char m_name[24] = "session-end-tests";
    char* m_argv[2] = {m_name, nullptr};
    QGuiApplication m_app{m_argc, m_argv};
    QtSessionEndWatch m_watch;
    std::vector<SessionEnd> m_ends;

    void SetUp() override
    {
        m_watch.watch([this](SessionEnd end) { m_ends.push_back(end); });
    }
};

} // namespace

TEST_F(QtSessionEndWatchTest, TheDisplayGoingAwayIsToldBeforeTheToolkitExits)
{
    // What Qt's xcb plugin prints, in its two forms, just before it calls exit(1).
    qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
    qWarning("The X11 connection broke: %s (code %d)", "I/O error", 1);
    // Other messages, and the same one from another thread (which may not touch the app), are not.
    qWarning("QXcbConnection: XCB error: 3 (BadWindow)");
    qDebug("The X11 connection broke (a debug line)");
    std::thread([] { qWarning("The X11 connection broke (error 1). Did the X11 server die?"); }).join();
    EXPECT_EQ(m_ends, std::vector<SessionEnd>(2, SessionEnd::displayLost));
}

// The live shell's watch, told of the display's loss: it should never return from the message.
void loseTheDisplayWithTheLiveShellsWatch()
{
    int argc = 1;
    char name[] = "session-end-death";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QtSessionEndWatch watch;
    watch.watch([](SessionEnd end) {
        if (end == SessionEnd::exiting) {
            // The display breaks while another notice's save runs: that save still finishes.
            qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
            std::fputs("the exit's save finished\n", stderr);
        }
        if (end == SessionEnd::displayLost)
            std::fputs("saved on display loss\n", stderr);
    });
    watch.endProcessAfterDisplayLoss(true);
    watch.setMainLoopRunning(true);
    QtSessionEndWatch::exitHook();
    qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
    std::fputs("went on\n", stderr);
    std::_Exit(7);
}

TEST(QtSessionEndWatchDeathTest, WhenToldToTheProcessEndsWithStatusOneRightAfterTheLossIsTold)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(loseTheDisplayWithTheLiveShellsWatch(), ::testing::ExitedWithCode(1),
                "the exit's save finished\n(.|\n)*saved on display loss");
}

TEST_F(QtSessionEndWatchTest, AWriteToADeadDisplaysSocketFailsInsteadOfEndingTheProcess)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    ::close(fds[1]); // the server is gone
    const char byte = 0;
    EXPECT_EQ(::write(fds[0], &byte, 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(fds[0]);
    EXPECT_TRUE(m_ends.empty());
}

TEST_F(QtSessionEndWatchTest, ExitCountsOnlyWhileTheMainLoopRuns)
{
    QtSessionEndWatch::exitHook(); // before the loop: the start has its own error paths
    m_watch.setMainLoopRunning(true);
    QtSessionEndWatch::exitHook();
    std::thread([] { QtSessionEndWatch::exitHook(); }).join();
    m_watch.setMainLoopRunning(false);
    QtSessionEndWatch::exitHook(); // the loop ended normally
    EXPECT_EQ(m_ends, (std::vector<SessionEnd>{SessionEnd::exiting}));
}

TEST_F(QtSessionEndWatchTest, TheMainLoopEndingIsTold)
{
    QTimer::singleShot(0, &m_app, [] { QCoreApplication::exit(3); });
    QTimer::singleShot(5000, &m_app, [] { QCoreApplication::exit(4); }); // bound
    EXPECT_EQ(QCoreApplication::exec(), 3);
    EXPECT_EQ(m_ends, (std::vector<SessionEnd>{SessionEnd::quitting}));
}

TEST_F(QtSessionEndWatchTest, AHandlerThatMakesQtComplainAgainRunsOnce)
{
    m_watch.watch([this](SessionEnd end) {
        m_ends.push_back(end);
        qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
    });
    qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
    EXPECT_EQ(m_ends, (std::vector<SessionEnd>{SessionEnd::displayLost}));
    m_watch.watch(nullptr);
    qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
    EXPECT_EQ(m_ends.size(), 1u);
}

} // namespace qt_session_end_watch_test
