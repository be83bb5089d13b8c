#include "Platform/Shell/SystemMonitorLookup.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

namespace qelvane {
namespace {

DesktopSession session(const std::string& currentDesktop)
{
    return DesktopSession([currentDesktop](const char* name) -> std::optional<std::string> {
        if (std::string_view(name) == "XDG_CURRENT_DESKTOP")
            return currentDesktop;
        return std::nullopt;
    });
}

using namespace std::chrono_literals;

struct FakeSearch {
    std::string installed = "/usr/bin/gnome-system-monitor";
    int searches = 0;
    std::chrono::steady_clock::time_point now{};

    SystemMonitorLookup lookup()
    {
        return SystemMonitorLookup(
            [this] {
                ++searches;
                return installed;
            },
            [this] { return now; });
    }
};

TEST(SystemMonitorLookup, AsksAgainOnlyOnceTheLastSearchIsThirtySecondsOld)
{
    FakeSearch fake;
    SystemMonitorLookup lookup = fake.lookup();
    EXPECT_EQ(lookup.program(), "/usr/bin/gnome-system-monitor");
    EXPECT_EQ(fake.searches, 1);

    // Removed meanwhile: the footer keeps the button until the answer is old.
    fake.installed.clear();
    fake.now += 29s;
    EXPECT_EQ(lookup.program(), "/usr/bin/gnome-system-monitor");
    EXPECT_EQ(fake.searches, 1);
    fake.now += 1s;
    EXPECT_EQ(lookup.program(), "");
    EXPECT_EQ(fake.searches, 2);

    // Nothing found is remembered as well.
    fake.installed = "/usr/bin/lxtask";
    fake.now += 10s;
    EXPECT_EQ(lookup.program(), "");
    EXPECT_EQ(fake.searches, 2);
}

TEST(SystemMonitorLookup, ALaunchLooksAgainAndTheFooterThenSeesWhatItFound)
{
    FakeSearch fake;
    SystemMonitorLookup lookup = fake.lookup();
    EXPECT_EQ(lookup.program(), "/usr/bin/gnome-system-monitor");
    fake.installed.clear();
    fake.now += 5s;
    EXPECT_EQ(lookup.refreshed(), "") << "a program that has gone is not started";
    EXPECT_EQ(lookup.program(), "");
    EXPECT_EQ(fake.searches, 2);
}

TEST(SystemMonitorLookup, FindsTheFirstInstalledMonitorAlongThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath("xfce4-taskmanager");
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const char* saved = std::getenv("PATH");
    const std::string before = saved ? saved : "";
    ::setenv("PATH", dir.path().toLocal8Bit().constData(), 1);
    EXPECT_EQ(SystemMonitorLookup::installed(), program.toStdString());
    ASSERT_TRUE(QFile::remove(program));
    EXPECT_EQ(SystemMonitorLookup::installed(), "");
    ::setenv("PATH", before.c_str(), 1);
}

TEST(SystemMonitorLookup, TheRunningDesktopsOwnMonitorComesFirstThenAnyOther)
{
    struct Case {
        const char* desktop;
        const char* first;
    };
    const Case cases[] = {
        {"LXQt", "qps"},
        {"lxqt", "qps"},
        {"ubuntu:GNOME", "gnome-system-monitor"},
        {"KDE", "plasma-systemmonitor"},
        {"XFCE", "xfce4-taskmanager"},
        {"LXDE", "lxtask"},
        {"MATE", "mate-system-monitor"},
        {"", "gnome-system-monitor"},
        {"Hyprland", "gnome-system-monitor"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> order = SystemMonitorLookup::candidates(session(c.desktop));
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), c.first) << c.desktop;
        EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), order.size()) << "each once";
        EXPECT_NE(std::find(order.begin(), order.end(), "qps"), order.end()) << c.desktop;
    }
    const auto kde = SystemMonitorLookup::candidates(session("KDE"));
    EXPECT_EQ(kde[1], "ksysguard") << "Plasma's older monitor next";
}

// Stub programs on PATH (scripts that do nothing): on LXQt its own monitor wins over GNOME's, and
// without it installed any other one is taken.
TEST(SystemMonitorLookup, OnLXQtFindsQpsBeforeGnomesMonitorAlongThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto stub = [&](const char* name) {
        const QString program = dir.filePath(QString::fromLatin1(name));
        QFile file(program);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        EXPECT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return program.toStdString();
    };
    stub("gnome-system-monitor");
    const std::string qps = stub("qps");
    const char* savedPath = std::getenv("PATH");
    const char* savedDesktop = std::getenv("XDG_CURRENT_DESKTOP");
    const std::string pathBefore = savedPath ? savedPath : "";
    const std::optional<std::string> desktopBefore =
        savedDesktop ? std::optional<std::string>(savedDesktop) : std::nullopt;
    ::setenv("PATH", dir.path().toLocal8Bit().constData(), 1);
    ::setenv("XDG_CURRENT_DESKTOP", "LXQt", 1);
    EXPECT_EQ(SystemMonitorLookup::installed(), qps);
    ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    EXPECT_EQ(SystemMonitorLookup::installed(), dir.filePath("gnome-system-monitor").toStdString());
    ::setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
    EXPECT_NE(SystemMonitorLookup::installed(), "") << "no xfce4-taskmanager here: another installed one";
    ::setenv("PATH", pathBefore.c_str(), 1);
    if (desktopBefore)
        ::setenv("XDG_CURRENT_DESKTOP", desktopBefore->c_str(), 1);
    else
        ::unsetenv("XDG_CURRENT_DESKTOP");
}

} // namespace
} // namespace qelvane
